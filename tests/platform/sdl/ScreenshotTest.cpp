/*
 * Renders scenes through the screenshot path and judges the result by counting pixels with certain
 * properties, with no stored reference images. Comparisons of two demo pictures use shoot, which
 * reseeds the random generator and builds a new engine on each call, so the pictures differ by the
 * argument or environment variable under test. Tests that need the callback after the last frame
 * fill in their own request. The command tests pass argument lists to runCommandLine and check the
 * status, the messages and the files in a temporary folder.
 */
#include "app/ScreenshotCommand.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

#include "app/CommandLine.h"
#include "bonus/LuckyChance.h"
#include "platform/core/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "player/Status.h"
#include "table/Shooter.h"
#include "table/SlotController.h"
#include "platform/scene/Scene.h"
#include "tests/platform/sdl/XvfbDisplay.h"

namespace fs = std::filesystem;
using engine::Picture;
using sdl_test::ScopedEnv;

namespace {

// Small pictures keep the software renderer quick; the interface scales down with them.
constexpr int kWidth = 360, kHeight = 640;
// The title band: 170 of 1280 reference units, 40 below the top.
constexpr int kBandTop = 20, kBandBottom = 105;

// Seeding comes before the engine is built, so each call starts from the same random sequence;
// without that, two pictures could not be compared pixel by pixel. A failed screenshot is recorded
// but does not stop the caller, because gtest's fatal ASSERT macros need a void function. Callers
// therefore get whatever picture the shot holds.
Picture shoot(engine::SystemLanguage language, bool title, std::string* renderer = nullptr, float renderScale = 1) {
    engine::Random::InitState(1);
    engine::Engine engine;
    engine.device().setSystemLanguage(language);
    app::ScreenshotRequest request;
    request.seconds = 1.5;  // the interface has faded in
    request.width = kWidth;
    request.height = kHeight;
    request.demo.showTitle = title;
    request.renderScale = renderScale;
    app::Screenshot shot;
    std::string error;
    EXPECT_TRUE(app::takeScreenshot(engine, request, shot, error)) << error;
    if (renderer) *renderer = shot.renderer;
    return shot.picture;
}

// Counts coarse colours: four bits are kept of each channel, so small shading differences mostly
// fall together and the result cannot exceed 4096. Alpha is left out.
int distinctColours(const Picture& p) {
    std::set<uint32_t> seen;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* c = p.pixel(x, y);
            // Packs the three channels into one 12-bit key: 200, 100, 50 becomes 12, 6, 3 and is
            // stored as 0xC63.
            seen.insert((c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4));
        }
    return static_cast<int>(seen.size());
}

// True when red, green or blue is further apart than the tolerance; alpha does not count. The
// bytes are promoted to int before the subtraction, so a negative difference does not wrap. With a
// tolerance of 8, 100 against 108 is the same and 100 against 109 differs.
bool differs(const uint8_t* a, const uint8_t* b, int by) {
    return std::abs(a[0] - b[0]) > by || std::abs(a[1] - b[1]) > by || std::abs(a[2] - b[2]) > by;
}

// The title's gold (1, 0.9, 0.55), allowing for its edges' blending.
bool titleGold(const uint8_t* c) { return c[0] > 215 && c[1] > 185 && c[1] < 245 && c[2] > 80 && c[2] < 175; }

// Looks at rows 20 to 104 over the full width, so the picture must be at least 105 rows high. Each
// match adds 1, since a bool converts to 0 or 1.
int goldInBand(const Picture& p) {
    int n = 0;
    for (int y = kBandTop; y < kBandBottom; ++y)
        for (int x = 0; x < p.width; ++x) n += titleGold(p.pixel(x, y));
    return n;
}

// A folder that lasts as long as the object. The process id keeps test programs running side by
// side apart, but two of these alive in one process would share a path, and the first to go would
// delete the other's files. Anything left under the same name is cleared first.
struct TempDir {
    fs::path path;
    TempDir() : path(fs::temp_directory_path() / ("miru-sdl-test-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

}  // namespace

// The demo drawn through the screenshot path: a full picture (table, coins,
// machine, interface), and the title's text exactly where the title is.
TEST(Screenshot, DemoShowsTheSceneAndTheTitleTextInItsBand) {
    Picture with = shoot(engine::SystemLanguage::English, true);
    Picture without = shoot(engine::SystemLanguage::English, false);
    ASSERT_EQ(with.width, kWidth);
    ASSERT_EQ(with.height, kHeight);
    EXPECT_GT(distinctColours(with), 150);

    // Both counts come from one pass: changed takes each differing pixel, outside just those
    // beyond the title's rows.
    int changed = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (differs(with.pixel(x, y), without.pixel(x, y), 8)) {
                ++changed;
                // Rows 19 to 106 are accepted, a little more than the band itself, so an edge
                // blended into a neighbouring row does not fail the test.
                outside += y < kBandTop - 1 || y > kBandBottom + 1;
            }
    EXPECT_GT(changed, 5000);  // the band and its two lines of text
    EXPECT_EQ(outside, 0);
    EXPECT_GT(goldInBand(with), 400);
    EXPECT_EQ(goldInBand(without), 0);
    // Alpha is each fourth byte, starting at index 3. The assertion is fatal so that a transparent
    // picture gives one message, not one for each pixel.
    for (size_t i = 3; i < with.rgba.size(); i += 4) ASSERT_EQ(with.rgba[i], 255) << "pixel " << i / 4;
}

TEST(Screenshot, TitleIsJapaneseWhenTheSystemLanguageIs) {
    Picture english = shoot(engine::SystemLanguage::English, true);
    Picture japanese = shoot(engine::SystemLanguage::Japanese, true);
    EXPECT_GT(goldInBand(japanese), 400);
    int changed = 0;
    // Just the band is compared, with a high tolerance of 32, so the count reflects different
    // glyphs and not slight shading.
    for (int y = kBandTop; y < kBandBottom; ++y)
        for (int x = 0; x < kWidth; ++x) changed += differs(english.pixel(x, y), japanese.pixel(x, y), 32);
    EXPECT_GT(changed, 2000);
}

// At half the resolution the 3D pass loses detail; the title's text (the
// interface) none: its gold pixels are the same ones.
TEST(Screenshot, TheInterfaceStaysSharpWhenTheSceneDrawsSmaller) {
    const Picture full = shoot(engine::SystemLanguage::English, true);
    const Picture half = shoot(engine::SystemLanguage::English, true, nullptr, 0.5f);
    int sceneChanged = 0, goldMoved = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The same row limits as goldInBand divide the picture in two: outside them the scene
            // has to change, inside them a pixel must keep its answer to titleGold.
            if (y < kBandTop || y >= kBandBottom) sceneChanged += differs(full.pixel(x, y), half.pixel(x, y), 24);
            else goldMoved += titleGold(full.pixel(x, y)) != titleGold(half.pixel(x, y));
        }
    // A fiftieth of 360 x 640 is 4608 pixels. If the render scale were ignored, the two pictures
    // would match and this would fail.
    EXPECT_GT(sceneChanged, kWidth * kHeight / 50);
    EXPECT_GT(goldInBand(full), 400);
    // Allows one gold pixel in a hundred to change, rounded down: 450 gold pixels allow 4.
    EXPECT_LE(goldMoved, goldInBand(full) / 100);
}

// Where SDL's offscreen driver cannot draw, a hidden window on an X server
// does: on this machine's display, or on an Xvfb the test starts. Both are
// drawn by the same renderer, so they agree.
TEST(Screenshot, HiddenWindowOnAnXServerDrawsTheSamePicture) {
    // Taken before the environment is changed below, so it uses the driver the test run started
    // with.
    Picture offscreen = shoot(engine::SystemLanguage::English, true);
    // Declared before the environment guards, so it is destroyed after them and the display
    // outlasts the settings that rely on it.
    sdl_test::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    // A server of our own has no session bus; keep SDL from trying to start one through it.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "disabled:");
    std::string renderer;
    Picture windowed = shoot(engine::SystemLanguage::English, true, &renderer);
    // Proves that the second picture went through X11. Had the setting been ignored, the same
    // driver would have drawn twice and the comparison would pass without testing anything.
    EXPECT_NE(renderer.find("'x11'"), std::string::npos) << renderer;
    ASSERT_EQ(windowed.width, offscreen.width);
    int far = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) far += differs(windowed.pixel(x, y), offscreen.pixel(x, y), 24);
    EXPECT_LT(far, kWidth * kHeight / 50);
}

// The same shaders serve OpenGL ES 3.0, the fallback where desktop OpenGL 3.3 is missing.
TEST(Screenshot, OpenGlEsDrawsTheSamePicture) {
    // The reference has to be drawn before the variable below is set, or both pictures would come
    // from OpenGL ES.
    Picture core = shoot(engine::SystemLanguage::English, true);
    ScopedEnv es("MIRU_OPENGL_ES", "1");
    std::string renderer;
    Picture gles = shoot(engine::SystemLanguage::English, true, &renderer);
    // Checks that the switch took effect, since two pictures from desktop OpenGL would agree as
    // well.
    EXPECT_NE(renderer.find("OpenGL ES"), std::string::npos) << renderer;
    ASSERT_EQ(gles.width, core.width);
    int far = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) far += differs(gles.pixel(x, y), core.pixel(x, y), 24);
    EXPECT_LT(far, kWidth * kHeight / 50);
}

TEST(ScreenshotCommand, WritesAnOpaquePngOfTheAskedSize) {
    TempDir dir;
    const fs::path file = dir.path / "demo.png";
    std::ostringstream out, err;
    int status = app::runCommandLine({"screenshot", "--scene", "Demo", "--seconds", "0.5", "--out", file.string(),
                                      "--size", "180x320", "--save-dir", dir.path.string()},
                                     out, err);
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_NE(out.str().find(file.string()), std::string::npos) << out.str();
    // Reads the file back from disk, so the size and opacity checked are those of the written PNG
    // and not of a picture in memory.
    Picture p;
    std::string error;
    ASSERT_TRUE(Picture::load(file, p, error)) << error;
    EXPECT_EQ(p.width, 180);
    EXPECT_EQ(p.height, 320);
    for (size_t i = 3; i < p.rgba.size(); i += 4) ASSERT_EQ(p.rgba[i], 255);
}

TEST(ScreenshotCommand, BadInputIsRefusedWithAMessageThatNamesIt) {
    TempDir dir;
    const std::string out = (dir.path / "x.png").string();
    // The text in named must appear in the error: the option when it is missing, unknown or not
    // allowed as given, otherwise the value that was refused, such as 0x100 for a size with no
    // width.
    struct Case {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"screenshot", "--seconds", "1", "--out", out}, "--scene"},
        {{"screenshot", "--scene", "Demo", "--out", out}, "--seconds"},
        {{"screenshot", "--scene", "Demo", "--seconds", "1"}, "--out"},
        {{"screenshot", "--scene", "Nowhere", "--seconds", "1", "--out", out}, "Nowhere"},
        {{"screenshot", "--scene", "Demo", "--seconds", "soon", "--out", out}, "soon"},
        {{"screenshot", "--scene", "Demo", "--seconds", "1", "--out", (dir.path / "x.jpg").string()}, "x.jpg"},
        {{"screenshot", "--scene", "Demo", "--seconds", "1", "--out", out, "--size", "720"}, "720"},
        {{"screenshot", "--scene", "Demo", "--seconds", "1", "--out", out, "--size", "0x100"}, "0x100"},
        {{"screenshot", "--scene", "Demo", "--seconds", "1", "--out", out, "--size", "9000x100"}, "9000x100"},
        {{"screenshot", "--scene", "Demo", "--seconds", "1", "--out", out, "--coins", "-4"}, "-4"},
        {{"screenshot", "--scene", "Demo", "--seconds", "1", "--out", out, "--zoom", "2"}, "--zoom"},
        {{"screenshot", "--scene", "Demo", "--seconds", "1", "--out", out, "--stats=yes"}, "--stats"},
        {{"screenshot", "--scene", "Demo", "--seconds", "1", "--out", out, "--render-scale", "0.1"}, "0.1"},
        {{"screenshot", "--scene", "Demo", "--seconds", "1", "--out", out, "--render-scale", "1.5x"}, "1.5x"},
        {{"screenshot", "--scene", "Demo", "--seconds", "1", "--out", out, "--force-lucky"}, "--force-lucky"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        std::ostringstream o, e;
        std::vector<std::string> args = c.args;
        // Added to a copy because the cases are const, and added to each one so that a command
        // accepted by mistake would still save inside the temporary folder.
        args.insert(args.end(), {"--save-dir", dir.path.string()});
        EXPECT_NE(app::runCommandLine(args, o, e), 0);
        EXPECT_NE(e.str().find(c.named), std::string::npos) << e.str();
    }
    // Checked once after the loop: no refused command may have left a picture behind at the shared
    // output path.
    EXPECT_FALSE(fs::exists(out));
}

// With no display to show the window on, play says so and runs the engine headlessly.
TEST(PlayCommand, WithoutADisplayFallsBackToTheHeadlessRun) {
    TempDir dir;
    // All three matter: SDL can find a display through either of the first two, and the third can
    // force a driver whatever they say.
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
    std::ostringstream out, err;
    // No command word is given, just options, and play is what runs. Falling back counts as
    // success, so the status is 0.
    EXPECT_EQ(app::runCommandLine({"--save-dir", dir.path.string(), "--seed", "3"}, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("No display"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("headlessly"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("300 frames"), std::string::npos) << out.str();
}

// After the last frame the request may change the scene and draw more
// pictures in the same window (the gallery shows each panel this way).
// A picture of a bonus game: the forced mode is open on the table by the
// seconds the help gives.
TEST(Screenshot, AForcedBonusGameIsOpenOnTheTable) {
    // The roulette needs more simulated time than the lucky chance before it is open, hence a
    // separate length for each.
    const struct {
        bool roulette;
        double seconds;
    } cases[] = {{false, 14}, {true, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roulette ? "roulette" : "lucky chance");
        // Game state such as LuckyChance::ls is static and outlives the engine, so without these
        // resets the second case would start from what the first one left.
        miru::Status::resetForTests();
        miru::Shooter::resetForTests();
        miru::LuckyChance::resetForTests();
        engine::Random::InitState(1);
        engine::Engine engine;
        engine::PreferenceStore store;
        // The context points at the store and the request points at the context, so both must stay
        // alive until takeScreenshot returns.
        app::GameContext context{&store, nullptr, {}};
        app::ScreenshotRequest request;
        request.scene = app::kGameMainScene;
        request.context = &context;
        request.seconds = c.seconds;
        request.width = kWidth;
        request.height = kHeight;
        (c.roulette ? request.forceRoulette : request.forceLucky) = true;
        // Starts false, so the test also fails if the callback is never run.
        bool open = false;
        // The state is read here, while the engine still has the scene as it was for the last
        // frame.
        request.afterLastFrame = [&](engine::Engine& e, const app::ScreenshotRequest::DrawMore&) {
            if (c.roulette) {
                // A missing slot controller leaves open false, giving a failed expectation instead
                // of a null access.
                const auto* slot = e.findComponent<miru::SlotController>(true);
                open = slot && slot->rouletteCanvas->activeInHierarchy();
            } else {
                open = miru::LuckyChance::ls == miru::LuckyChance::LuckyState::PLAY;
            }
        };
        app::Screenshot shot;
        std::string error;
        ASSERT_TRUE(app::takeScreenshot(engine, request, shot, error)) << error;
        EXPECT_TRUE(open);
    }
    // Leaves the static state clean for tests that run later in the same process.
    miru::LuckyChance::resetForTests();
    miru::Shooter::resetForTests();
    miru::Status::resetForTests();
}

TEST(Screenshot, DrawsMorePicturesAfterTheLastFrame) {
    engine::Random::InitState(1);
    engine::Engine engine;
    app::ScreenshotRequest request;
    request.seconds = 1.5;
    request.width = kWidth;
    request.height = kHeight;
    request.demo.showTitle = true;
    Picture withoutTitle;
    int draws = 0;
    request.afterLastFrame = [&](engine::Engine& e, const app::ScreenshotRequest::DrawMore& draw) {
        e.activeScene()->find("TitleBand")->setActive(false);
        // The result of the draw is added up, so a total of 1 means that the callback ran once and
        // its picture was drawn.
        draws += draw(withoutTitle);
    };
    app::Screenshot shot;
    std::string error;
    ASSERT_TRUE(app::takeScreenshot(engine, request, shot, error)) << error;
    ASSERT_EQ(draws, 1);
    ASSERT_EQ(withoutTitle.width, kWidth);
    // The main picture must still have its title, although the callback hid the band before
    // takeScreenshot returned.
    EXPECT_GT(goldInBand(shot.picture), 200);
    EXPECT_LT(goldInBand(withoutTitle), goldInBand(shot.picture) / 10) << "the band was hidden before the extra picture";
}
