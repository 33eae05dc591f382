/*
 * Plays item use on the full table scene, from the press in the list to the end of the effect.
 * ItemTable::use() gives an item if none is held, picks its slot and presses the button;
 * untilEffect() then passes the four-second wait of a special item, after which the tests read the
 * slot, the coin shooter, the calendar or the badges. The slot's nowItemUsing flag ties it
 * together: it is held from the press and must be freed when the effect is over. Selection,
 * calendar day and bridge cooldown are static, so ItemTable resets the managers around a test.
 */
#include "items/ItemUseManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bonus/GetItemMotion.h"
#include "calendar/RokuyoSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "tests/items/ItemTable.h"
#include "tests/support/CheckReports.h"

namespace {

using items_test::ItemTable;
using miru::ItemUseManager;
using Effect = miru::SlotController::SpecialReelEffect;
using Rokuyo = miru::RokuyoSystem;
using State = miru::SlotController::State;

// --- food, drink, weapons and gold act at once (HP and kick energy a second later)

TEST(ItemUseManager, StatusItemsActOnMiruAndCloseTheList) {
    struct Case {
        const char* code;
        std::function<void(miru::Status&)> before;
        std::function<bool(const miru::Status&)> done;
        bool waitsASecond;
    };
    // The amounts can be read from the pairs: onigiri takes HP from 30 to 50, ocha kick energy
    // from 40 to 50, naginata kick power from 1.0 to about 1.5 and koban coins from 10 to 110.
    const Case cases[] = {
        {"onigiri", [](miru::Status& s) { s.HP = 30; }, [](const miru::Status& s) { return s.HP == 50; }, true},
        {"ocha", [](miru::Status& s) { s.kickEnergy = 40; }, [](const miru::Status& s) { return s.kickEnergy == 50; },
         true},
        {"naginata", [](miru::Status& s) { s.kickPower = 1.0f; },
         [](const miru::Status& s) { return s.kickPower > 1.49f && s.kickPower < 1.51f; }, false},
        {"koban", [](miru::Status& s) { s.coinCount = 10; }, [](const miru::Status& s) { return s.coinCount == 110; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ItemTable table;
        // With two in hand, one is left after the use, so the saved 1 can't be confused with an
        // absent entry, read as -1, or with a count that was wiped.
        table.give(c.code, 2);
        c.before(table.status());
        ASSERT_TRUE(table.use(c.code));
        EXPECT_FALSE(table.listShown());
        EXPECT_EQ(table.t.engine().time().timeScale, 1.0f);
        EXPECT_EQ(ItemUseManager::nowSelectedItem, nullptr);
        EXPECT_FALSE(table.slot().nowItemUsing);
        EXPECT_EQ(table.held(c.code), 1);
        EXPECT_EQ(table.t.store().GetInt(c.code, -1), 1) << "the count is saved";
        // Checks both directions: an immediate item must have acted by now, and a delayed one must
        // not have acted yet.
        EXPECT_EQ(c.done(table.status()), !c.waitsASecond);
        table.seconds(1.05);
        EXPECT_TRUE(c.done(table.status()));
    }
}

// --- special items: thrown, and four seconds later the effect of their code

TEST(ItemUseManager, InstantEffectsStartFourSecondsAfterThePressAndFreeTheSlot) {
    struct Case {
        const char* code;
        std::function<void(ItemTable&)> before;
        std::function<void(ItemTable&)> check;
    };
    // The rates are sums of float steps, so they are compared with a tolerance of 0.0001 and not
    // for equality.
    auto near = [](float a, float b) { return a > b - 1e-4f && a < b + 1e-4f; };
    // The rate cases start just below or above a limit. Okarina lifts a hit rate of 0.45 to 0.55
    // but leaves 0.55 alone; rikoda lifts a reach rate of 0.6 to 0.7, while sai leaves 0.61 alone.
    const Case cases[] = {
        {"bontyotin", [](ItemTable&) {}, [](ItemTable& t) { EXPECT_FLOAT_EQ(t.slot().reelStopTime, 1.4f); }},
        {"okarina", [](ItemTable& t) { t.slot().nowHitRate = 0.45f; },
         [&](ItemTable& t) { EXPECT_TRUE(near(t.slot().nowHitRate, 0.55f)); }},
        // One step past the cap, then no further: the item is spent for nothing.
        {"okarina", [](ItemTable& t) { t.slot().nowHitRate = 0.55f; },
         [&](ItemTable& t) { EXPECT_TRUE(near(t.slot().nowHitRate, 0.55f)); }},
        {"uchiwa", [](ItemTable& t) { t.slot().nowHitRate = 0.5f; },
         [&](ItemTable& t) { EXPECT_TRUE(near(t.slot().nowHitRate, 0.55f)); }},
        {"rikoda", [](ItemTable& t) { t.slot().nowReachRate = 0.6f; },
         [&](ItemTable& t) { EXPECT_TRUE(near(t.slot().nowReachRate, 0.7f)); }},
        {"sai", [](ItemTable& t) { t.slot().nowReachRate = 0.61f; },
         [&](ItemTable& t) { EXPECT_TRUE(near(t.slot().nowReachRate, 0.61f)); }},
        {"makimono", [](ItemTable&) { miru::PlayEvents::bridgeCoolTime = 90; },
         [](ItemTable&) { EXPECT_LE(miru::PlayEvents::bridgeCoolTime, 0.1f); }},
        {"garapon", [](ItemTable&) {},
         [](ItemTable& t) {
             EXPECT_EQ(t.slot().rouletteKakuteiRemain, 1);
             EXPECT_TRUE(t.slot().isRouletteGarapon);
         }},
        {"utsuro", [](ItemTable&) {},
         [](ItemTable& t) {
             std::vector<engine::Rigidbody*> bodies;
             t.object("spawnPool").getComponentsInChildren(bodies);
             // Without this an empty pool would let the loop below pass with nothing checked.
             ASSERT_FALSE(bodies.empty());
             for (engine::Rigidbody* rb : bodies) EXPECT_EQ(rb->mass(), 1.0f);
         }},
        {"kadomatsu",
         [](ItemTable& t) {
             // With both stocks at zero, the bridge can't have been paid from stock, and the
             // checks afterwards show that the counts did not drop below zero either.
             t.status().bridgeStock = 0;
             t.status().pushStock = 0;
         },
         [](ItemTable& t) {
             EXPECT_EQ(miru::PlayEvents::bridgeCoolTime > 100, true) << "the bridge went up without stock";
             EXPECT_EQ(t.status().bridgeStock, 0);
             EXPECT_EQ(t.status().pushStock, 0);
         }},
        {"tape", [](ItemTable&) {}, [](ItemTable&) {}},  // an item without an effect is never used
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ItemTable table;
        c.before(table);
        // The tape's button is not interactable, so use() closes the list and returns false, and
        // there is no effect to wait for.
        const bool usable = std::string(c.code) != "tape";
        ASSERT_EQ(table.use(c.code), usable);
        if (!usable) continue;
        EXPECT_EQ(table.held(c.code), 0);
        // Brackets the four-second mark: at 3.8 seconds the item must still hold the slot, and at
        // 4.05 the effect has run and released it. The count is already down before this wait, so
        // the item is spent at the press.
        table.seconds(3.8);
        EXPECT_TRUE(table.slot().nowItemUsing) << "not yet";
        table.seconds(0.25);
        c.check(table);
        EXPECT_FALSE(table.slot().nowItemUsing);
        EXPECT_EQ(table.badges(), 0);
    }
}

TEST(ItemUseManager, FurosikiShrinksEveryPieceOnTheTable) {
    ItemTable table;
    ASSERT_TRUE(table.use("furosiki"));
    table.untilEffect();
    // The pieces shrink over a moment, so their scale is read after this extra wait, when it has
    // settled at half size.
    table.seconds(1.6);
    int pieces = 0;
    for (const auto& piece : table.object("spawnPool").children()) {
        // The pool also holds inactive pieces, which are not on the table and need not have
        // shrunk.
        if (!piece->activeInHierarchy()) continue;
        ++pieces;
        EXPECT_NEAR(piece->transform().localScale().x, 0.5f, 1e-3f) << piece->name();
    }
    // Guards against a nearly empty table, on which the scale check above would prove little.
    EXPECT_GE(pieces, 30);
}

TEST(ItemUseManager, SlotForcingItemsSetTheEffectAndABadgeCountedInSpins) {
    struct Case {
        const char* code;
        int spins;
        Effect effect;
    };
    // The same effect comes in lengths: daruma forces one spin and darumaw three. The badge
    // repeats the number, so darumaw reads "あと3回".
    const Case cases[] = {
        {"daruma", 1, Effect::ALL_COIN_ALWAYS},   {"darumaw", 3, Effect::ALL_COIN_ALWAYS},
        {"inrou", 1, Effect::ALL_SEVEN_ALWAYS},   {"kozuchi", 3, Effect::ALL_CAPSULE_ALWAYS},
        {"sogankyo", 1, Effect::HIT_ALWAYS},      {"wakka", 3, Effect::HIT_ALWAYS},
        {"yawata", 1, Effect::REACH_ALWAYS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ItemTable table;
        ASSERT_TRUE(table.use(c.code));
        table.untilEffect();
        EXPECT_EQ(table.slot().specialReelEffect, c.effect);
        EXPECT_EQ(table.slot().specialReelEffectRemaining, c.spins);
        EXPECT_EQ(table.badges(), 1);
        EXPECT_EQ(table.badgeText(), "あと" + std::to_string(c.spins) + "回");
        EXPECT_TRUE(table.slot().nowItemUsing) << "until the badge ends";
    }
}

TEST(ItemUseManager, ABadgeCountsTheForcedSpinsDownAndEndsWithTheLast) {
    ItemTable table;
    ASSERT_TRUE(table.use("darumaw"));
    table.untilEffect();
    miru::SlotController& slot = table.slot();
    // Coins into the pocket whenever the slot waits; the table adds its own.
    std::vector<int> shown;
    // Ends when the forced spins are used up, or after 5400 frames so that a stuck slot can't hang
    // the test; the assertion on zero after the loop tells the two apart.
    for (int f = 0; f < 60 * 90 && slot.specialReelEffectRemaining > 0; ++f) {
        const int before = slot.specialReelEffectRemaining;
        if (slot.state == miru::SlotController::State::Start || slot.state == miru::SlotController::State::Wait)
            table.t.drop(table.t.spawn("Coin"), table.t.collector("SlotPocket"));
        table.t.game.step();
        // Catches the moment a spin is taken off. From 3 this records 2 and then 1; the drop to 0
        // is left out because the badge is ending then and has no count to compare.
        if (slot.specialReelEffectRemaining != before && slot.specialReelEffectRemaining > 0) {
            // One more frame lets the badge take over the new count before its text is read.
            table.t.game.step();
            shown.push_back(slot.specialReelEffectRemaining);
            EXPECT_EQ(table.badgeText(), "あと" + std::to_string(slot.specialReelEffectRemaining) + "回");
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 1}));
    ASSERT_EQ(slot.specialReelEffectRemaining, 0);
    table.seconds(0.8);  // the badge's fade
    EXPECT_EQ(table.badges(), 0);
    EXPECT_FALSE(slot.nowItemUsing);
}

TEST(ItemUseManager, ABigWinRemovesTheSpinBadges) {
    ItemTable table;
    ASSERT_TRUE(table.use("darumaw"));
    table.untilEffect();
    ASSERT_EQ(table.badges(), 1);
    // The next spin is a big win all the same.
    table.slot().specialReelEffect = Effect::ALL_SEVEN_ALWAYS;
    table.t.drop(table.t.spawn("Coin"), table.t.collector("SlotPocket"));
    // A big win is recognised by either of two waiting states or by the slot's flag, so the loop
    // stops at whichever shows first and the badge is checked in that same frame.
    auto bigWin = [&] {
        const auto st = table.slot().state;
        return st == State::Atari_Wait || st == State::Atari_Music_Wait || table.slot().isOoAtari;
    };
    for (int f = 0; f < 60 * 30 && !bigWin(); ++f) table.t.game.step();
    ASSERT_TRUE(bigWin());
    EXPECT_EQ(table.badges(), 0);
    EXPECT_FALSE(table.slot().nowItemUsing);
}

TEST(ItemUseManager, SecondBadgesDriveTheirTargetAndEndWithTheirTime) {
    struct Case {
        const char* code;
        float seconds;
        // Called twice for a case: with true halfway through the effect, and with false just after
        // its time is up.
        std::function<void(ItemTable&, bool running)> check;
    };
    const Case cases[] = {
        {"harmonica", 20,
         [](ItemTable& t, bool running) {
             if (running) {
                 EXPECT_EQ(t.slot().specialReelEffect, Effect::ALL_STONE_ALWAYS);
                 EXPECT_EQ(t.slot().specialReelEffectRemaining, 10) << "the seconds left, rounded";
             } else {
                 EXPECT_EQ(t.slot().specialReelEffectRemaining, 0);
             }
         }},
        {"gamaguchi", 30,
         [](ItemTable& t, bool running) {
             if (running) {
                 EXPECT_EQ(t.t.shooter->SampleCoin(), t.t.shooter->coinTemplate5);
             } else {
                 // Back to the day's coin at once.
                 EXPECT_EQ(t.t.shooter->itemEffectCoin, nullptr);
                 // The coin otherwise depends on the day, so the day is fixed here to make the
                 // expected template certain.
                 Rokuyo::rokuyo = Rokuyo::sakimake;
                 EXPECT_EQ(t.t.shooter->SampleCoin(), t.t.shooter->coinTemplate);
             }
         }},
        {"hyotanaka", 60,
         [](ItemTable& t, bool running) {
             EXPECT_EQ(t.t.shooter->itemEffectCoin, running ? t.t.shooter->coinTemplate2 : nullptr);
         }},
        {"hyotan", 5, [](ItemTable& t, bool running) { EXPECT_EQ(t.iu->ht->isHyotan, running); }},
        {"shogi", 300,
         [](ItemTable& t, bool running) { EXPECT_EQ(t.t.shooter->itemRokuyoEffectRemain > 0, running); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ItemTable table;
        ASSERT_TRUE(table.use(c.code));
        table.untilEffect();
        ASSERT_EQ(table.badges(), 1);
        table.seconds(c.seconds / 2 - 0.05);  // the badge has counted (seconds/2 + 0.05) since it came
        const std::string label = table.badgeText();
        // Searching backwards from position 0 can match at the start alone, so this tests the
        // prefix.
        EXPECT_EQ(label.rfind("あと", 0), 0u) << label;
        EXPECT_NE(label.find('.'), std::string::npos) << "one decimal: " << label;
        // The character for seconds takes three bytes in UTF-8, hence the last three bytes of the
        // label.
        EXPECT_EQ(label.substr(label.size() - 3), "秒");
        c.check(table, true);
        EXPECT_TRUE(table.slot().nowItemUsing);
        // Together with the wait above this makes the full time plus 0.05 seconds, so a 20-second
        // harmonica is looked at just after its end. The slot must be free by then, although the
        // badge itself still needs the 0.8 seconds below to go.
        table.seconds(c.seconds / 2 + 0.1);
        c.check(table, false);
        EXPECT_FALSE(table.slot().nowItemUsing);
        table.seconds(0.8);
        EXPECT_EQ(table.badges(), 0);
    }
}

TEST(ItemUseManager, KatoributaPaysSlotCoinsDoubleWhileItsBadgeRuns) {
    ItemTable table;
    ASSERT_TRUE(table.use("katoributa"));
    table.untilEffect();
    EXPECT_TRUE(table.slot().isCoin2);
    // Read a few hundredths of a second after the badge came, when the one-decimal label still
    // shows the full time.
    EXPECT_EQ(table.badgeText(), "あと600.0秒");
}

// --- the calendar items turn the page one day at a time

TEST(ItemUseManager, CalendarItemsTurnToTheirDayAndFreeTheSlotAtTheEnd) {
    struct Case {
        const char* code;
        int from;
        int to;
        int pages;
        double pageSeconds;
    };
    // Pages turn forward through the six-day cycle and wrap at its end. From sensyo to taian takes
    // 4 pages, from tomobiki round to sensyo takes 5, and a calendar already on its day takes
    // none. Kokeshi needs 1.5 seconds a page, so its 5 pages last 7.5 seconds.
    const Case cases[] = {
        {"fude", Rokuyo::syakko, Rokuyo::sensyo, 1, 1.0},  {"furin", Rokuyo::sensyo, Rokuyo::taian, 4, 1.0},
        {"kokeshi", Rokuyo::tomobiki, Rokuyo::sensyo, 5, 1.5}, {"kokeshi", Rokuyo::sensyo, Rokuyo::sensyo, 0, 1.5},
        {"sisimai", Rokuyo::taian, Rokuyo::tomobiki, 3, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " from " + std::to_string(c.from));
        ItemTable table;
        // Set after the scene has opened, so that nothing done while opening can replace the day
        // the case starts from.
        Rokuyo::rokuyo = c.from;
        ASSERT_TRUE(table.use(c.code));
        table.untilEffect();
        EXPECT_EQ(table.slot().nowItemUsing, c.pages > 0) << "a calendar already on the day frees the slot at once";
        // Stops 0.1 seconds short of the last page and then goes 0.1 past it: for the 4 pages of
        // furin that is 3.9 and 4.1 seconds. A calendar that jumped straight to the day would fail
        // the check in between.
        table.seconds(c.pageSeconds * c.pages - 0.1);
        if (c.pages > 0) {
            EXPECT_NE(Rokuyo::rokuyo, c.to) << "the last page has not turned yet";
        }
        table.seconds(0.2);
        EXPECT_EQ(Rokuyo::rokuyo, c.to);
        EXPECT_FALSE(table.slot().nowItemUsing);
        EXPECT_EQ(table.iu->stats.calendarSteps, c.pages);
    }
}

TEST(ItemUseManager, DendenAddsFiveStocksAndStartsTheIdleSlot) {
    ItemTable table;
    ASSERT_TRUE(table.use("denden"));
    table.untilEffect();
    EXPECT_TRUE(table.slot().nowItemUsing);
    // The stocks come in one after another and not in a single step, and the slot stays held until
    // the fifth is in.
    table.seconds(2.05);
    EXPECT_EQ(table.iu->stats.stockAdded, 5);
    // The first stock started the slot, which had not spun yet.
    EXPECT_GE(table.slot().stats.spins, 1);
    EXPECT_FALSE(table.slot().nowItemUsing);
}

TEST(ItemUseManager, KadomatsuIsSpentOnADayThatRefusesTheSkills) {
    ItemTable table(true);
    Rokuyo::rokuyo = Rokuyo::butsumetsu;
    // With no cooldown left the bridge is free to rise, so the day is what holds it back. The
    // value still being 0 afterwards shows that it did not start.
    miru::PlayEvents::bridgeCoolTime = 0;
    table.give("kadomatsu");
    // The high-rate table refuses the list itself that day: use it directly.
    miru::ItemUseManager::nowSelectedItem = &table.item("kadomatsu");
    table.iu->OnUseButton();
    table.untilEffect();
    EXPECT_EQ(table.held("kadomatsu"), 0);
    EXPECT_EQ(miru::PlayEvents::bridgeCoolTime, 0.0f);
    EXPECT_FALSE(table.slot().nowItemUsing);
}

// --- the lucky bag

TEST(ItemUseManager, LuckyBagLevelsByRollAndTheCostumeRaise) {
    struct Case {
        int roll;
        bool basuteto;
        int costumeRoll;
        int level;
    };
    // The rolls sit on both sides of each limit: below 50 gives level 1, from 50 level 2, from 75
    // level 3 and from 90 level 4. The costume helps a level 1 alone, so a roll of 50 with it
    // stays at 2.
    const Case cases[] = {
        {1, false, 0, 1},  {49, false, 0, 1}, {50, false, 0, 2}, {74, false, 0, 2}, {75, false, 0, 3},
        {89, false, 0, 3}, {90, false, 0, 4}, {100, false, 0, 4},
        // With the costume a level 1 becomes 2 for 5 rolls of 11.
        {49, true, 4, 2},  {49, true, 5, 1},  {50, true, 0, 2}, {90, true, 0, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemUseManager::LuckyBagLevel(c.roll, c.basuteto, c.costumeRoll), c.level)
            << c.roll << " " << c.basuteto << " " << c.costumeRoll;
}

TEST(ItemUseManager, LuckyBagGivesThreeOfOneItemUnderThePausedGetPanel) {
    ItemTable table;
    // A copy, taken before use() puts the bag itself into the counts; that is why the loop below
    // skips the bag's code.
    const auto before = table.status().itemNum;
    ASSERT_TRUE(table.use("fukubukuro"));
    table.untilEffect();
    EXPECT_EQ(table.t.engine().time().timeScale, 0.0f);
    EXPECT_TRUE(table.object("GrayPanel").activeInHierarchy());
    // Exactly one item gained three pieces.
    int gained = 0;
    for (const auto& [code, n] : table.status().itemNum) {
        const auto it = before.find(code);
        // A code absent from the copy had not been held before, so it counts as zero and a first
        // gain still shows as 3.
        const int was = it == before.end() ? 0 : it->second;
        if (code == "fukubukuro") continue;
        if (n != was) {
            EXPECT_EQ(n - was, 3) << code;
            ++gained;
            EXPECT_EQ(table.object("GrayPanel").find("ItemText")->getComponent<engine::Text>()->text(), table.item(code.c_str()).itemName + "×3");
        }
    }
    EXPECT_EQ(gained, 1);
    EXPECT_FALSE(table.slot().nowItemUsing);
    // The get animation plays on real time and lets the game run again.
    table.seconds(2.1);
    EXPECT_EQ(table.t.engine().time().timeScale, 1.0f);
    EXPECT_FALSE(table.object("GrayPanel").activeInHierarchy());
}

// --- the gourd

TEST(ItemUseManager, TheGourdCollectsATappedPieceAsIfItHadFallenIn) {
    struct Case {
        const char* piece;
        int coins;  ///< paid at the front drop's rate
    };
    const Case cases[] = {{"Coin5", 5}, {"Coin100", 0}, {"Coin", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        ItemTable table;
        ASSERT_TRUE(table.use("hyotan"));
        table.untilEffect();
        ASSERT_TRUE(table.iu->ht->isHyotan);
        // A piece lying still at the front of the table, in full view.
        engine::GameObject& piece = table.t.spawn(c.piece, {0, -5.3f, 2.0f});
        auto* rb = piece.getComponent<engine::Rigidbody>();
        // Kinematic, so that gravity and the other pieces can't move it away from the point that
        // is tapped.
        rb->setIsKinematic(true);
        table.t.game.step();
        const int won = table.slot().benefit;
        const engine::Camera* cam = engine::Camera::main(table.t.engine());
        // The tap is given in screen pixels, so the piece's position is projected through the main
        // camera first.
        const engine::Vec3 at = cam->worldToScreenPoint(piece.transform().position(), table.t.engine().screenWidth(),
                                                        table.t.engine().screenHeight());
        table.t.game.tap({at.x, at.y});
        table.seconds(0.4);
        // A lower bound, because the table keeps running during the wait and other pieces may pay
        // in as well. Coin100 expects 0 because the gourd leaves it alone: nothing is picked and
        // the piece stays on the table.
        EXPECT_GE(table.slot().benefit - won, c.coins);
        if (c.coins > 0) {
            EXPECT_EQ(table.iu->ht->picked, 1);
            EXPECT_FALSE(piece.activeInHierarchy()) << "handed to the collector";
        } else {
            EXPECT_EQ(table.iu->ht->picked, 0);
            EXPECT_TRUE(piece.activeInHierarchy());
        }
    }
}

}  // namespace

namespace {

// A manager missing a reference (the slot, the throw picture or its group,
// a lucky-bag star, the badge template...) names it once at start and turns
// off; a press of the use button is then refused with a report, and the item
// is kept. Closing the list still lets the game run again.
TEST(ItemUseManager, AMissingReferenceIsNamedOnceAndTheUseIsRefused) {
    struct Case {
        const char* named;
        void (*unset)(ItemUseManager&);
    };
    // One case assigns an object that has no CanvasGroup instead of null, so a reference that is
    // set but lacks its component has to be reported too.
    const Case cases[] = {
        {"ItemUseManager: sc", [](ItemUseManager& iu) { iu.sc = nullptr; }},
        {"ItemUseManager: itemImage", [](ItemUseManager& iu) { iu.itemImage = nullptr; }},
        {"throwItemCanvasGroup has no CanvasGroup", [](ItemUseManager& iu) { iu.throwItemCanvasGroup = iu.emitter; }},
        {"ItemUseManager: nekoAni", [](ItemUseManager& iu) { iu.nekoAni = nullptr; }},
        {"ItemUseManager: pe", [](ItemUseManager& iu) { iu.pe = nullptr; }},
        {"ItemUseManager: spawnPool", [](ItemUseManager& iu) { iu.spawnPool = nullptr; }},
        {"ItemUseManager: stars", [](ItemUseManager& iu) { iu.stars[2] = nullptr; }},
        {"ItemUseManager: itemNowWorkPref", [](ItemUseManager& iu) { iu.itemNowWorkPref = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        ItemTable::reset();
        table_test::TableTestScene t;
        // Builds the scene without starting it, which leaves room to unset the reference before
        // the first step runs the manager's start check.
        t.build();
        auto* iu = t.find<ItemUseManager>();
        c.unset(*iu);
        testing_support::CheckReports reports;
        t.game.step();
        ASSERT_EQ(reports.count(), 1);
        EXPECT_EQ(reports.naming(c.named), 1) << reports.lines().front();
        EXPECT_FALSE(iu->enabled());
        const miru::Item& onigiri = *t.find<miru::ItemManager>()->GetItemByCodeName("onigiri");
        t.status().itemNum["onigiri"] = 1;
        ItemUseManager::nowSelectedItem = &onigiri;
        iu->OnUseButton();
        EXPECT_EQ(reports.count(), 2);
        EXPECT_EQ(t.status().itemNum["onigiri"], 1);
        EXPECT_FALSE(t.slot->nowItemUsing);
        // Stands in for the pause of an open list. The return button has to restore the scale and
        // clear the selection even though the manager is disabled.
        t.engine().time().timeScale = 0;
        iu->OnClickReturnButton();
        EXPECT_EQ(t.engine().time().timeScale, 1);
        EXPECT_EQ(ItemUseManager::nowSelectedItem, nullptr);
        ItemTable::reset();
    }
}

// A badge template without its count text cannot count a timed effect down:
// the badge is reported once naming it and ends at once, so the slot the
// item holds is freed instead of waiting for a count that never comes.
TEST(ItemUseManager, ABadgeWithoutItsCountIsNamedAndFreesTheSlot) {
    ItemTable table;
    // The badge finds its count text by object name, so renaming the child makes the lookup fail
    // while the template itself remains.
    table.iu->itemNowWorkPref->find(miru::SpecialItemEffect::durationTextName)->setName("Count");
    testing_support::CheckReports reports;
    ASSERT_TRUE(table.use("harmonica"));
    table.untilEffect();
    EXPECT_EQ(reports.naming(": durationText: the effect of harmonica ends at once"), 1);
    EXPECT_EQ(reports.count(), 1);
    // Harmonica normally holds the slot for 20 seconds; here it is free as soon as the effect
    // would have begun.
    EXPECT_FALSE(table.slot().nowItemUsing);
    table.seconds(1.0);
    EXPECT_EQ(table.badges(), 0);
}


// A manager without its badge holder still runs a timed effect, and reports
// the missing holder once, naming it, in place of a warning.
TEST(ItemUseManager, AMissingBadgeHolderIsNamedAndTheEffectRunsWithoutABadge) {
    ItemTable table;
    // Unset after the scene has started, so the manager has already passed its start check and
    // stays enabled; the gap is met when the badge is due.
    table.iu->itemNowWorkPanel = nullptr;
    testing_support::CheckReports reports;
    ASSERT_TRUE(table.use("harmonica"));
    table.untilEffect();
    EXPECT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.naming("itemNowWorkPanel"), 1) << (reports.count() ? reports.lines().front() : "");
    // The effect has just begun its 20 seconds, so the slot must still be held although no badge
    // shows the time.
    EXPECT_TRUE(table.slot().nowItemUsing);
}

}  // namespace
