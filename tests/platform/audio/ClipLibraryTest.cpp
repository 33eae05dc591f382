/*
 * Checks the clip library against the shipped sound recipes and against small recipes given as
 * inline JSON. The shipped tests share one library, so a clip rendered by one test can be reused
 * by the next, and they look at the samples for loudness, length and likeness. The inline tests
 * each build their own library, because they count cached clips or expect particular names.
 * Loading only records recipes; asking for a clip is what renders it.
 */
#include "platform/audio/ClipLibrary.h"

#include <cmath>

#include <gtest/gtest.h>

namespace engine {
namespace {

/// The library over the shipped recipes, loaded once for the suite.
ClipLibrary& shipped() {
    // Function statics are initialised on the first call only, so the folder is read once. The
    // expectation below runs on every call, so each test that uses the library reports a failed
    // load, not just the first.
    static ClipLibrary library;
    static const bool loaded = library.loadFolder(MIRU_SOURCE_DATA_DIR "/sounds");
    EXPECT_TRUE(loaded);
    return library;
}

// Miru's voices, in the order of the game's voice enumeration.
const char* const kVoiceNames[] = {
    "Choshiiinya", "Funfun", "Ganbarunya", "Kurukanya", "Kyohaatarisonayokan", "Kyomoshikkarikasegu", "Kyukei",
    "Madamadatooi", "Ooatarinya", "Tugigaarunya", "Yokuganbatteru", "Omaenakanaka", "Atattanya", "Dorewotukaunya",
    "Gameovernya", "Iikaimonositanya", "Iikanjinya", "Kekkoatsumattanya", "Kiaiireteikunya", "Korewotukaunya",
    "Kyomoganbarunya", "Mokuhyoutasseinya", "Mottainainya", "Naniwokaunya", "Nnya", "Nnyaltu", "Nyaaa", "Nyanya",
    "Onakasuitanya", "Otakaragetnya", "Powerupnya", "Sorosorogenkainya", "Umainya", "Ball1", "Ball2", "Ball3",
    "Ball4", "Ball5", "Ball6", "Ball7", "Ball8", "Ball9", "Ball10", "BallStart", "BallLast", "BallBonus",
    "BallNya1", "BallNya2",
};

// A group of clips that share one allowed length range, both ends included.
struct Expected {
    std::vector<std::string> names;
    float minSeconds, maxSeconds;
};

// Prefixes each entry of the table with "voice", so "Nnya" becomes "voiceNnya", then adds the
// names that don't follow that pattern. The result serves both the audibility test and the
// pairwise comparison of voices.
std::vector<std::string> voiceClipNames() {
    std::vector<std::string> names;
    for (const char* v : kVoiceNames) names.push_back(std::string("voice") + v);
    for (const char* v : {"angerVoice", "happyVoice", "yeahVoice", "danceVoice", "gaanVoice", "shiromaruVoice"})
        names.emplace_back(v);
    return names;
}

const std::vector<Expected>& expectedClips() {
    static const std::vector<Expected> clips = {
        {{"shotSE", "clinkSE", "bridgeSE", "pushSE", "coinInSE", "reelStopSE", "coinSE", "coinGetSE", "reachSE",
          "capsuleGetSE", "seClip", "audioHomeSE", "stoneGetSE", "eatSE", "energySE", "kickSE", "shuffleSE", "donSE",
          "weaponSE", "destroySE", "rouletteSE", "ballGetSE", "foodSE", "drinkSE", "goldSE", "normalSE", "stockSE",
          "selectSE", "HyotanTouch.se", "clickSE", "presentSE", "buySE", "pageSE", "saisenChangeSE", "batsuSE",
          "audioGanGan", "audioDokan", "walkSE", "kigaeSE", "muniSE", "headSE", "receiveSE", "ButtonPush.pushSE",
          "cancelSE", "hanabiSE", "ResumeProcess.se", "seCoin", "SorrySetting.pushSE", "btnSE", "rewardSE",
          "startSE", "buttonSE"},
         0.02f, 2.0f},
        {{"atariSE", "totalAtariSE", "drumSE", "fanfareSE", "resultSE", "itemGetSE", "levelUpSE", "trophySE",
          "DateSE"},
         0.5f, 5.0f},
        {{"audioMusicStart", "audioMusic1", "audioMusic2", "audioMusic3", "music0", "music1", "atariBGM",
          "luckyBGM", "reachBGM"},
         8.0f, 40.0f},
        {voiceClipNames(), 0.15f, 3.0f},
    };
    return clips;
}

TEST(ClipLibrary, EveryClipTheGameNamesRendersAudibly) {
    ClipLibrary& library = shipped();
    for (const auto& group : expectedClips()) {
        for (const auto& name : group.names) {
            SCOPED_TRACE(name);
            // A missing name ends the whole test here, so names after it in the table go unchecked
            // until it is added.
            ASSERT_TRUE(library.contains(name));
            const auto clip = library.get(name);
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(clip->name(), name);
            EXPECT_GE(clip->length(), group.minSeconds);
            EXPECT_LE(clip->length(), group.maxSeconds);
            EXPECT_GT(clip->peak(), 0.3f);
            EXPECT_LE(clip->peak(), 1.0f);
            // Peak alone would accept a single loud click in an otherwise silent clip; the root
            // mean square also asks for some sustained energy.
            EXPECT_GT(clip->rms(), 0.01f);
            // Gathered into one flag so that a broken clip gives one failure instead of one for
            // each bad sample.
            bool finite = true;
            for (float s : clip->samples()) finite = finite && std::isfinite(s);
            EXPECT_TRUE(finite);
        }
    }
}

TEST(ClipLibrary, LoopingMusicIsEightWholeBars) {
    ClipLibrary& library = shipped();
    for (const auto& name : library.names()) {
        const SoundRecipe* recipe = library.recipe(name);
        if (!recipe->loop) continue;
        SCOPED_TRACE(name);
        for (const auto& layer : recipe->layers) {
            // Beats are summed from notes, so a looping recipe may hold only sequence layers; any
            // other kind stops the test.
            ASSERT_EQ(layer.kind, SoundLayer::Kind::Sequence);
            float beats = 0;
            for (const auto& n : layer.notes) beats += n.beats;
            // Eight bars of four beats make 32. A layer may reach that by repeating: notes worth 8
            // beats with 4 loops pass, and so do 32 beats played once. Every layer must come to
            // the same total, or the layers would not meet the loop point together.
            EXPECT_FLOAT_EQ(beats * static_cast<float>(layer.loops), 32.0f);
        }
    }
    EXPECT_EQ(library.list("music"), (std::vector<std::string>{"music0", "music1"}));
    EXPECT_TRUE(library.unresolvedListEntries().empty());
}

TEST(ClipLibrary, VoiceChirpsDifferByName) {
    ClipLibrary& library = shipped();
    const auto names = voiceClipNames();
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (const auto& n : names) clips.push_back(library.get(n));
    for (std::size_t a = 0; a < clips.size(); ++a) {
        // Starting at a + 1 compares each pair once and never a clip with itself, which would
        // correlate at 1.
        for (std::size_t b = a + 1; b < clips.size(); ++b) {
            const auto x = clips[a]->samples(), y = clips[b]->samples();
            // Voices differ in length, so only the stretch both have is compared, sample against
            // sample from the start with no shift.
            const std::size_t n = std::min(x.size(), y.size());
            double xy = 0, xx = 0, yy = 0;
            for (std::size_t i = 0; i < n; ++i) {
                xy += static_cast<double>(x[i]) * y[i];
                xx += static_cast<double>(x[i]) * x[i];
                yy += static_cast<double>(y[i]) * y[i];
            }
            // Dividing by both energies takes loudness out: a clip and a half-volume copy of it
            // still give 1, so voices must differ in shape and not just in gain. If either stretch
            // were silent this would be 0/0, and the resulting NaN fails the comparison below.
            const double correlation = xy / std::sqrt(xx * yy);
            EXPECT_LT(correlation, 0.8) << names[a] << " sounds like " << names[b];
        }
    }
}

TEST(ClipLibrary, RendersOnceAndCaches) {
    ClipLibrary library;
    ASSERT_TRUE(library.loadText(R"({"clips": {"beep": {"layers": [{"freq": 880, "dur": 0.1}]}}})", "test"));
    EXPECT_EQ(library.cachedClips(), 0u);
    const auto first = library.get("beep");
    ASSERT_NE(first, nullptr);
    // Compares pointers, not samples: the second request must return the very same clip object.
    EXPECT_EQ(library.get("beep"), first);
    EXPECT_EQ(library.cachedClips(), 1u);
    EXPECT_EQ(library.get("boop"), nullptr);
}

TEST(ClipLibrary, ReleasingUnusedClipsKeepsTheOnesInUse) {
    ClipLibrary library;
    ASSERT_TRUE(library.loadText(
        R"({"clips": {"beep": {"layers": [{"freq": 880, "dur": 0.1}]}, "boop": {"layers": [{"freq": 440, "dur": 0.1}]}}})",
        "test"));
    const auto held = library.get("beep");
    // The returned pointer is dropped at once, leaving this clip without a user outside the
    // library, while "beep" stays in use through held. That is why exactly one clip is released.
    library.get("boop");
    EXPECT_EQ(library.releaseUnused(), 1u);
    EXPECT_EQ(library.cachedClips(), 1u);
    EXPECT_EQ(library.get("beep"), held);
    EXPECT_NE(library.get("boop"), nullptr) << "renders again when asked for";
}

TEST(ClipLibrary, AFaultyFileAddsNothing) {
    ClipLibrary library;
    ASSERT_TRUE(library.loadText(R"({"clips": {"beep": {"layers": [{"dur": 0.1}]}}})", "first"));
    // The first three texts put a valid "other" beside something faulty, so a loader that added
    // clips as it went would leave "other" behind. The last is cut off in the middle of the JSON
    // and must yield false as well, not an exception.
    const char* faulty[] = {
        R"({"clips": {"other": {"layers": [{"dur": 0.1}]}, "beep": {"layers": [{"dur": 0.2}]}}})",  // taken name
        R"({"clips": {"other": {"layers": [{"dur": 0.1}]}, "bad": {"layers": [{"wave": "x"}]}}})",
        R"({"clips": {"other": {"layers": [{"dur": 0.1}]}}, "sounds": {}})",
        R"({"voices": {"clips": {"other": {"txt": "nya"}}}})",
        R"({"lists": {"music": "other"}})",
        R"({"clips": )",
    };
    for (const char* text : faulty) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(library.loadText(text, "second"));
        EXPECT_FALSE(library.contains("other"));
    }
    // The clip from the first load must survive all the failed ones, with nothing added to it.
    EXPECT_EQ(library.names(), std::vector<std::string>{"beep"});
    EXPECT_FALSE(library.loadFile("/nonexistent/clips.json"));
}

}  // namespace
}  // namespace engine
