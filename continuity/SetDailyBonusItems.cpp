/*
 * Turns the stored login count into a row of day tiles and credits the reward of the current one.
 * Enabling the component runs buildRow, which reads the count, copies the tile template for each
 * day of the row, fills in texts and picture, and hands today's entry to grant. Tile and reward
 * draw on the same dailyBonusItems entry, so the amount shown is the amount credited. The count
 * has to be stored before the object becomes active, because it is read only at that moment.
 */
#include "continuity/SetDailyBonusItems.h"

#include "continuity/ResumeProcess.h"
#include "items/ItemManager.h"
#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "player/UseStatus.h"

namespace miru {
namespace {

using Type = DailyBonusItem::ItemType;
using BG = DailyBonusItem::ItemBGColor;

// The rewards of the cycle, day 1 first.
const DailyBonusItem kCycle[SetDailyBonusItems::cycleDays] = {
    {Type::Coin, BG::Normal, "", 30},
    {Type::Coin, BG::Normal, "", 50},
    {Type::Coin, BG::Normal, "", 20},
    {Type::Bridge, BG::Normal, "", 1},
    {Type::Push, BG::Normal, "", 1},
    {Type::Item, BG::Pink, "daruma", 1},
    {Type::Item, BG::Normal, "colafloat", 1},
    {Type::Item, BG::Pink, "fude", 1},
    {Type::Coin, BG::Normal, "", 80},
    {Type::Coin, BG::Normal, "", 50},
    {Type::Stone, BG::Normal, "", 1},
    {Type::Item, BG::Normal, "syuriken", 1},
    {Type::Bridge, BG::Normal, "", 1},
    {Type::Coin, BG::Normal, "", 100},
    {Type::Item, BG::Pink, "fude", 1},
    {Type::Push, BG::Normal, "", 1},
    {Type::Item, BG::Pink, "daruma", 1},
    {Type::Item, BG::Gold, "fukubukuro", 1},
    {Type::Item, BG::Normal, "syuriken", 1},
    {Type::Stone, BG::Normal, "", 1},
    {Type::Item, BG::Pink, "makimono", 1},
    {Type::Item, BG::Normal, "hanbaga", 1},
    {Type::Coin, BG::Normal, "", 150},
    {Type::Item, BG::Normal, "furosiki", 1},
    {Type::Item, BG::Gold, "hyotanaka", 1},
    {Type::Item, BG::Normal, "fude", 1},
    {Type::Item, BG::Normal, "colafloat", 1},
    {Type::Item, BG::Gold, "sisimai", 1},
    {Type::Item, BG::Gold, "yawata", 1},
    {Type::Item, BG::Normal, "kadomatsu", 1},
};


}  // namespace

SetDailyBonusItems::SetDailyBonusItems() {
    // Both arrays have cycleDays entries, so one index serves both. From here on the code reads
    // this instance's copy, not kCycle.
    for (size_t i = 0; i < dailyBonusItems.size(); ++i) dailyBonusItems[i] = kCycle[i];
}

// Granting is part of building the row, and nothing here remembers that a day was credited, so the
// caller must activate the object only once per stored count.
void SetDailyBonusItems::OnEnable() { buildRow(); }

void SetDailyBonusItems::OnDisable() {
    // The list is emptied together with the tiles, so tiles() keeps no pointer to a destroyed
    // object and the next showing starts from an empty row.
    for (engine::GameObject* tile : tiles_) engine().destroy(*tile);
    tiles_.clear();
}

void SetDailyBonusItems::buildRow() {
    // 1. Nothing to show before the welcome check has stored a day.
    if (!prefs || !prefs->HasKey(BonusKeys::lastLoginDateTime) || !prefs->HasKey(BonusKeys::loginCount)) return;
    // Without a template the reward is not credited either, since grant is reached only from
    // inside the tile loop.
    if (!dayTemplate) {
        LOG_ERROR("daily bonus screen ", gameObject().path(), ": no day tile template");
        return;
    }
    // 2. Today's place in its row of six (C++'s % keeps the dividend's sign).
    const int n = prefs->GetInt(BonusKeys::loginCount);
    // For a count of 20, p is 19 % 6 = 1, so the row starts at day 20 - 1 = 19, ends at day 24 and
    // has today in its second place.
    const int p = (n - 1) % rowDays;
    const bool japanese = engine().device().isJapanese();
    engine::GameObject& under = tileRoot ? *tileRoot : gameObject();

    // 3. The six tiles; 4. today's is highlighted and granted.
    for (int i = 0; i < rowDays; ++i) {
        const int d = n - p + i;
        if (d < 1 || d > cycleDays) continue;  // a count outside the cycle shows only its real days
        const DailyBonusItem& entry = dailyBonusItems[static_cast<size_t>(d - 1)];
        engine::GameObject& tile = engine().instantiate(*dayTemplate, &under);
        tile.setName(std::to_string(d) + "day");
        tile.transform().setLocalScale({1, 1, 1});
        // Centres the row on its parent: with a spacing of 110 the first tile sits at (0 - 2.5) *
        // 110 = -275 and the last at +275.
        if (auto* rect = tile.getComponent<engine::UIRect>())
            rect->setAnchoredPosition({(static_cast<float>(i) - (rowDays - 1) * 0.5f) * tileSpacing, 0});
        tile.setActive(true);
        tiles_.push_back(&tile);

        if (auto* title = tile.require("Title").getComponent<engine::Text>())
            title->setText(japanese ? std::to_string(d) + "日目" : "Day " + std::to_string(d));
        if (auto* num = tile.require("Num").getComponent<engine::Text>()) num->setText(std::to_string(entry.itemNum));
        if (auto* image = tile.require("item").getComponent<engine::Image>()) image->sprite = spriteOf(entry);

        // Matches at most one tile, and only for a real day. A count of 0 gives p = -1, which no i
        // equals, so days 1 to 6 appear without a grant; a count of 31 gives p = 0, but that tile
        // was skipped above.
        if (i == p) {
            tile.require("Pikaa").setActive(true);
            grant(entry);
        }
    }
}

std::string SetDailyBonusItems::spriteOf(const DailyBonusItem& entry) const {
    switch (entry.itemType) {
        case Type::Coin: return coinImage;
        case Type::Stone: return stoneImage;
        case Type::Bridge: return bridgeImage;
        case Type::Push: return pushImage;
        case Type::Item: break;
    }
    // Only the Item type gets this far, as the other types use fixed pictures. An unknown code, or
    // no item manager, yields an empty sprite name.
    const Item* item = itemManager ? itemManager->GetItemByCodeName(entry.itemCode) : nullptr;
    return item ? item->icon : std::string();
}

void SetDailyBonusItems::grant(const DailyBonusItem& entry) {
    const int n = entry.itemNum;
    switch (entry.itemType) {
        case Type::Coin:
            if (useStatus) useStatus->CoinChange(n);
            LOG_DEBUG("コインを", n, "個手に入れた");
            return;
        case Type::Stone:
            if (useStatus) useStatus->StoneChange(n);
            LOG_DEBUG("石を", n, "個手に入れた");
            return;
        case Type::Bridge:
            if (useStatus) useStatus->BridgeStockChange(n, false);
            LOG_DEBUG("橋を", n, "個手に入れた");
            return;
        case Type::Push:
            if (useStatus) useStatus->PushStockChange(n, false);
            LOG_DEBUG("プッシュを", n, "個手に入れた");
            return;
        case Type::Item: break;
    }
    const Item* item = itemManager ? itemManager->GetItemByCodeName(entry.itemCode) : nullptr;
    if (!item) {
        LOG_ERROR("daily bonus: no item \"", entry.itemCode, "\" in the catalogue");
        return;
    }
    // A found item implies that itemManager is set, so it needs no further test here.
    itemManager->AddItemByItem(*item, n);
    LOG_DEBUG(item->GetItemName(), "を", n, "個手に入れた");
}

}  // namespace miru
