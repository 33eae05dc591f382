/*
 * Turns a `screenshot` command line into a PNG file and, on request, a report of where the frame
 * time went. runScreenshot checks the options, sets up a seeded game on a simulated clock, and
 * passes a request to takeScreenshot. That function registers the scene, opens a hidden window,
 * steps the engine in frames of 1/60 s and reads back the last one. Subsystems, window, renderer
 * and screen size must be in place before the scene is loaded. Bad options return 2, failures
 * while preparing, running or writing return 1, and success returns 0.
 */
#include "app/ScreenshotCommand.h"

#include "platform/audio/AudioSystem.h"
#include "platform/data/DataError.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <optional>

#include "app/BonusGames.h"
#include "app/Commands.h"
#include "app/FrontEnd.h"
#include "app/GameApp.h"
#include "app/SceneRegistry.h"
#include "app/TablePile.h"
#include "platform/core/Device.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdl/GlRenderer.h"
#include "table/PlayTableSettings.h"
#include "table/SlotController.h"

namespace app {
namespace {

constexpr uint64_t kScreenshotSeed = 1;
// Half a second in, the welcome screens are closed.
constexpr int kBonusStartFrame = 30;
constexpr float kShortBigWinSeconds = 3;

// The physics world, timed: the seconds its steps took.
class TimedPhysicsWorld : public engine::PhysicsWorld {
public:
    // A running total that is not reset; takeScreenshot takes the difference across each frame, so
    // a frame with several fixed steps is summed correctly.
    double seconds = 0;
    void fixedStep(engine::Engine& engine, double dt) override {
        auto t0 = std::chrono::steady_clock::now();
        PhysicsWorld::fixedStep(engine, dt);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

// Why `file` cannot be written, checked before a scene runs for it; empty
// when it can.
std::string unwritableReason(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A bare name such as "shot.png" has no parent path, so the current folder is checked instead.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const fs::file_status dir = fs::status(folder, ec);
    // Tested before the general error below, so that a mistyped folder gets a plain sentence
    // rather than the system's message.
    if (ec == std::errc::no_such_file_or_directory) return "the folder " + folder.string() + " does not exist";
    if (ec) return "cannot look at the folder " + folder.string() + ": " + ec.message();
    if (!fs::is_directory(dir)) return folder.string() + " is not a folder";
    // Creating a file in a folder takes both write and search permission, hence the two flags.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "no permission to write in " + folder.string() + " (" + std::strerror(errno) + ")";
    const fs::file_status target = fs::status(file, ec);
    // A missing target is no problem, since the folder check above already allows creating it; an
    // existing one must be a writable file.
    if (fs::exists(target)) {
        if (fs::is_directory(target)) return "it is a folder";
        if (::access(file.c_str(), W_OK) != 0) return std::string("no permission to write it (") + std::strerror(errno) + ")";
    }
    return {};
}

// The frames of a picture of a bonus game: the welcome screens closed as a
// player would, then the mode started at the slot's first chance.
void startBonusGames(engine::Engine& engine, const ScreenshotRequest& request, int frame) {
    // Repeated over the first 120 frames, or 2 s, so that a welcome screen appearing after the
    // first frame is closed too.
    if (frame < 120) closeWelcomeScreens(engine);
    // The mode is forced on this one frame only. Frames count from 0, so the run needs at least 31
    // of them: 0.5 s gives 30 and ends before this point, while 1 s gives 60 and reaches it.
    if (frame != kBonusStartFrame) return;
    forceBonusGames(engine, request.forceRoulette, request.forceLucky);
    auto* slot = engine.findComponent<miru::SlotController>(true);
    // A forced lucky chance needs no spin, so only the roulette goes on from here, and only in a
    // scene that has a slot.
    if (!request.forceRoulette || slot == nullptr) return;
    // No coin is shot here: the spin starts by itself, and a picture need
    // not wait the big-win mode's hundred seconds.
    slot->pts->ooatariTime = kShortBigWinSeconds;
    slot->Play();
}

}  // namespace

bool parseSize(const std::string& option, const std::string& text, int& width, int& height, std::ostream& err) {
    const size_t x = text.find('x');
    // Accepts 1 to 5 digits and nothing else, so signs and spaces are refused and atoi cannot
    // overflow. "00720" reads as 720; "99999" passes the digit test but fails the range.
    auto whole = [](const std::string& s, int& out) {
        if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::atoi(s.c_str());
        return out >= 1 && out <= 8192;
    };
    // The split is at the first 'x', so in "720x1280x2" the second one lands in the height and is
    // refused. The width is stored before the height is checked, so neither value should be used
    // after a false return.
    if (x == std::string::npos || !whole(text.substr(0, x), width) || !whole(text.substr(x + 1), height)) {
        err << "miru-pusher: bad value '" << text << "' for " << option
            << " (WIDTHxHEIGHT in pixels, 1 to 8192 each, e.g. 720x1280)\n";
        return false;
    }
    return true;
}

bool takeScreenshot(engine::Engine& engine, const ScreenshotRequest& request, Screenshot& shot, std::string& error) {
    TimedPhysicsWorld* physics = nullptr;
    // Added before registerNamedScene, which brings in the tables' own subsystems. If the engine
    // already has a physics world, the pointer stays null, physics is reported as 0 and its time
    // falls under logic.
    if (request.measure && !engine::PhysicsWorld::of(engine)) physics = &engine.addSubsystem<TimedPhysicsWorld>();
    if (!registerNamedScene(engine, request.scene, request.demo, request.context)) {
        error = "no scene named '" + request.scene + "'";
        return false;
    }
    FrontEnd front;
    engine::SdlWindow::Options options;
    options.title = "miru-pusher screenshot";
    options.width = request.width;
    options.height = request.height;
    options.visible = false;
    options.resizable = false;
    options.preferOffscreen = true;
    if (!front.openWindow(options, error) || !front.attach(engine, error)) return false;
    engine::GlRenderer& renderer = front.renderer();
    // The picture comes from a target of exactly the requested size, whatever size the hidden
    // window really has; readPixels below must ask for the same size.
    if (!renderer.useOffscreenTarget(request.width, request.height, error)) return false;
    renderer.scaler().setSetting(request.renderScale);
    engine.setScreenSize(request.width, request.height);
    // Loaded only now, when the renderer is attached and the screen size is set, so the scene
    // starts with the picture's real dimensions.
    engine.loadScene(request.scene);

    // Rounded to whole frames, and at least one so that there is something to read back: 2.5 s
    // gives 150 frames, 0 s gives 1.
    const int frames = std::max(1, static_cast<int>(std::lround(request.seconds * 60)));
    // Waiting for the GPU after each frame puts its work inside the measured drawing time; an
    // unmeasured run skips that wait.
    renderer.setFinishEachFrame(request.measure);
    renderer.setTimePasses(request.measure && request.passTimes);
    double total = 0, drawing = 0, stepping = 0, worst = 0;
    FramePhases passes;
    for (int i = 0; i < frames; ++i) {
        // Skipped frames still simulate in full; only their drawing is left out, which keeps long
        // runs quick.
        renderer.setDrawing(request.measure || i == frames - 1);
        const double physicsBefore = physics ? physics->seconds : 0;
        auto t0 = std::chrono::steady_clock::now();
        engine.frame(1.0 / 60);
        // This and the bonus games act after the frame has been drawn, so their effect is first
        // seen in the next frame. They also run before the timer is read, so their cost counts as
        // logic.
        if (request.tableBodies > 0) {
            // A picture of the pile: the welcome screens are closed as a player would.
            if (i == 0) layTablePile(engine, request.tableBodies);
            if (i < 120) closeWelcomeScreens(engine);
        }
        if (request.forceRoulette || request.forceLucky) startBonusGames(engine, request, i);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // The first frames build the scene and fill the glyph atlas: not a steady frame.
        if (i >= 10 || frames <= 10) {
            total += ms;
            const engine::GlRenderer::FrameStats& drawn = renderer.lastFrame();
            drawing += drawn.seconds * 1000.0;
            passes.meshes += drawn.meshSeconds * 1000.0;
            passes.models += drawn.modelSeconds * 1000.0;
            passes.particles += drawn.particleSeconds * 1000.0;
            passes.interface += drawn.interfaceSeconds * 1000.0;
            passes.drawingThread += drawn.threadSeconds * 1000.0;
            // The physics total is in seconds and is never reset, so the frame's share is the
            // growth since `physicsBefore`, turned into milliseconds.
            stepping += physics ? (physics->seconds - physicsBefore) * 1000.0 : 0;
            worst = std::max(worst, ms);
        }
    }
    // Must match the condition in the loop: 600 frames leave 590 counted, while 10 or fewer are
    // all counted. It is at least 1, so the divisions below are sound.
    const int counted = frames > 10 ? frames - 10 : frames;
    if (!renderer.readPixels(request.width, request.height, shot.picture)) {
        error = "the drawn picture could not be read back";
        return false;
    }
    shot.picture.makeOpaque();
    // The callback borrows the engine, renderer and request by reference, so it must not be kept
    // beyond this call. Each use moves the scene on by another 1/60 s, and those frames enter
    // neither `shot.frames` nor the means.
    if (request.afterLastFrame)
        request.afterLastFrame(engine, [&](engine::Picture& out) {
            renderer.setDrawing(true);
            engine.frame(1.0 / 60);
            if (!renderer.readPixels(request.width, request.height, out)) return false;
            out.makeOpaque();
            return true;
        });
    shot.frames = static_cast<unsigned long>(frames);
    shot.renderer = front.window().glDescription() + " on SDL's '" + front.window().videoDriver() + "' driver";
    if (request.measure) {
        shot.phases.drawing = drawing / counted;
        shot.phases.physics = stepping / counted;
        // Logic is whatever the other two do not explain: a mean frame of 8 ms with 5 ms of
        // drawing and 1 ms of physics leaves 2 ms.
        shot.phases.logic = total / counted - shot.phases.drawing - shot.phases.physics;
        shot.phases.worstFrame = worst;
        shot.phases.meshes = passes.meshes / counted;
        shot.phases.models = passes.models / counted;
        shot.phases.particles = passes.particles / counted;
        shot.phases.interface = passes.interface / counted;
        shot.phases.drawingThread = passes.drawingThread / counted;
        // Read from the frame drawn last, which is one of the extra frames if afterLastFrame drew
        // any.
        shot.phases.drawCalls = renderer.lastFrame().drawCalls;
        shot.phases.meshInstances = renderer.lastFrame().meshInstances;
    }
    // Closed only after the pixels, the driver names and the last frame's statistics have been
    // read from it.
    front.close();
    return true;
}

int runScreenshot(const ParsedCommandLine& cl, std::ostream& out, std::ostream& err) {
    for (const char* required : {"--scene", "--seconds", "--out"})
        if (!cl.has(required)) {
            err << "miru-pusher: screenshot needs " << required << " (see --help)\n";
            return 2;
        }
    ScreenshotRequest request;
    request.scene = cl.get("--scene");
    const auto& names = sceneNames();
    // Checked here so that the message can list the known names; takeScreenshot reports an unknown
    // scene by itself for other callers.
    if (std::find(names.begin(), names.end(), request.scene) == names.end()) {
        err << "miru-pusher: bad value '" << request.scene << "' for --scene (known scenes:";
        for (const auto& n : names) err << " " << n;
        err << ")\n";
        return 2;
    }
    if (!parseSeconds("--seconds", cl.get("--seconds"), request.seconds, err)) return 2;
    // 3600 s is already 216000 frames to simulate.
    if (request.seconds > 3600) {
        err << "miru-pusher: bad value '" << cl.get("--seconds") << "' for --seconds (at most 3600)\n";
        return 2;
    }
    const std::string file = cl.get("--out");
    std::string ext = std::filesystem::path(file).extension().string();
    // Lets "shot.PNG" through. The character is taken as unsigned because tolower is undefined for
    // negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != ".png") {
        err << "miru-pusher: bad value '" << file << "' for --out (a .png file is written)\n";
        return 2;
    }
    if (std::string why = unwritableReason(file); !why.empty()) {
        err << "miru-pusher: cannot write " << file << ": " << why << "\n";
        return 1;
    }
    if (cl.has("--size") && !parseSize("--size", cl.get("--size"), request.width, request.height, err)) return 2;
    if (cl.has("--coins")) {
        uint64_t coins = 0;
        if (!parseCount("--coins", cl.get("--coins"), coins, err)) return 2;
        // The limit is applied while the count is still 64 bits wide, so the narrowing to int
        // below cannot lose anything.
        if (coins > 2000) {
            err << "miru-pusher: bad value '" << cl.get("--coins") << "' for --coins (at most 2000)\n";
            return 2;
        }
        request.demo.coins = static_cast<int>(coins);
        // The demonstration lays its own coins from `demo.coins`; any other scene gets them as a
        // pile after its first frame.
        if (request.scene != kDemoSceneName) request.tableBodies = static_cast<size_t>(coins);
    }
    request.measure = cl.has("--stats");
    request.passTimes = cl.has("--pass-times");
    request.forceRoulette = cl.has("--force-roulette");
    request.forceLucky = cl.has("--force-lucky");
    if ((request.forceRoulette || request.forceLucky) && request.scene != kGameMainScene &&
        request.scene != kGameMainHighScene) {
        err << "miru-pusher: --force-roulette and --force-lucky need a table (--scene " << kGameMainScene << " or "
            << kGameMainHighScene << ")\n";
        return 2;
    }
    if (cl.has("--render-scale")) {
        const std::string& text = cl.get("--render-scale");
        char* end = nullptr;
        const double scale = std::strtod(text.c_str(), &end);
        // The end pointer must reach the end of the text, so "0.5x" is refused. The range is
        // written as a negated "inside" test so that "nan", which strtod accepts, fails as well.
        if (text.empty() || end != text.c_str() + text.size() || !(scale >= 0.25 && scale <= 1)) {
            err << "miru-pusher: bad value '" << text << "' for --render-scale (a share from 0.25 to 1, e.g. 0.5)\n";
            return 2;
        }
        request.renderScale = static_cast<float>(scale);
    }

    // Left empty without --lang, so that the device keeps its own language.
    std::optional<engine::SystemLanguage> language;
    if (cl.has("--lang")) {
        const std::string& lang = cl.get("--lang");
        if (lang != "ja" && lang != "en") {
            err << "miru-pusher: bad value '" << lang << "' for --lang (ja or en)\n";
            return 2;
        }
        language = lang == "ja" ? engine::SystemLanguage::Japanese : engine::SystemLanguage::English;
    }

    // Seeded before the game is created, so the random numbers drawn from here on follow the same
    // sequence in every run.
    engine::Random::InitState(kScreenshotSeed);
    // The game's clock moves with the simulated frames, not with the time the
    // frames take to draw: a slow or measured run shows the same moment.
    engine::SimulatedClock clock(engine::SystemClock().nowLocal());
    // Declared after the clock and so destroyed before it, which matters because the engine is
    // given the clock's address.
    GameApp game;
    game.engine().device().setClock(clock);
    game.engine().setSteppedClock(&clock);
    if (language) game.engine().device().setSystemLanguage(*language);
    // A picture is no reason to play on the player's save (and claim the
    // day's bonus in it).
    if (!game.openSave({cl.get("--save-dir"), cl.has("--discard-bad-save"), true}, err)) return 1;
    Screenshot shot;
    std::string error;
    // Holds pointers into `game`, and the request in turn points to this local; both outlive the
    // call to takeScreenshot.
    GameContext context{&game.store(), game.engine().subsystem<engine::AudioSystem>(), {}};
    request.context = &context;
    bool taken = false;
    try {
        taken = takeScreenshot(game.engine(), request, shot, error);
    } catch (const engine::DataError& e) {
        error = e.what();
    }
    if (!taken) {
        err << "miru-pusher: no screenshot: " << error << "\n";
        return 1;
    }
    if (!shot.picture.writePng(file, error)) {
        err << "miru-pusher: " << error << "\n";
        return 1;
    }
    out << "Wrote " << file << ": " << request.width << "x" << request.height << ", scene " << request.scene
        << " after " << request.seconds << " s (" << shot.frames << " frames), drawn by " << shot.renderer << ".\n";
    if (request.measure) {
        const FramePhases& p = shot.phases;
        // Repeats the ten-frame allowance of takeScreenshot, so the two must change together.
        out << std::fixed << std::setprecision(2) << "Per frame (mean over " << (shot.frames > 10 ? shot.frames - 10 : shot.frames)
            << " steady frames): logic " << p.logic << " ms, physics " << p.physics << " ms, drawing " << p.drawing
            << " ms (the GPU's work included); worst frame " << p.worstFrame << " ms; " << p.drawCalls << " draw calls, "
            << p.meshInstances << " meshes; the 3D pass at " << std::setprecision(2) << request.renderScale
            << " of the resolution; the drawing took " << p.drawingThread
            << " ms of this thread's processor time (all of it with LP_NUM_THREADS=0).\n";
        // Passes are timed only in a measured run, so --pass-times has no effect without --stats.
        if (request.passTimes)
            out << "Drawing by pass: meshes " << p.meshes << " ms, 2D models " << p.models << " ms, particles "
                << p.particles << " ms, interface " << p.interface << " ms.\n";
    }
    game.quit();
    return 0;
}

}  // namespace app
