#include "app/GameWindow.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "app/DemoScene.h"
#include "app/SceneRegistry.h"
#include "app/FrontEnd.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Logger.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/sdl/SdlInput.h"

namespace app {

namespace {
// Taken while the program starts, before main: the launch the first frame is timed from.
const std::chrono::steady_clock::time_point kLaunched = std::chrono::steady_clock::now();

double sinceLaunch() { return std::chrono::duration<double>(std::chrono::steady_clock::now() - kLaunched).count(); }

// The main thread's processor time so far: unlike the time since launch, it hardly grows with other work on the machine.
double mainThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The steps of the start, each at the debug level with the time it took, so a slow start shows where it went.
class StartupSteps {
public:
    void done(const char* step) {
        const double now = sinceLaunch();
        LOG_DEBUG("start-up: ", step, " ", now - last_, " s, ", now, " s after launch");
        last_ = now;
    }

private:
    double last_ = 0;
};
}  // namespace

WindowOutcome runWindow(engine::Engine& engine, engine::PreferenceStore& store, const std::string& sceneName,
                        std::ostream& out, std::ostream& err) {
    StartupSteps steps;
    steps.done("program loaded, save opened");
    FrontEnd front;
    engine::SdlWindow::Options options;
    options.title = engine.device().isJapanese() ? "みるプッシャー" : "Miru Pusher";
    std::string error;
    if (!front.openWindow(options, error)) {
        out << "No window could be opened (" << error << ").\n";
        return WindowOutcome::NoDisplay;
    }
    // Without a display SDL falls back to drawing offscreen: nobody would see it.
    if (!front.window().showsWindows() && !engine::SdlWindow::driverFromEnvironment()) {
        out << "No display to open the window on (SDL's video driver is '" << front.window().videoDriver() << "').\n";
        return WindowOutcome::NoDisplay;
    }
    // Something to look at at once: the renderer's set-up and the scene's
    // first frame (the driver's first use of each drawing state) take most
    // of a second on a software renderer. The card stays until the scene's
    // first frame is swapped in.
    const bool card = front.showLaunchCard(options.title, "coin");
    LOG_DEBUG("first frame shown ", sinceLaunch(), " s after launch (", card ? "the launch card" : "plain",
              ", before the scene's; ", mainThreadSeconds(), " s of the main thread's processor time)");
    steps.done("window opened");
    // Sound: the device opens after the first frame of the scene is shown
    // (opening it takes a tenth of a second); until then voices wait in the
    // mixer. The engine's sound system pauses itself with the application.
    engine::AudioSystem* sound = engine.subsystem<engine::AudioSystem>();
    if (!sound) sound = &engine.addSubsystem<engine::AudioSystem>();
    engine::SdlAudioBackend speaker;
    engine::ClipLibrary& clips = sound->clips();
    if (auto data = FrontEnd::dataFolder(); !data.empty() && clips.names().empty())
        clips.loadFolder((data / "sounds").string());
    // Clips from earlier runs are read back; the rest render on workers while the card and then the first screen show.
    if (const auto cache = engine::ClipCache::DefaultFolder(); !cache.empty()) clips.setDiskCache(cache / "clips");
    clips.renderInBackground(std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1);
    steps.done("clip recipes read");
    if (!front.attach(engine, error)) {
        err << "miru-pusher: the window cannot draw: " << error << "\n";
        return WindowOutcome::Failed;
    }
    steps.done("fonts and renderer ready");

    engine::AudioSource effects(sound->audio());
    effects.setOutputGroup(engine::AudioMixer::Effects);

    DemoOptions demo;
    demo.playSound = [&](std::string_view clip) {
        if (clips.contains(clip))
            if (auto c = clips.get(clip)) effects.PlayOneShot(std::move(c));
    };
    demo.prefs = &store;
    GameContext context{&store, sound, FrontEnd::dataFolder()};
    if (!registerNamedScene(engine, sceneName, demo, &context)) {
        err << "miru-pusher: no scene named '" << sceneName << "'\n";
        front.close();
        return WindowOutcome::Failed;
    }
    engine.loadScene(sceneName);
    steps.done("scene registered");

    engine::SdlInput input;
    auto resize = [&] {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        front.window().windowSize(ww, wh);
        front.window().drawableSize(dw, dh);
        input.setWindowSize(ww, wh, dw, dh);
        front.matchScreenSize(engine);
    };
    resize();
    LOG_INFO("window: ", engine.screenWidth(), "x", engine.screenHeight(), " pixels on '",
             front.window().videoDriver(), "'");

    // The player's "RenderScale": 0 lets a software renderer lower the 3D pass's resolution when frames run long.
    engine::RenderScaler& scaler = front.renderer().scaler();
    scaler.setSetting(store.GetFloat("RenderScale", 0));
    if (scaler.adaptive() && !scaler.fixed()) LOG_INFO("software renderer: the 3D pass may draw at a lower resolution");
    engine::FramePacer pacer;
    unsigned long frames = 0;
    const double started = engine.time().unscaledTime;
    const auto wallStart = std::chrono::steady_clock::now();
    while (!engine.quitRequested()) {
        input.pollEvents(engine);
        if (input.takeResized()) resize();
        if (input.minimized()) {
            // A phone in the background runs no frames: neither do we.
            input.waitForEvents(engine, 0.1);
            pacer.reset();
            continue;
        }
        const auto frameStart = std::chrono::steady_clock::now();
        engine.frame(pacer.step());
        if (frames == 0) {
            const double drawing = front.renderer().lastFrame().seconds;
            LOG_DEBUG("start-up: first frame's scene building and update ",
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count() - drawing,
                      " s, its drawing ", drawing, " s");
        }
        front.window().swap();
        if (scaler.observe(std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count()))
            LOG_DEBUG("the 3D pass now draws at ", scaler.scale(), " of the resolution");
        if (frames == 0) {
            LOG_DEBUG("first frame of the scene shown ", sinceLaunch(), " s after launch (", mainThreadSeconds(),
                      " s of the main thread's processor time)");
            // A machine without a device plays muted, and that is not an error.
            if (!sound->attach(speaker, [&speaker](double seconds) {
                    if (speaker.isMuted()) speaker.update(seconds);
                }))
                LOG_INFO("no sound device: playing muted");
            steps.done("sound device opened");
        }
        pacer.waitForNextFrame();
        ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    LOG_INFO("window closed: ", frames, " frames in ", wall, " s (", wall > 0 ? frames / wall : 0.0,
             " per second), game time ", engine.time().unscaledTime - started, " s; schedule moved ", pacer.slips(),
             " times");
    engine.quit();
    // The speaker goes with the window; the engine keeps a silent back end.
    static engine::NullAudioBackend silence;
    sound->attach(silence);
    front.close();
    return WindowOutcome::Closed;
}

}  // namespace app
