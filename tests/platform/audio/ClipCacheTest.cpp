#include "platform/audio/ClipCache.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "tests/support/GatedClip.h"

namespace engine {
namespace {

constexpr const char* kBeep = R"({"clips": {"beep": {"layers": [{"wave": "noise", "freq": 880, "dur": 0.05}]}}})";
constexpr const char* kLouderBeep =
    R"({"clips": {"beep": {"layers": [{"wave": "noise", "freq": 880, "dur": 0.05, "gain": 0.5}]}}})";

/// A cache folder of the test's own, removed afterwards.
class ClipCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("miru-clipcache-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::vector<float> render(const char* text, bool cached) {
        ClipLibrary library;
        EXPECT_TRUE(library.loadText(text, "test"));
        if (cached) library.setDiskCache(folder);
        key = library.contentKey("beep");
        const auto clip = library.get("beep");
        return {clip->samples().begin(), clip->samples().end()};
    }

    std::filesystem::path folder;
    uint64_t key = 0;
};

TEST_F(ClipCacheTest, ASecondRunReadsTheClipBackAndAChangedRecipeRendersAgain) {
    const std::vector<float> plain = render(kBeep, false);
    EXPECT_EQ(render(kBeep, true), plain);
    const ClipCache cache(folder);
    ASSERT_TRUE(cache.load(key, AudioClip::kDefaultSampleRate));

    // What is stored under the key is what the next run plays: it is not rendered again.
    const std::vector<float> marker = {0.25f, -0.5f, 0.125f};
    ASSERT_TRUE(cache.store(key, AudioClip::kDefaultSampleRate, marker));
    EXPECT_EQ(render(kBeep, true), marker);

    const uint64_t oldKey = key;
    const std::vector<float> louder = render(kLouderBeep, true);
    EXPECT_NE(key, oldKey);
    EXPECT_EQ(louder, render(kLouderBeep, false));
    EXPECT_NE(louder, marker);
    // Another sample rate is another file's business.
    EXPECT_FALSE(cache.load(oldKey, 22050));
}

// While clips are made in the background, a scene that takes its clips as
// it is built waits for none: a clip is made when first played, on the
// playing thread, even once its library is gone, and kept for the next run.
TEST_F(ClipCacheTest, AClipTakenBeforeItIsNeededIsMadeWhenFirstPlayed) {
    const std::vector<float> plain = render(kBeep, false);
    std::shared_ptr<const AudioClip> early;
    {
        ClipLibrary library;
        ASSERT_TRUE(library.loadText(kBeep, "test"));
        library.setDiskCache(folder);
        library.renderInBackground(0);  // no workers: every clip waits until it is needed
        early = library.get("beep");
        EXPECT_EQ(library.get("beep"), early);
        EXPECT_FALSE(early->settled());
    }
    EXPECT_FALSE(ClipCache(folder).load(key, AudioClip::kDefaultSampleRate));
    AudioEngine engine({AudioClip::kDefaultSampleRate, 2, 8});
    AudioSource se(engine);
    se.PlayOneShot(early);
    EXPECT_TRUE(early->settled());
    EXPECT_EQ(std::vector<float>(early->samples().begin(), early->samples().end()), plain);
    EXPECT_TRUE(ClipCache(folder).load(key, AudioClip::kDefaultSampleRate));
}

TEST_F(ClipCacheTest, ADamagedFileIsIgnoredAndRewritten) {
    const std::vector<float> plain = render(kBeep, false);
    const ClipCache cache(folder);
    const auto file = [&] { return cache.fileFor(key); };
    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
    };
    const Damage damages[] = {
        {"empty", [](std::string& b) { b.clear(); }},
        {"cut short", [](std::string& b) { b.resize(b.size() / 2); }},
        {"one byte more", [](std::string& b) { b.push_back('x'); }},
        {"foreign magic", [](std::string& b) { b[0] = 'X'; }},
        {"a sample changed", [](std::string& b) { b[b.size() / 2] ^= 0x40; }},
        {"a huge count", [](std::string& b) { b[24 + 6] = '\x7f'; }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        render(kBeep, true);
        std::string bytes;
        {
            std::ifstream in(file(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        ASSERT_GT(bytes.size(), 40u);
        damage.apply(bytes);
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_FALSE(cache.load(key, AudioClip::kDefaultSampleRate));
        EXPECT_EQ(render(kBeep, true), plain);
        const auto again = cache.load(key, AudioClip::kDefaultSampleRate);
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, plain);
    }
}

TEST_F(ClipCacheTest, AFolderThatCannotBeWrittenStillPlays) {
    std::ofstream(folder) << "a file where the folder should be";
    EXPECT_EQ(render(kBeep, true), render(kBeep, false));
    std::filesystem::remove(folder);
}

TEST(ClipCacheFolder, FollowsTheUsersCacheHome) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/cache", "/home/p", "/x/cache/miru-pusher"},
        {"", "/home/p", "/home/p/.cache/miru-pusher"},
        {"relative", "/home/p", "/home/p/.cache/miru-pusher"},  // XDG: a relative path is ignored
        {"", "", ""},
    };
    for (const auto& c : cases) {
        ::setenv("XDG_CACHE_HOME", c.xdg, 1);
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(ClipCache::DefaultFolder().string(), c.expected) << c.xdg << " " << c.home;
    }
    xdg ? ::setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
    home ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

TEST(ClipLibraryBackground, WorkersRenderTheSameSamplesAsTheMainThread) {
    ClipLibrary onMain, onWorkers;
    ASSERT_TRUE(onMain.loadFolder(MIRU_SOURCE_DATA_DIR "/sounds"));
    ASSERT_TRUE(onWorkers.loadFolder(MIRU_SOURCE_DATA_DIR "/sounds"));
    const auto names = onWorkers.names();
    onWorkers.renderInBackground(3);
    // Taken while the workers run: none is made here; the workers make them all.
    std::vector<std::shared_ptr<const AudioClip>> early;
    for (std::size_t i = 0; i < names.size(); i += 7) early.push_back(onWorkers.get(names[i]));
    onWorkers.waitForBackground();
    EXPECT_EQ(onWorkers.cachedClips(), names.size());
    for (const auto& name : names) {
        const auto expected = onMain.get(name);
        const auto made = onWorkers.get(name);
        ASSERT_TRUE(expected && made) << name;
        EXPECT_TRUE(std::equal(expected->samples().begin(), expected->samples().end(), made->samples().begin(),
                               made->samples().end()))
            << name;
    }
    EXPECT_EQ(early.front(), onWorkers.get(names.front()));
}

// While the workers run nothing is made on the main thread, also a clip asked
// for after its rendered copy was released, and a clip played before the
// workers reached it is made before the rest of their queue.
TEST(ClipLibraryBackground, APlayedClipGoesFirstAndNothingIsMadeOnTheMainThread) {
    ClipLibrary library;
    ASSERT_TRUE(library.loadText(
        R"({"clips": {"a": {"layers": [{"wave": "sine", "freq": 440, "dur": 0.05}]},
                      "b": {"layers": [{"wave": "sine", "freq": 660, "dur": 0.05}]}}})",
        "test"));
    EXPECT_FALSE(library.makeSoon(library.get("a")));  // no workers: the caller makes it
    library.releaseUnused();
    library.renderInBackground(1);
    testing_support::GatedClip busy("busy", 8);
    ASSERT_TRUE(library.makeSoon(busy.clip()));
    ASSERT_TRUE(busy.waitUntilEntered());  // the one worker is held on it from here on

    library.releaseUnused();
    const auto a = library.get("a"), b = library.get("b");
    EXPECT_FALSE(a->settled());
    EXPECT_FALSE(b->settled());
    bool queueWaited = false;
    const auto urgent = std::make_shared<AudioClip>("urgent", [&] {
        queueWaited = !a->settled() && !b->settled();
        return std::vector<float>(8, 0.5f);
    });
    ASSERT_TRUE(library.makeSoon(urgent));
    busy.open();
    library.waitForBackground();
    EXPECT_TRUE(urgent->settled() && a->settled() && b->settled());
    EXPECT_TRUE(queueWaited);
    EXPECT_FALSE(library.inBackground());
}

}  // namespace
}  // namespace engine
