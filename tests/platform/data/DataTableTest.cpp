/*
 * Parses JSON text into a DataTable and checks what happens when the syntax is wrong. A failed
 * parse throws DataError, whose message starts with file, line and column. The position points at
 * the character where parsing stopped, counted from 1.
 */
#include "platform/data/DataTable.h"

#include <gtest/gtest.h>

#include "platform/data/DataError.h"

namespace {

using engine::DataError;
using engine::DataTable;

TEST(DataTable, SyntaxErrorsNameTheLineAndColumn) {
    struct Case {
        const char* name;
        const char* text;
        const char* where;
        const char* problem;
    };
    const Case cases[] = {
        {"bad literal", "{\n  \"a\": 1,\n  \"b\": tru\n}", "items.json:3:11: ", "invalid literal"},
        {"trailing comma", "{\"a\": 1,}", "items.json:1:9: ", "unexpected '}'"},
        {"unclosed array", "[1, 2", "items.json:1:6: ", "unexpected end of input"},
        {"empty file", "", "items.json:1:1: ", "unexpected end of input"},
        {"two values", "{}\n{}", "items.json:2:1: ", "expected end of input"},
        {"columns count characters", "{\"名前\": x}", "items.json:1:8: ", "invalid literal"},
        {"raw newline in a string", "{\"a\": \"x\ny\"}", "items.json:1:9: ", "control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DataTable::parse(c.text, "items.json");
            // Reached only when the parse did not throw.
            ADD_FAILURE() << "parsed";
        } catch (const DataError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(c.where, 0), 0u) << what;
            EXPECT_NE(what.find("syntax error"), std::string::npos) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
            // The JSON library's own exception prefix must be stripped from the message.
            EXPECT_EQ(what.find("json.exception"), std::string::npos) << what;
            EXPECT_EQ(e.file(), "items.json");
        }
    }
}

TEST(DataTable, AcceptsAByteOrderMark) {
    DataTable table = DataTable::parse("\xEF\xBB\xBF{\"a\": 1}", "t.json");
    EXPECT_EQ(table.root().getInt("a"), 1);
}

}  // namespace
