/*
 * Checks that dictionaries from int to an enumeration survive the trip through a preference store
 * as Base64 text holding a .NET BinaryFormatter stream, and that damaged text reads as empty with
 * an error naming its key. SaveDict and LoadDict work on a store key, Serialize and Deserialize on
 * the text, EncodeDictionary and DecodeDictionary on the raw bytes. The last tests exchange data
 * with real .NET code through a small program compiled with Mono, and are skipped when that
 * program could not be built.
 */
#include "player/PrefsUtility.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Logger.h"
#include "platform/store/PreferenceStore.h"

namespace {

// The numbers are what the stream carries and what the Mono program prints, so changing them
// changes the expected texts below.
enum class State : int { Achieved = 0, NotAchieved = 1, Received = 2 };
using Dict = std::map<int, State>;
using miru::PrefsUtility;

}  // namespace

// The specialization must stand in namespace scope and before the first use of the templates with
// State, which is why the unnamed namespace is closed and opened again around it.
template <>
struct miru::DotNetEnum<State> {
    // The plus sign is .NET's notation for a type nested in another.
    static constexpr const char* typeName = "MissionManager+MissionState";
    static constexpr const char* assembly = miru::kGameAssembly;
};

namespace {

// Captures error lines for the test's lifetime.
struct ErrorLog {
    std::string text;
    // The sink holds `this`, so the object must stay where it is; the destructor replaces the sink
    // before the text goes away.
    ErrorLog() {
        engine::Logger::setSink([this](engine::LogLevel l, std::string_view m) {
            if (l == engine::LogLevel::Error) text.append(m).append("\n");
        });
    }
    ~ErrorLog() { engine::Logger::setSink({}); }
};

TEST(PrefsUtility, DictionariesComeBackWithTheirKeysAndValues) {
    const Dict cases[] = {
        {},
        {{2, State::Achieved}},
        {{-7, State::Received}, {0, State::NotAchieved}, {2147483647, State::Achieved}},
    };
    for (const Dict& d : cases) {
        SCOPED_TRACE(d.size());
        engine::PreferenceStore prefs;
        PrefsUtility::SaveDict(prefs, "K", d);
        const std::string text = prefs.GetString("K");
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(PrefsUtility::LoadDict<State>(prefs, "K"), d);
    }
    // Many entries: the pair layout is shared after the first one.
    Dict big;
    // Keys run from 0 to 1197 and the values cycle through all three states: i = 5 gives key 15
    // with Received.
    for (int i = 0; i < 400; ++i) big[i * 3] = static_cast<State>(i % 3);
    EXPECT_EQ(PrefsUtility::Deserialize<State>(PrefsUtility::Serialize(big)), big);
}

TEST(PrefsUtility, AMissingKeyIsAnEmptyDictionaryAndStoresNothing) {
    engine::PreferenceStore prefs;
    EXPECT_TRUE(PrefsUtility::LoadDict<State>(prefs, "never").empty());
    // Loading must not write a default back under the key.
    EXPECT_FALSE(prefs.HasKey("never"));
}

TEST(PrefsUtility, TheWriterEncodesItsWholeGrowingBuffer) {
    // .NET's MemoryStream grows from 256 bytes by doubling, and the old build
    // encoded the whole buffer: zeros follow the end record.
    const auto bytes = PrefsUtility::EncodeDictionary({{1, 1}}, "E", miru::kGameAssembly);
    // Doubling from 256 gives 512, 1024 and so on, all multiples of 256.
    EXPECT_EQ(bytes.size() % 256, 0u);
    EXPECT_EQ(bytes.back(), 0);
    // And the reader stops at the end record, however many zeros follow.
    auto padded = bytes;
    // 1000 is not a multiple of 256, so the reader cannot rely on the total size to find the end.
    padded.resize(padded.size() + 1000, 0);
    auto back = PrefsUtility::DecodeDictionary(padded);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (PrefsUtility::Entries{{1, 1}}));
}

TEST(PrefsUtility, UnreadableStringsAreReportedAndReadAsAbsent) {
    const std::string good = PrefsUtility::Serialize(Dict{{2, State::Received}, {3, State::Achieved}});
    auto bytes = *PrefsUtility::FromBase64(good);
    // Where the first pair's key sits, to aim the corruptions below.
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + 200);
    std::vector<uint8_t> badRecord = bytes;
    // The stream header is one type byte and four 4-byte integers, 17 bytes in all, so index 17 is
    // the type byte of the next record.
    badRecord[17] = 0x63;  // the library record becomes an unknown record
    std::vector<uint8_t> hugeCount = bytes;
    // The root's member count follows its id and its name.
    const std::string_view rootName = "System.Collections.Generic.Dictionary`2";
    auto at = std::search(hugeCount.begin(), hugeCount.end(), rootName.begin(), rootName.end());
    // The position arithmetic below is only valid if the name was found.
    ASSERT_NE(at, hugeCount.end());
    const size_t nameLenPos = static_cast<size_t>(at - hugeCount.begin()) - 2;  // two-byte length prefix
    // The length is stored seven bits at a time, low bits first: 0x90 0x02 would mean 16 + 2 * 128
    // = 272. The count follows directly after the name.
    const size_t countPos = nameLenPos + 2 + (hugeCount[nameLenPos] & 0x7F) + (hugeCount[nameLenPos + 1] << 7);
    // The count is a little-endian 32-bit integer, so its fourth byte is the highest: 0x7F there
    // makes it more than two billion while it stays positive.
    hugeCount[countPos + 3] = 0x7F;
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not Base64", "%%%not base64%%%"},
        {"bad padding", "QUJD=QUJD"},
        {"empty", ""},
        {"no header", PrefsUtility::ToBase64({0x0B})},
        {"cut short", PrefsUtility::ToBase64(truncated)},
        {"unknown record", PrefsUtility::ToBase64(badRecord)},
        {"absurd member count", PrefsUtility::ToBase64(hugeCount)},
        {"all zeros", PrefsUtility::ToBase64(std::vector<uint8_t>(64, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PreferenceStore prefs;
        prefs.SetString("MISSION", c.text);
        // Created after the text is stored, so it collects only what loading reports.
        ErrorLog log;
        EXPECT_TRUE(PrefsUtility::LoadDict<State>(prefs, "MISSION").empty());
        EXPECT_NE(log.text.find("\"MISSION\""), std::string::npos) << log.text;
    }
    // Every single-byte change and every cut of a good stream is read or refused, never a crash.
    for (size_t i = 0; i < bytes.size() && i < 1200; ++i) {
        // The XOR changes the byte whatever its value was. The results are dropped because some
        // altered streams may still decode.
        auto copy = bytes;
        copy[i] ^= 0xA5;
        (void)PrefsUtility::DecodeDictionary(copy);
        (void)PrefsUtility::DecodeDictionary(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(i)));
    }
}

// ------------------------------------------------------------------ .NET itself

// Runs a command and returns its standard output; empty optional when it fails.
std::optional<std::string> run(const std::string& command) {
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    std::array<char, 4096> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    // A nonzero exit status discards the output, even if some was read.
    if (pclose(p) != 0) return std::nullopt;
    return out;
}

class DotNetReader : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Returning here leaves both statics empty, so each test is skipped and there is nothing
        // to remove.
        if (!run("command -v mcs >/dev/null && command -v mono >/dev/null")) return;
        // The process id keeps runs at the same time out of each other's directory.
        dir_ = std::filesystem::temp_directory_path() / ("miru-dotnet-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // The enumeration's library is named by the program's assembly name.
        const std::string exe = (dir_ / "Assembly-CSharp.exe").string();
        // MIRU_DOTNET_PROBE must be a string literal, since it is joined to its neighbours. `exe_`
        // is set only when the compiler succeeds.
        if (run("mcs -nologo -out:" + exe + " " MIRU_DOTNET_PROBE " >/dev/null 2>&1")) exe_ = exe;
    }
    static void TearDownTestSuite() {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    void SetUp() override {
        if (exe_.empty()) GTEST_SKIP() << "Mono (mono-runtime, mono-mcs) is not installed";
    }
    static std::string mono(const std::string& args) {
        auto out = run("mono " + exe_ + " " + args + " 2>&1");
        // This text matches no expected output and is not Base64, so a failed run fails the test
        // in either direction.
        return out ? *out : "<failed>";
    }
    static inline std::filesystem::path dir_;
    static inline std::string exe_;
};

TEST_F(DotNetReader, BinaryFormatterReadsOurDictionaries) {
    EXPECT_EQ(mono("read " + PrefsUtility::Serialize(Dict{{2, State::Achieved}, {3, State::Received}, {10, State::NotAchieved}})),
              "2=0\n3=2\n10=1\n");
    EXPECT_EQ(mono("read " + PrefsUtility::Serialize(Dict{})), "");
}

TEST_F(DotNetReader, WeReadBinaryFormatterDictionariesWithTheirTrailingZeros) {
    // The keys are given out of order; the result is compared as a map, so the order in the stream
    // does not matter.
    const std::string text = mono("write 5=2 2=0 101=1");
    auto d = PrefsUtility::Deserialize<State>(text);
    ASSERT_TRUE(d) << text;
    EXPECT_EQ(*d, (Dict{{2, State::Achieved}, {5, State::Received}, {101, State::NotAchieved}}));
    auto empty = PrefsUtility::Deserialize<State>(mono("write"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

}  // namespace
