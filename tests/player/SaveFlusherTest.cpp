#include "player/SaveFlusher.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "items/ItemManager.h"
#include "tests/platform/store/StoreTestFiles.h"
#include "tests/table/TableTestScene.h"

namespace {

namespace fs = std::filesystem;

// The normal table playing on a save file, with the flusher the game runs.
struct TableOnDisk {
    storetest::TempDir dir;
    fs::path file = dir / "save.db";
    table_test::TableTestScene t;
    miru::SaveFlusher* flusher = nullptr;

    TableOnDisk() {
        // Today's bonus is already taken, in the file as in the scene's store.
        const std::string taken = t.store().GetString(miru::BonusKeys::lastLoginDateTime);
        EXPECT_TRUE(t.store().open(file).ok());
        t.store().SetString(miru::BonusKeys::lastLoginDateTime, taken);
        t.store().SetInt(miru::BonusKeys::loginCount, 1);
        EXPECT_TRUE(t.store().Save().ok());
        flusher = &t.engine().addSubsystem<miru::SaveFlusher>(t.store());
        t.open();
    }

    // What a crash now would leave: the file as another reader sees it.
    int32_t onDisk(const char* key) {
        engine::PreferenceStore reader;
        EXPECT_TRUE(reader.openReadOnly(file).ok());
        return reader.GetInt(key, -1);
    }
};

TEST(SaveFlusher, OrdinaryPlayReachesTheDiskWithinThirtySeconds) {
    TableOnDisk d;
    ASSERT_TRUE(miru::Shooter::canShoot);
    d.t.use->CoinChange(7);
    const int coins = d.t.status().coinCount;
    ASSERT_TRUE(d.t.store().hasUnsavedChanges());
    // The table's first save and the change wait, but never longer than 30 s.
    double waited = 0;
    while (d.onDisk(miru::StatusKeys::coinCount) != coins && waited < 40) {
        d.t.game.stepSeconds(1);
        waited += 1;
    }
    EXPECT_EQ(d.onDisk(miru::StatusKeys::coinCount), coins);
    EXPECT_GE(waited, 1);  // an ordinary change does not flush by itself
    EXPECT_LE(waited, miru::SaveFlusher::kMaxDelaySeconds + 1);
    EXPECT_LE(d.flusher->pendingSeconds(), miru::SaveFlusher::kMaxDelaySeconds);
}

TEST(SaveFlusher, StonesStocksAndItemsReachTheDiskAtOnce) {
    TableOnDisk d;
    miru::ItemManager* items = d.t.find<miru::ItemManager>();
    ASSERT_NE(items, nullptr);
    struct Case {
        const char* name;
        void (*change)(TableOnDisk&, miru::ItemManager&);
        const char* key;
    };
    const Case cases[] = {
        {"stones", [](TableOnDisk& x, miru::ItemManager&) { x.t.use->StoneChange(3); }, miru::StatusKeys::stoneCount},
        {"bridge", [](TableOnDisk& x, miru::ItemManager&) { x.t.use->BridgeStockChange(1, false); },
         miru::StatusKeys::bridgeStock},
        {"item", [](TableOnDisk&, miru::ItemManager& m) { m.AddItemByItem(*m.GetItemByCodeName("daruma"), 2); },
         "daruma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(d, *items);
        EXPECT_FALSE(d.t.store().hasUnsavedChanges());
        engine::PreferenceStore reader;
        ASSERT_TRUE(reader.openReadOnly(d.file).ok());
        EXPECT_EQ(reader.GetInt(c.key, -1), d.t.store().GetInt(c.key, -2));
    }
}

}  // namespace
