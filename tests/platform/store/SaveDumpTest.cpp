/*
 * Checks the JSON text that SaveDump produces for a PreferenceStore. The first test compares the
 * whole string, so a change in spacing, key order or number format fails it. The second fills the
 * store with content that JSON cannot hold as it stands, parses the dump and looks only at the
 * parsed values.
 */
#include "platform/store/SaveDump.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace {

using engine::PreferenceStore;

TEST(SaveDump, ListsEveryKeySortedWithTypeAndValue) {
    PreferenceStore store;
    store.SetString("nowTime", "-8585000000000000000");
    store.SetInt("coinCount", 100);
    store.SetFloat("kickPower", 1.0f);
    // The value must come out as 0.1, not as the longer digits that 0.1f shows once widened to
    // double.
    store.SetFloat("BGMVolume", 0.1f);
    store.SetInt("STATUS_HP_LEVEL", -3);
    store.SetString("savedName", "ミル \"neko\"\n");

    // Byte order: upper case before lower case.
    EXPECT_EQ(engine::SaveDump(store),
              "{\n"
              "  \"BGMVolume\": {\"type\": \"float\", \"value\": 0.1},\n"
              "  \"STATUS_HP_LEVEL\": {\"type\": \"int\", \"value\": -3},\n"
              "  \"coinCount\": {\"type\": \"int\", \"value\": 100},\n"
              "  \"kickPower\": {\"type\": \"float\", \"value\": 1.0},\n"
              "  \"nowTime\": {\"type\": \"string\", \"value\": \"-8585000000000000000\"},\n"
              "  \"savedName\": {\"type\": \"string\", \"value\": \"ミル \\\"neko\\\"\\n\"}\n"
              "}");
}

TEST(SaveDump, IsValidJsonForAnyContent) {
    PreferenceStore store;
    EXPECT_EQ(engine::SaveDump(store), "{}");

    // JSON has no literal for NaN or infinity, so both are expected as strings.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("inf", -std::numeric_limits<float>::infinity());
    // Neither 0xff nor 0xfe can occur in UTF-8; each becomes one U+FFFD, the bytes EF BF BD.
    store.SetString("bytes", "\xff\xfe ok");
    store.SetString("key/with\\odd\x01chars", "");
    auto parsed = nlohmann::json::parse(engine::SaveDump(store));
    ASSERT_EQ(parsed.size(), 4u);
    EXPECT_EQ(parsed["nan"]["value"], "NaN");
    EXPECT_EQ(parsed["inf"]["value"], "-Infinity");
    EXPECT_EQ(parsed["bytes"]["value"], "\xEF\xBF\xBD\xEF\xBF\xBD ok");
    EXPECT_EQ(parsed["key/with\\odd\x01chars"]["type"], "string");
}

}  // namespace
