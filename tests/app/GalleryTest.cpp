/*
 * Holds the game's built-in pictures and sounds against what the game needs from them, and checks
 * the gallery command that writes them out for viewing. Picture names are collected from built
 * scenes and the item catalogue, mapped by FrontEnd::artName to files in the art folder, and drawn
 * where their look matters. Sounds are loaded through ClipLibrary and measured for peak and
 * loudness. The last test opens the table and home scenes to check the gallery's way of filling
 * touch balloons.
 */
#include "app/GalleryCommand.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/CommandLine.h"
#include "app/FrontEnd.h"
#include "app/HomeScene.h"
#include "bonus/RouletteManager.h"
#include "items/ItemCatalogue.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/data/DataLoader.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sdl/Picture.h"
#include "platform/sdl/SvgPictures.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/table/TableTestScene.h"

namespace fs = std::filesystem;

namespace {

fs::path dataFolder() { return engine::DataLoader::builtInRoot(); }

// Goes through artName because the name a scene uses need not be the file's name; looking for the
// raw name could report a picture missing that the game does find.
bool hasArt(const std::string& pictureName) {
    return fs::is_regular_file(dataFolder() / "art" / (app::FrontEnd::artName(pictureName) + ".svg"));
}

// Every picture name a built scene uses: its images' sprites and its meshes' textures.
std::set<std::string> picturesOf(const engine::Scene& scene) {
    std::set<std::string> names;
    std::vector<engine::Image*> images;
    scene.findComponents(images, true);
    for (const engine::Image* i : images)
        if (!i->sprite.empty()) names.insert(i->sprite);
    std::vector<engine::MeshRenderer*> meshes;
    scene.findComponents(meshes, true);
    // A mesh may have no material, and a material may have no texture; neither names a picture, so
    // both are skipped.
    for (const engine::MeshRenderer* m : meshes)
        if (m->sharedMaterial() && !m->sharedMaterial()->mainTexture().empty())
            names.insert(m->sharedMaterial()->mainTexture());
    return names;
}

}  // namespace

TEST(Gallery, EveryPictureTheTablesNameIsAnArtFile) {
    for (bool high : {false, true}) {
        SCOPED_TRACE(high ? "GameMainHigh" : "GameMain");
        table_test::TableTestScene table(high);
        table.open();
        table.game.stepSeconds(3);  // the interface has come in
        const std::set<std::string> names = picturesOf(*table.scene);
        // These few names prove that the scene was really built and searched. With an empty set
        // the loop below would pass without checking anything.
        for (const char* expected : {"coin_1", "coin_100", "reel_seven", "coin", "playfield_wood", "offering_box",
                                 "ball_gauge_empty"})
            EXPECT_TRUE(names.count(expected)) << expected << " is not used by the table";
        for (const std::string& n : names) EXPECT_TRUE(hasArt(n)) << "no picture file for '" << n << "'";
    }
}

TEST(Gallery, EveryItemHasItsOwnIcon) {
    const auto catalogue = miru::ItemCatalogue::load(engine::DataLoader(dataFolder()));
    ASSERT_GT(catalogue.size(), 60u);
    // Holds the pixels of each icon drawn so far. All are drawn at the same size, so equal bytes
    // mean equal looks, even when they come from different files.
    std::set<std::vector<uint8_t>> looks;
    for (const miru::Item& item : catalogue.items()) {
        SCOPED_TRACE(item.itemCodeName);
        ASSERT_TRUE(hasArt(item.icon)) << "no icon file for " << item.icon;
        engine::Picture p;
        std::string error;
        ASSERT_TRUE(engine::SvgPictures::renderFile(dataFolder() / "art" / (app::FrontEnd::artName(item.icon) + ".svg"),
                                                    32, 32, p, error))
            << error;
        // insert reports false when the same pixels are already in the set, so two icons that
        // differ only in detail too fine for 32 by 32 also fail.
        EXPECT_TRUE(looks.insert(p.rgba).second) << "drawn the same as another item";
    }
}

// The roulette's faces draw each pocket over the angle range the wheel pays it
// for: sampled just inside both of a pocket's edges and at its middle, the
// face shows one colour, which changes wherever what the pocket pays changes.
TEST(Gallery, RouletteFacesDrawEachPocketOverItsAngleRange) {
    using miru::RouletteManager;
    // The two faces share the pocket angles from PocketAt but are checked against their own
    // payouts, so each needs its own pass.
    for (bool garapon : {false, true}) {
        SCOPED_TRACE(garapon ? "garapon" : "normal");
        engine::Picture face;
        std::string error;
        ASSERT_TRUE(engine::SvgPictures::renderFile(
            dataFolder() / "art" / (garapon ? "roulette_garapon.svg" : "roulette_normal.svg"), 0, 0, face, error))
            << error;
        // The sampling below takes both the centre and the radius from the width alone, which
        // holds only for a square picture.
        ASSERT_EQ(face.width, face.height);
        // A point of the face at `degrees` clockwise from the top, inside the pockets' ring.
        auto at = [&](float degrees) {
            // Picture rows count downwards, so the cosine is subtracted: 0 degrees lies above the
            // centre, and 90 degrees lies to its right at 0.86 of the width and half the height.
            const float a = degrees * 3.14159265f / 180, c = face.width * 0.5f, r = face.width * 0.36f;
            return face.colorAt(static_cast<int>(c + r * std::sin(a)), static_cast<int>(c - r * std::cos(a)));
        };
        // The differences of the three channels are added up: 0.02 in each makes 0.06 and still
        // counts as the same colour, 0.03 in each makes 0.09 and does not.
        auto same = [](engine::Color a, engine::Color b) {
            return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.08f;
        };
        float from = 0;
        engine::Color previous{};
        for (int i = 0; i < RouletteManager::pocketCount; ++i) {
            SCOPED_TRACE(i);
            // Walks in whole degrees to the first one that is no longer pocket i. With an edge at
            // 22.5 degrees it stops at 23, so the true edge lies less than one degree back, and
            // sampling 1.5 degrees inside stays within the pocket. The limit of 360 ends the last
            // pocket.
            float to = from;
            while (to < 360 && RouletteManager::PocketAt(to) == i) to += 1;
            const engine::Color middle = at((from + to) / 2);
            EXPECT_TRUE(same(middle, at(from + 1.5f)));
            EXPECT_TRUE(same(middle, at(to - 1.5f)));
            if (i > 0) {
                // Compared both ways: neighbours that pay alike must share a colour, and
                // neighbours that pay differently must not. The last pocket is not compared with
                // the first across the top.
                const bool paysAlike = RouletteManager::PocketValue(i, garapon, 1, 1) ==
                                       RouletteManager::PocketValue(i - 1, garapon, 1, 1);
                EXPECT_EQ(paysAlike, same(middle, previous));
            }
            previous = middle;
            // The next pocket starts where this one ended, so the loop has to visit the pockets in
            // order from 0 degrees.
            from = to;
        }
    }
}

TEST(Gallery, WritesEveryPictureAndEveryClip) {
    const fs::path out = fs::temp_directory_path() / ("miru-gallery-test-" + std::to_string(::getpid()));
    fs::remove_all(out);
    std::ostringstream text, errors;
    EXPECT_EQ(app::runCommandLine({"gallery", "--out", out.string(), "--sounds", "--no-screens"}, text, errors), 0)
        << errors.str();

    // The list comes from the art folder and not from the command's output, so a picture that the
    // command skipped is noticed.
    const auto names = engine::SvgPictures(dataFolder() / "art").names();
    ASSERT_GT(names.size(), 100u);
    for (const std::string& n : names) {
        engine::Picture p;
        std::string error;
        ASSERT_TRUE(engine::Picture::load(out / "pictures" / (n + ".png"), p, error)) << n << ": " << error;
        EXPECT_FALSE(p.empty());
    }
    size_t wavs = 0;
    // Each comparison adds 0 or 1. The search is recursive because the clips may lie in folders
    // below this one.
    for (const auto& e : fs::recursive_directory_iterator(out / "sounds")) wavs += e.path().extension() == ".wav";
    engine::ClipLibrary all;
    ASSERT_TRUE(all.loadFolder((dataFolder() / "sounds").string()));
    EXPECT_EQ(wavs, all.names().size());
    EXPECT_TRUE(fs::exists(out / "sounds" / "loudness.txt"));
    fs::remove_all(out);
}

TEST(Gallery, AWavHoldsTheClipsSamples) {
    const engine::AudioClip clip("test", {0.0f, 0.5f, -1.0f, 1.5f}, 22050);
    const fs::path file = fs::temp_directory_path() / ("miru-wav-" + std::to_string(::getpid()) + ".wav");
    std::string error;
    ASSERT_TRUE(app::writeWav(clip, file, error)) << error;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the first check on its contents, since a failed ASSERT leaves the test at
    // once and would leave the file behind.
    fs::remove(file);
    // A 44-byte header, then four samples of two bytes each.
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 4), "WAVE");
    uint32_t rate = 0;
    // The rate is stored at byte 24, lowest byte first, so the plain copy reads it correctly on a
    // little-endian machine.
    std::memcpy(&rate, bytes.data() + 24, 4);
    EXPECT_EQ(rate, 22050u);
    int16_t samples[4];
    std::memcpy(samples, bytes.data() + 44, 8);
    EXPECT_EQ(samples[0], 0);
    // Samples are scaled by 32767 and rounded: 0.5 gives 16383.5, which becomes 16384, and -1
    // gives -32767 and not -32768.
    EXPECT_EQ(samples[1], 16384);
    EXPECT_EQ(samples[2], -32767);
    EXPECT_EQ(samples[3], 32767) << "clamped, not wrapped round";
}

// No clip reaches full scale, and each kind of sound sits within its range,
// so no clip is startlingly louder than its neighbours.
TEST(Gallery, EveryClipSitsWithinItsKindsLoudness) {
    for (const app::SoundKind& kind : app::soundKinds()) {
        // A new library for each kind, so that names() lists only the clips of this kind's file
        // and they are held to its own range.
        engine::ClipLibrary library;
        ASSERT_TRUE(library.loadFile((dataFolder() / "sounds" / (std::string(kind.name) + ".json")).string()));
        ASSERT_FALSE(library.names().empty());
        for (const std::string& name : library.names()) {
            SCOPED_TRACE(std::string(kind.name) + "/" + name);
            auto clip = library.get(name);
            ASSERT_NE(clip, nullptr);
            // The small allowance is for float rounding in a clip brought to a peak of exactly
            // 0.9.
            EXPECT_LE(clip->peak(), 0.9f + 1e-4f);
            const double loudness = app::clipLoudness(*clip);
            EXPECT_GE(loudness, kind.quietest);
            EXPECT_LE(loudness, kind.loudest);
        }
    }
}

TEST(Gallery, LoudnessIsTheLoudestStretchNotTheAverage) {
    // A short loud burst in a long quiet clip reads as the burst.
    std::vector<float> samples(44100 * 3, 0.01f);
    // 17640 samples are 0.4 seconds at 44100 a second. Alternating between 0.5 and -0.5 gives a
    // level of 0.5, about -6 decibels, while an average over all three seconds would come to about
    // -14.8.
    for (size_t i = 44100; i < 44100 + 17640; ++i) samples[i] = (i % 2 ? 0.5f : -0.5f);
    const engine::AudioClip burst("burst", samples);
    EXPECT_NEAR(app::clipLoudness(burst), 20 * std::log10(0.5), 0.1);
    // Silence has no logarithm, so it reads as a fixed floor of -120.
    EXPECT_EQ(app::clipLoudness(engine::AudioClip("silence", std::vector<float>(100, 0.0f))), -120.0);
    // Shorter than the window: the whole clip.
    EXPECT_NEAR(app::clipLoudness(engine::AudioClip("short", std::vector<float>(1000, 0.25f))), 20 * std::log10(0.25),
                0.01);
}

// Miru's touch balloons fill only when she is touched, so the gallery shows
// each with the first line of the set her touch draws from; every other
// panel is left as it is.
TEST(Gallery, MirusTouchBalloonsShowALineAndNoOtherPanelIsFilled) {
    // Goes through a scene's hidden panels and tries to fill each one. Only the panel with the
    // given name may get a line; for the others the call must return null.
    auto check = [](engine::Scene& scene, const char* balloonName) {
        SCOPED_TRACE(balloonName);
        int filled = 0;
        for (engine::GameObject* panel : app::hiddenPanels(scene)) {
            engine::Text* said = app::sayFirstTouchLine(scene, *panel);
            if (panel->name() != balloonName) {
                EXPECT_EQ(said, nullptr) << panel->name();
                continue;
            }
            ASSERT_NE(said, nullptr);
            // The text that was filled must belong to this panel and not to another balloon in the
            // scene.
            EXPECT_TRUE(said->gameObject().isDescendantOf(*panel));
            EXPECT_FALSE(said->text().empty());
            EXPECT_EQ(app::sayFirstTouchLine(scene, *panel), nullptr) << "a balloon with a line keeps it";
            ++filled;
        }
        // Catches a balloon that was renamed or is no longer among the hidden panels; without the
        // count the loop would pass having checked none.
        EXPECT_EQ(filled, 1);
    };
    for (auto language : {engine::SystemLanguage::English, engine::SystemLanguage::Japanese}) {
        SCOPED_TRACE(language == engine::SystemLanguage::Japanese ? "ja" : "en");
        {
            // The enclosing block destroys the table and its game before the home scene's game is
            // made, so the two never live at once.
            table_test::TableTestScene table(false);
            table.game.setLanguage(language);
            table.open();
            table.game.stepSeconds(1);
            check(*table.scene, "TouchFukidashi");
        }
        // Declared before the game so that it is destroyed after it.
        table_test::ProcessState state;
        testing_support::TestGame game;
        game.setLanguage(language);
        app::GameContext context;
        context.store = &game.store();
        app::registerHomeScene(game.engine(), context);
        engine::Scene& home = game.load(app::kHomeScene);
        game.step();
        check(home, "Fukidashi");
    }
}
