/*
 * Writes the game's pictures, screens and, on request, sounds to a folder for looking through.
 * runGallery checks the output and data folders, then runs the writers in turn; they share one
 * list of failures, so a bad item is noted and the rest still get written. The screens come from
 * real games, one for each pair of scene and language, each with a temporary save; a callback
 * after the last frame opens the hidden panels one by one and draws each.
 */
#include "app/GalleryCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <cctype>
#include <iomanip>
#include <sstream>

#include "app/FrontEnd.h"
#include "app/GameApp.h"
#include "app/ScreenshotCommand.h"
#include "bonus/RouletteManager.h"
#include "companion/NekoHitTest.h"
#include "companion/RigHitTest.h"
#include "continuity/ResumeProcess.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/PackedDate.h"
#include "platform/core/Random.h"
#include "platform/data/DataError.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/sdl/Picture.h"
#include "platform/sdl/SvgPictures.h"
#include "platform/tween/TweenManager.h"

namespace app {

// The name serves three times: as the stem of the recipe file, as the output folder and as the
// prefix in the loudness table. The list is built once and lives until the program ends, so the
// reference may be kept.
const std::vector<SoundKind>& soundKinds() {
    // Effects range widest (a page turned is meant to be soft), but none may
    // stand out above -9 dB; Miru's voice sits within the effects' upper
    // range, and music, which plays under everything, lower and tighter.
    static const std::vector<SoundKind> kinds{
        {"effects", -28.0, -9.0},
        {"voices", -20.0, -10.0},
        {"music", -22.0, -15.0},
    };
    return kinds;
}

// Slides a 400 ms window over the clip in steps of a quarter window and keeps the highest mean
// square. At 44100 samples a second the window is 17640 samples and the step 4410.
double clipLoudness(const engine::AudioClip& clip) {
    const auto samples = clip.samples();
    if (samples.empty()) return -120.0;
    const size_t window = std::min(samples.size(), static_cast<size_t>(clip.sampleRate() * 0.4));
    // At least 1, or a window of under four samples would never move on.
    const size_t hop = std::max<size_t>(1, window / 4);
    double loudest = 0;
    for (size_t start = 0;; start += hop) {
        // The last window is pulled back to end on the last sample, so the tail is measured over a
        // full window. With 20000 samples and a window of 17640, the second start of 4410 becomes
        // 2360, and the loop ends there.
        const size_t begin = std::min(start, samples.size() - window);
        double sum = 0;
        for (size_t i = begin; i < begin + window; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        loudest = std::max(loudest, sum / static_cast<double>(window));
        if (begin + window >= samples.size()) break;
    }
    // The factor is 10 and not 20 because this is a mean square whose root was never taken: a
    // steady 0.5 gives 0.25, about -6 dB. The threshold 1e-12 is exactly -120 dB, so the floor
    // joins the scale without a jump.
    return loudest > 1e-12 ? 10.0 * std::log10(loudest) : -120.0;
}

bool writeWav(const engine::AudioClip& clip, const std::filesystem::path& file, std::string& error) {
    std::ofstream out(file, std::ios::binary);
    if (!out) {
        error = file.string() + ": cannot be written";
        return false;
    }
    // WAV numbers are stored low byte first; writing them byte by byte gives the same file on
    // every processor.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff)); };
    auto u16 = [&](uint16_t v) { out.put(static_cast<char>(v & 0xff)); out.put(static_cast<char>(v >> 8)); };
    const uint32_t rate = static_cast<uint32_t>(clip.sampleRate());
    const uint32_t bytes = static_cast<uint32_t>(clip.frames() * 2);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
    // data chunk's header make 36, plus the samples.
    out.write("RIFF", 4); u32(36 + bytes); out.write("WAVE", 4);
    // In order: chunk length 16, format 1 (PCM), one channel, sample rate, bytes per second, bytes
    // per frame, bits per sample. The last four must change together if the sample format does.
    out.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    out.write("data", 4); u32(bytes);
    for (float s : clip.samples()) {
        // Clamped before scaling, since a louder sample would wrap round in 16 bits and click. A
        // sample of 0.5 becomes 16384, and -1 becomes -32767.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    // A stream stays failed after its first failed write, so one test here covers the header and
    // the samples.
    if (!out) {
        error = file.string() + ": writing failed";
        return false;
    }
    return true;
}

int writePictures(const std::filesystem::path& artFolder, const std::filesystem::path& outFolder,
                  std::vector<std::string>& failed) {
    engine::SvgPictures art(artFolder);
    int written = 0;
    for (const std::string& name : art.names()) {
        engine::Picture p;
        std::string error;
        // The PNG is written only if rendering worked, and `error` holds the reason of whichever
        // step failed.
        if (!engine::SvgPictures::renderFile(artFolder / (name + ".svg"), 0, 0, p, error) ||
            !p.writePng(outFolder / (name + ".png"), error)) {
            failed.push_back(name + ": " + error);
            continue;
        }
        ++written;
    }
    return written;
}

namespace {

int writeSounds(const std::filesystem::path& soundFolder, const std::filesystem::path& outFolder, std::ostream& out,
                std::vector<std::string>& failed) {
    std::ofstream table(outFolder / "loudness.txt");
    table << "# clip, peak (0 to 1), loudness (dBFS of its loudest 400 ms), the kind's range\n";
    int written = 0;
    for (const SoundKind& kind : soundKinds()) {
        engine::ClipLibrary library;
        // Without its recipe file a whole kind is skipped, as one entry in `failed`.
        if (!library.loadFile((soundFolder / (std::string(kind.name) + ".json")).string())) {
            failed.push_back(std::string(kind.name) + ".json: cannot be read");
            continue;
        }
        std::error_code ec;
        const std::filesystem::path folder = outFolder / kind.name;
        std::filesystem::create_directories(folder, ec);
        for (const std::string& name : library.names()) {
            auto clip = library.get(name);
            std::string error;
            if (!clip || !writeWav(*clip, folder / (name + ".wav"), error)) {
                failed.push_back(name + ": " + (clip ? error : "cannot be rendered"));
                continue;
            }
            // A row reads like "effects/coinInSE  0.80  -12.3 dB  [-28.0, -9.0]". The range is
            // printed for comparison only; a clip outside it does not count as failed.
            table << std::fixed << std::setprecision(2) << kind.name << "/" << name << "  " << clip->peak() << "  "
                  << std::setprecision(1) << clipLoudness(*clip) << " dB  [" << kind.quietest << ", " << kind.loudest
                  << "]\n";
            ++written;
        }
    }
    out << "Wrote " << written << " sound clips and their loudness under " << outFolder.string() << ".\n";
    return written;
}

// A file name's part from an object's name: letters, digits, '-' and '_'
// kept, every other byte as two hex digits.
std::string fileSafe(const std::string& name) {
    std::string out;
    // The bytes must be unsigned: isalnum is undefined for negative values, and the shift below
    // would give a negative index. "Shop Panel" becomes "Shop20Panel", and a kana of three UTF-8
    // bytes becomes six digits.
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '_') out += static_cast<char>(c);
        else {
            static constexpr char hex[] = "0123456789abcdef";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The table's touch (RigHitTest) and the home screen's (NekoHitTest) keep
// their balloon, its text and the lines alike.
template <class Touch>
engine::Text* sayFirstLineOf(engine::Scene& scene, const engine::GameObject& panel) {
    // Works for any component type with the members fukidashi, miruText and useMessages.
    std::vector<Touch*> touches;
    scene.findComponents(touches, true);
    for (const Touch* t : touches) {
        // Passes over touches that belong to another balloon, have no text object or already show
        // a line, so a line in view is never replaced.
        if (t->fukidashi != &panel || t->miruText == nullptr || !t->miruText->text().empty()) continue;
        if (t->useMessages == nullptr || t->useMessages->empty()) return nullptr;
        t->miruText->setText(t->useMessages->front().text);
        return t->miruText;
    }
    return nullptr;
}

// Each scene in each language after its interface has entered, then with
// each of its panels shown in turn, on a save of its own.
int writeScreens(const std::filesystem::path& outFolder, std::ostream& out, std::vector<std::string>& failed) {
    constexpr double kSettle = 3.0;
    int written = 0;
    for (const char* scene : {"GameMain", "GameMainHigh", "HomeScene"})
        for (const auto language : {engine::SystemLanguage::English, engine::SystemLanguage::Japanese}) {
            const std::string lang = language == engine::SystemLanguage::Japanese ? "ja" : "en";
            std::error_code ec;
            const std::filesystem::path save = std::filesystem::temp_directory_path(ec) /
                                               ("miru-gallery-" + std::string(scene) + "-" + lang);
            // Clears what an interrupted run may have left, so that each game starts on a new
            // save.
            std::filesystem::remove_all(save, ec);
            // The same seed before each game keeps random choices from differing between runs.
            engine::Random::InitState(1);
            GameApp game;
            std::ostringstream saveErrors;
            if (!game.openSave({save, true}, saveErrors)) {
                failed.push_back(std::string(scene) + ": no save: " + saveErrors.str());
                continue;
            }
            // Set before takeScreenshot is asked for the scene, so that its texts can be built in
            // this language.
            game.engine().device().setSystemLanguage(language);
            // Today's login reward is taken, so its dialog does not cover every screen (it is shown as a panel).
            game.store().SetString(miru::BonusKeys::lastLoginDateTime,
                                   engine::PackedDate::toText(game.engine().device().now()));
            game.store().SetInt(miru::BonusKeys::loginCount, 1);
            GameContext context{&game.store(), game.engine().subsystem<engine::AudioSystem>(), {}};
            ScreenshotRequest request;
            request.scene = scene;
            request.seconds = kSettle;
            request.context = &context;
            auto write = [&](const engine::Picture& p, const std::string& what) {
                std::string error;
                // Gives names such as HomeScene_0-interface_ja.png; panels count from 1, so the
                // plain interface sorts first.
                const auto file = outFolder / (std::string(scene) + "_" + what + "_" + lang + ".png");
                if (p.writePng(file, error)) ++written;
                else failed.push_back(error);
            };
            request.afterLastFrame = [&](engine::Engine& engine, const ScreenshotRequest::DrawMore& draw) {
                engine::Scene* s = engine.activeScene();
                if (!s) return;
                int index = 0;
                // Each panel is opened, drawn and put back before the next, so that no picture
                // shows two of them.
                auto* tweens = engine.subsystem<engine::TweenManager>();
                for (engine::GameObject* panel : hiddenPanels(*s)) {
                    panel->setActive(true);
                    // The roulette's screen as the slot opens it: its wheel slides in. A
                    // panel that slides in is shown where it comes to rest.
                    if (auto* roulette = panel->getComponent<miru::RouletteManager>()) roulette->StartRoulette();
                    engine::Text* said = sayFirstTouchLine(*s, *panel);
                    // Comes after the roulette's start and the touch line, so that animations
                    // begun by either are also finished before the drawing.
                    if (tweens) tweens->KillAll(true);
                    engine::Picture p;
                    // The index grows only when the drawing succeeds, so a panel that cannot be
                    // drawn leaves no gap in the numbers.
                    if (draw(p)) write(p, std::to_string(++index) + "-" + fileSafe(panel->name()));
                    panel->setActive(false);
                    // Emptied again because a balloon that already has text is passed over by the
                    // search and taken as speaking.
                    if (said) said->setText("");
                }
            };
            Screenshot shot;
            std::string error;
            try {
                if (takeScreenshot(game.engine(), request, shot, error)) write(shot.picture, "0-interface");
                else failed.push_back(std::string(scene) + ": " + error);
            } catch (const engine::DataError& e) {
                failed.push_back(std::string(scene) + ": " + e.what());
            }
            // Quitting flushes the save into the folder, so the folder is removed only afterwards.
            game.quit();
            std::filesystem::remove_all(save, ec);
        }
    out << "Wrote " << written << " screens under " << outFolder.string() << ".\n";
    return written;
}

}  // namespace

std::vector<engine::GameObject*> hiddenPanels(engine::Scene& scene) {
    std::vector<engine::Canvas*> canvases;
    // Inactive objects must be included here, or the hidden canvases tested for below would not be
    // found.
    scene.findComponents(canvases, true);
    std::vector<engine::GameObject*> panels;
    for (engine::Canvas* c : canvases) {
        engine::GameObject& o = c->gameObject();
        if (!o.activeSelf()) {
            panels.push_back(&o);
            // A hidden canvas is one panel as a whole; its own children are not looked at.
            continue;
        }
        for (const auto& child : o.children())
            if (!child->activeSelf()) panels.push_back(child.get());
    }
    return panels;
}

// The table's touch is tried first; null from it, for whatever reason, leads on to the home
// screen's.
engine::Text* sayFirstTouchLine(engine::Scene& scene, const engine::GameObject& panel) {
    if (engine::Text* said = sayFirstLineOf<miru::RigHitTest>(scene, panel)) return said;
    return sayFirstLineOf<miru::NekoHitTest>(scene, panel);
}

// Returns 2 for a missing --out, 1 when a folder is lacking or anything failed, and 0 when
// everything was written.
int runGallery(const ParsedCommandLine& cl, std::ostream& out, std::ostream& err) {
    if (!cl.has("--out")) {
        err << "miru-pusher: gallery needs --out DIR (see --help)\n";
        return 2;
    }
    const std::filesystem::path root = cl.get("--out");
    const std::filesystem::path data = FrontEnd::dataFolder();
    if (data.empty()) {
        err << "miru-pusher: no data folder, so nothing to show\n";
        return 1;
    }
    std::error_code ec;
    for (const char* sub : {"pictures", "screens"}) std::filesystem::create_directories(root / sub, ec);
    if (ec) {
        err << "miru-pusher: cannot make " << root.string() << ": " << ec.message() << "\n";
        return 1;
    }
    std::vector<std::string> failed;
    const int pictures = writePictures(data / "art", root / "pictures", failed);
    out << "Wrote " << pictures << " pictures under " << (root / "pictures").string() << ".\n";
    if (cl.has("--sounds")) {
        std::filesystem::create_directories(root / "sounds", ec);
        writeSounds(data / "sounds", root / "sounds", out, failed);
    }
    if (!cl.has("--no-screens")) writeScreens(root / "screens", out, failed);
    // Failures are reported together at the end, after everything that could be written has been.
    for (const std::string& f : failed) err << "miru-pusher: " << f << "\n";
    return failed.empty() ? 0 : 1;
}

}  // namespace app
