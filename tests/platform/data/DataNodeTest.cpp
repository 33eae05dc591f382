/*
 * Reads typed values through DataNode, a light handle into a parsed DataTable, and checks the
 * values, the defaults and the exact error texts. Indexing by name or number steps down the
 * document and extends the JSON pointer that errors later report. Typed getters then convert the
 * value or throw DataError with the file name and that pointer. The table has to stay alive,
 * though it may be moved, while nodes are in use.
 */
#include "platform/data/DataNode.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/data/DataError.h"
#include "platform/data/DataTable.h"

namespace {

using engine::DataError;
using engine::DataNode;
using engine::DataTable;

// Runs one read and gives back its message, so that a table of cases can compare plain strings. A
// read that succeeds yields a text no case expects.
std::string errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const DataError& e) {
        return e.what();
    }
    return "(no error)";
}

// Element 0 is well formed. The others each hold something to trip over: a number in quotes, a
// number as code, a whole value written as 3.0, 2 to the power 32 with no code beside it, and a
// key with both characters that JSON pointers escape.
const char* kItems = R"({"items": [
  {"code": "mikoshi", "price": 100, "rate": 0.5, "shop": true},
  {"code": "daruma", "price": "12"},
  {"code": 7, "price": 3.0},
  {"price": 4294967296},
  {"a/b~c": null}
]})";

TEST(DataNode, ReadsTypedFields) {
    DataTable table = DataTable::parse(kItems, "data/items.json");
    DataNode first = table.root()["items"][0];
    EXPECT_EQ(first.getString("code"), "mikoshi");
    EXPECT_EQ(first.getInt("price"), 100);
    EXPECT_EQ(first.getFloat("price"), 100.0f);
    EXPECT_EQ(first.getFloat("rate"), 0.5f);
    EXPECT_TRUE(first.getBool("shop"));
    // The bounds are inclusive: a price of 100 passes with an upper limit of 100, while the error
    // cases show it failing against 50.
    EXPECT_EQ(first["price"].asInt(0, 100), 100);
    // A default is used when the field is absent; one of the wrong type still throws, as the error
    // cases show.
    EXPECT_EQ(first.getInt("stock", 5), 5);
    EXPECT_EQ(first.getString("name", "none"), "none");
    // 4294967296 does not fit in 32 bits, so only the 64-bit getter accepts it.
    EXPECT_EQ(table.root()["items"][3]["price"].asInt64(), 4294967296);
    EXPECT_EQ(table.root()["items"].size(), 5u);
    EXPECT_EQ(first.pointer(), "/items/0");
}

TEST(DataNode, ErrorsNameTheFileAndTheJsonPointer) {
    DataTable table = DataTable::parse(kItems, "data/items.json");
    const DataNode root = table.root();
    const DataNode items = root["items"];
    struct Case {
        std::function<void()> read;
        const char* message;
    };
    // In the pointer a slash in a key becomes ~1 and a tilde ~0, so a/b~c is reported as a~1b~0c.
    // Some rows fail at the index step itself, before a getter runs, and an error on the root is
    // labelled as the top level.
    const Case cases[] = {
        {[&] { items[1].getInt("price"); }, "/items/1/price: expected an integer, found a string \"12\""},
        {[&] { items[1].getInt("price", 0); }, "/items/1/price: expected an integer, found a string \"12\""},
        {[&] { items[2].getString("code"); }, "/items/2/code: expected a string, found an integer (7)"},
        {[&] { items[2].getInt("price"); }, "/items/2/price: expected an integer, found a number with a fraction (3.0)"},
        {[&] { items[3].getString("code"); }, "/items/3/code: required field is missing"},
        {[&] { items[3].getInt("price"); },
         "/items/3/price: expected an integer from -2147483648 to 2147483647, found 4294967296"},
        {[&] { items[0]["price"].asInt(0, 50); }, "/items/0/price: expected an integer from 0 to 50, found 100"},
        {[&] { items[4]["a/b~c"].asBool(); }, "/items/4/a~1b~0c: expected a boolean, found null"},
        {[&] { items[9]; }, "/items/9: no such element: the array has 5 elements"},
        {[&] { items["code"]; }, "/items: expected an object, found an array"},
        {[&] { root.getInt("items"); }, "/items: expected an integer, found an array"},
        {[&] { items[0]["code"].fail("unknown item code"); }, "/items/0/code: unknown item code"},
        {[&] { root[0]; }, "(top level): expected an array, found an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(errorOf(c.read), std::string("data/items.json: ") + c.message);
    }
}

TEST(DataNode, LongStringsAreCutInTheMessageOnACharacterBoundary) {
    struct Case {
        int characters;  // three bytes each
        int shown;
        const char* tail;
    };
    // The quote keeps at most 40 bytes: 13 characters, never a part of one.
    const Case cases[] = {{13, 13, ""}, {14, 13, "..."}, {20, 13, "..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        std::string text;
        for (int i = 0; i < c.characters; ++i) text += "あ";
        DataTable table = DataTable::parse("{\"n\": \"" + text + "\"}", "t.json");
        // 13 characters take 39 bytes and stay whole. 14 take 42, which is over the limit, so the
        // quote falls back to 39 bytes plus dots; substr cuts the expected text at the same byte.
        EXPECT_EQ(errorOf([&] { table.root().getInt("n"); }),
                  "t.json: /n: expected an integer, found a string \"" + text.substr(0, 3 * c.shown) + c.tail + "\"");
    }
}

TEST(DataNode, KeepsTheFileOrderOfFields) {
    DataTable table = DataTable::parse(R"({"zeta": 1, "alpha": 2, "mid": [3, 4]})", "t.json");
    auto members = table.root().members();
    ASSERT_EQ(members.size(), 3u);
    // Sorted keys would put alpha first, so this order can come only from the file.
    EXPECT_EQ(members[0].first, "zeta");
    EXPECT_EQ(members[1].first, "alpha");
    EXPECT_EQ(members[2].second.pointer(), "/mid");
    auto elements = members[2].second.elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[1].pointer(), "/mid/1");
    EXPECT_EQ(elements[1].asInt(), 4);
}

TEST(DataNode, NodesStayValidWhenTheTableMoves) {
    DataTable table = DataTable::parse(R"({"a": {"b": 5}})", "t.json");
    // Taken before the move, so the node must not depend on the address of the table object
    // itself.
    DataNode b = table.root()["a"];
    DataTable moved = std::move(table);
    EXPECT_EQ(b.getInt("b"), 5);
    // Comparing addresses shows that both refer to one stored file name and not to equal copies.
    EXPECT_EQ(&b.file(), &moved.file());
}

}  // namespace
