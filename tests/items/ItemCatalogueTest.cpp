/*
 * Checks the item catalogue from two sides: the shared instance with the game's own data, and
 * catalogues loaded from small tables the tests write themselves. The shared tests look for
 * required codes, enough items per level and kind, complete texts and the switch between Japanese
 * and English. The loading tests go through ItemTableFolder, which owns a temporary root: item()
 * builds JSON text, write() stores it in the catalogue's subfolder, and loader() hands the root to
 * ItemCatalogue::load(). A failed load has to surface as engine::DataError.
 */
#include "items/ItemCatalogue.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/data/DataError.h"
#include "platform/scene/Engine.h"
#include "tests/support/TestGame.h"

namespace items_test {
namespace {

using miru::Item;
using miru::ItemCatalogue;
using Kind = Item::KindOfItem;

// Every code the game itself names, with the kind its handling needs.
const std::map<std::string, Kind> kNamedCodes = {
    {"bontyotin", Kind::Normal}, {"daruma", Kind::Normal},     {"darumaw", Kind::Normal},
    {"denden", Kind::Normal},    {"disc", Kind::Normal},       {"fude", Kind::Normal},
    {"fukubukuro", Kind::Normal}, {"furin", Kind::Normal},     {"furosiki", Kind::Normal},
    {"gamaguchi", Kind::Normal}, {"garapon", Kind::Normal},    {"gunbai", Kind::Normal},
    {"hariko", Kind::Normal},    {"harmonica", Kind::Normal},  {"hyotan", Kind::Normal},
    {"hyotanaka", Kind::Normal}, {"inrou", Kind::Normal},      {"kadomatsu", Kind::Normal},
    {"katoributa", Kind::Normal}, {"kokeshi", Kind::Normal},   {"kozuchi", Kind::Normal},
    {"makimono", Kind::Normal},  {"mikoshi", Kind::Normal},    {"okarina", Kind::Normal},
    {"rikoda", Kind::Normal},    {"rope", Kind::Normal},       {"sai", Kind::Normal},
    {"shogi", Kind::Normal},     {"sisimai", Kind::Normal},    {"sogankyo", Kind::Normal},
    {"syoryoma", Kind::Normal},  {"tape", Kind::Normal},       {"uchiwa", Kind::Normal},
    {"utsuro", Kind::Normal},    {"wakka", Kind::Normal},      {"yawata", Kind::Normal},
    {"colafloat", Kind::Drink},  {"hanbaga", Kind::Food},      {"syuriken", Kind::Weapon},
};

TEST(ItemCatalogue, HoldsEveryNamedCodeWithItsKind) {
    const ItemCatalogue& c = ItemCatalogue::shared();
    for (const auto& [code, kind] : kNamedCodes) {
        const Item* item = c.find(code);
        ASSERT_NE(item, nullptr) << code;
        EXPECT_EQ(item->kindOfItem, kind) << code;
    }
}

TEST(ItemCatalogue, EveryLevelHoldsEnoughItemsAndEveryKindIsThere) {
    // Reading a missing key of these maps yields zero, so a level or kind without items fails the
    // checks below instead of being skipped.
    std::map<int, int> perLevel;
    std::map<Kind, int> perKind;
    for (const Item& item : ItemCatalogue::shared().items()) {
        ++perLevel[item.level];
        ++perKind[item.kindOfItem];
    }
    for (int level = 1; level <= 4; ++level) EXPECT_GE(perLevel[level], 8) << "level " << level;
    for (Kind kind : {Kind::Food, Kind::Drink, Kind::Weapon, Kind::Gold}) EXPECT_GE(perKind[kind], 4) << Item::kindName(kind);
}

TEST(ItemCatalogue, EveryItemIsWrittenInBothLanguages) {
    for (const Item& item : ItemCatalogue::shared().items()) {
        SCOPED_TRACE(item.itemCodeName);
        EXPECT_FALSE(item.itemName.empty());
        EXPECT_FALSE(item.itemNameEn.empty());
        EXPECT_FALSE(item.information.empty());
        EXPECT_FALSE(item.informationEn.empty());
        // A Normal item has to explain its effect in words in both languages, while the other
        // kinds act through a number, which must be above zero.
        if (item.kindOfItem == Kind::Normal) {
            EXPECT_FALSE(item.itemEffect.empty());
            EXPECT_FALSE(item.itemEffectEn.empty());
        } else {
            EXPECT_GT(item.power, 0);  // what the item restores, adds or sells for
        }
    }
}

TEST(ItemCatalogue, TextsFollowTheDeviceLanguage) {
    testing_support::TestGame game;
    // Found once and read under both languages, so the getters must pick the text when called. The
    // dereference relies on the code being present, which the first test demands.
    const Item& daruma = *ItemCatalogue::shared().find("daruma");
    game.setLanguage(engine::SystemLanguage::Japanese);
    EXPECT_EQ(daruma.GetItemName(), "だるま");
    EXPECT_EQ(daruma.GetInformation(), daruma.information);
    EXPECT_EQ(daruma.GetItemEffect(), daruma.itemEffect);
    game.setLanguage(engine::SystemLanguage::English);
    EXPECT_EQ(daruma.GetItemName(), "Daruma");
    EXPECT_EQ(daruma.GetInformation(), daruma.informationEn);
    EXPECT_EQ(daruma.GetItemEffect(), daruma.itemEffectEn);
}

// A data folder of its own, with item tables written by the test.
class ItemTableFolder {
public:
    ItemTableFolder() {
        // The process id keeps test programs running side by side apart, the test name keeps tests
        // of one program apart. Two folders alive at once in the same test would share a path.
        root_ = std::filesystem::temp_directory_path() /
                ("miru-items-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run may have left tables under the same name, and they would be loaded along
        // with the test's own.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / ItemCatalogue::kFolder);
    }
    ~ItemTableFolder() { std::filesystem::remove_all(root_); }

    // Returns the path so that a test can compare it with the one in an error. The stream is a
    // temporary, closed at the end of its statement, so the file is complete before a loader opens
    // it.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        const auto path = root_ / ItemCatalogue::kFolder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    engine::DataLoader loader() const { return engine::DataLoader(root_); }

private:
    std::filesystem::path root_;
};

// Pastes the arguments in unescaped. The level gets no quotes, so 4 becomes a JSON number, while a
// level passed with its own quotes becomes a string of the wrong type.
std::string item(const std::string& code, const std::string& kind = "Food", const std::string& level = "1") {
    return R"({"itemCodeName": ")" + code + R"(", "kindOfItem": ")" + kind + R"(", "level": )" + level +
           R"(, "power": 10, "itemName": "名", "itemNameEn": "Name", "information": "説明", "informationEn": "About"})";
}

TEST(ItemCatalogue, LoadsTheFilesInNameOrder) {
    ItemTableFolder folder;
    folder.write("2_b.json", R"({"items": [)" + item("beta") + "," + item("gamma", "Normal", "2") + "]}");
    folder.write("1_a.json", R"({"items": [)" + item("alpha", "Gold", "4") + "]}");
    folder.write("notes.txt", "not a table");
    const ItemCatalogue c = ItemCatalogue::load(folder.loader());
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c.items()[0].itemCodeName, "alpha");
    EXPECT_EQ(c.items()[0].kindOfItem, Kind::Gold);
    EXPECT_EQ(c.items()[0].level, 4);
    // The table has no icon field; the path is derived from the code.
    EXPECT_EQ(c.items()[0].icon, "items/alpha");
    EXPECT_EQ(c.items()[1].itemCodeName, "beta");
    EXPECT_EQ(c.items()[2].itemCodeName, "gamma");
    EXPECT_EQ(c.items()[2].itemEffect, "");
}

TEST(ItemCatalogue, AMalformedTableNamesItsFileAndPlace) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expected;  // parts of the message
    };
    const Case cases[] = {
        {"syntax error", "{\"items\": [\n  " + item("alpha") + ",,\n]}", {"bad.json:2:"}},
        {"unknown kind", R"({"items": [)" + item("alpha") + "," + item("beta", "Hat") + "]}",
         {"bad.json", "/items/1/kindOfItem", "Hat"}},
        {"level out of range", R"({"items": [)" + item("alpha", "Food", "7") + "]}", {"bad.json", "/items/0/level"}},
        {"level not an integer", R"({"items": [)" + item("alpha", "Food", "\"2\"") + "]}",
         {"bad.json", "/items/0/level"}},
        {"missing field", R"({"items": [{"itemCodeName": "alpha", "kindOfItem": "Food", "level": 1, "power": 1}]})",
         {"bad.json", "/items/0/itemName", "missing"}},
        {"code not plain", R"({"items": [)" + item("Alpha") + "]}", {"bad.json", "/items/0/itemCodeName"}},
        {"code repeated", R"({"items": [)" + item("early") + "]}", {"bad.json", "/items/0/itemCodeName", "early"}},
        {"items not a list", R"({"items": {}})", {"bad.json", "/items"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemTableFolder folder;
        // Loads first by name and holds the code early, so the repeated code is a clash between
        // two files. In the other cases it shows that the error names the bad file, not the first
        // one.
        folder.write("1_good.json", R"({"items": [)" + item("early") + "]}");
        const std::string bad = folder.write("2_bad.json", c.text).lexically_normal().string();
        try {
            ItemCatalogue::load(folder.loader());
            ADD_FAILURE() << "loaded a malformed table";
        } catch (const engine::DataError& e) {
            EXPECT_EQ(e.file(), bad);
            const std::string message = e.what();
            for (const std::string& part : c.expected) EXPECT_NE(message.find(part), std::string::npos) << message;
        }
    }
}

TEST(ItemCatalogue, AFolderWithoutTablesIsAnError) {
    ItemTableFolder folder;
    // Here the table folder exists but is empty; on the next line the root itself does not exist.
    EXPECT_THROW(ItemCatalogue::load(folder.loader()), engine::DataError);
    EXPECT_THROW(ItemCatalogue::load(engine::DataLoader(folder.loader().root() / "nowhere")), engine::DataError);
}

}  // namespace
}  // namespace items_test
