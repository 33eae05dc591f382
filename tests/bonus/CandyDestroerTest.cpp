/*
 * Checks what happens when a piece falls into one of the table's collectors: coins, stones and
 * items credited, the pop-up, the slot's spin or stock, Miru's reactions and the piece's return to
 * the pool. Most tests open a fresh TableTestScene, set the state they need, spawn a piece, drop
 * it into a named collector and compare the status, the slot and the collector's own tally. State
 * is set after open() and before the drop, since the collector acts on what it finds at that
 * moment. Where animations matter, the collector's nekoAniMa is pointed at t.neko, which records
 * the calls by name. The capsule level tables and the costume's bonus are checked directly,
 * without a scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "bonus/CapsuleParameter.h"
#include "companion/PlayMiruTalk.h"
#include "items/Inventory.h"
#include "platform/physics/BoxCollider.h"
#include "items/ItemCatalogue.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/table/TableTestScene.h"

namespace {

using State = miru::SlotController::State;
using table_test::TableTestScene;

// The pop-up's colour follows the coin's tag, not the amount paid: at the high rate a 1-coin pays
// 10 and stays white, while a 10-coin is red at either rate.
constexpr engine::Color kRed{0.95f, 0.07f, 0.2f, 1.0f};
constexpr engine::Color kYellow{1.0f, 0.99f, 0.0f, 1.0f};
constexpr engine::Color kWhite{1, 1, 1, 1};

// Sums the counts instead of the entries, so a second copy of an item already held still raises
// the result by one.
int itemsHeld(const miru::Status& s) {
    int n = 0;
    for (const auto& [code, count] : s.itemNum) n += count;
    return n;
}

// The one pop-up on screen, if any.
engine::Text* popup(TableTestScene& t) {
    // Pop-ups that are switched off remain as children, so only active ones count. With several
    // active the last child wins, and null means none is showing.
    engine::Text* found = nullptr;
    for (const auto& c : t.scene->findIncludingInactive("CoinGetParent")->children())
        if (c->activeSelf()) found = c->getComponent<engine::Text>();
    return found;
}

TEST(CandyDestroer, PaysEachPieceByItsTagAndTheCollectorsReward) {
    struct Case {
        const char* name;
        bool high;
        const char* collector;
        int reward;  // -1: the scene's own
        const char* piece;
        int coins, stones, items;
        bool popup;
        engine::Color color;
    };
    // A paying collector credits the coin's value times its reward. The high-rate scene's reward
    // is 10, so a 5-coin pays 50; with the reward forced to 1 in that same scene, a 20-coin pays
    // just 20. Gutters credit nothing, whatever the piece.
    const Case cases[] = {
        {"a 1-coin at the front", false, "FrontDrop", -1, "Coin", 1, 0, 0, true, kWhite},
        {"a 2-coin at the front", false, "FrontDrop", -1, "Coin2", 2, 0, 0, true, kWhite},
        {"a 5-coin is five times the rate", false, "FrontDrop", -1, "Coin5", 5, 0, 0, true, kYellow},
        {"a 10-coin is ten times the rate", false, "FrontDrop", -1, "Coin10", 10, 0, 0, true, kRed},
        {"a 100-coin", false, "FrontDrop", -1, "Coin100", 100, 0, 0, true, kRed},
        {"the offering box pays like the front", false, "Saisenbako", -1, "Coin2", 2, 0, 0, true, kWhite},
        {"a gutter loses the coin", false, "LeftGutter", -1, "Coin5", 0, 0, 0, false, kWhite},
        {"the slot pocket pays like the front", false, "SlotPocket", -1, "Coin2", 2, 0, 0, true, kWhite},
        {"high rate: the slot pocket pays the rate", true, "SlotPocket", -1, "Coin", 10, 0, 0, true, kWhite},
        {"a stone in the slot pocket", false, "SlotPocket", -1, "Stone", 0, 1, 0, false, kWhite},
        {"a capsule in the slot pocket", false, "SlotPocket", -1, "Capsule", 0, 0, 1, false, kWhite},
        {"high rate: a 1-coin pays the rate", true, "FrontDrop", -1, "Coin", 10, 0, 0, true, kWhite},
        {"high rate: a 5-coin", true, "FrontDrop", -1, "Coin5", 50, 0, 0, true, kYellow},
        {"high rate: a 10-coin", true, "FrontDrop", -1, "Coin10", 100, 0, 0, true, kRed},
        {"high rate, reward 1: a 20-coin", true, "FrontDrop", 1, "Coin20", 20, 0, 0, true, kWhite},
        {"high rate, reward 1: a 50-coin", true, "FrontDrop", 1, "Coin50", 50, 0, 0, true, kYellow},
        {"high rate, reward 1: a 100-coin", true, "FrontDrop", 1, "Coin100", 100, 0, 0, true, kRed},
        {"a stone at the front", false, "FrontDrop", -1, "Stone", 0, 1, 0, false, kWhite},
        {"a stone in a gutter", false, "RightGutter", -1, "Stone", 0, 0, 0, false, kWhite},
        {"a capsule at the front", false, "FrontDrop", -1, "Capsule", 0, 0, 1, false, kWhite},
        {"a capsule in a gutter", false, "LeftGutter", -1, "Capsule", 0, 0, 0, false, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableTestScene t(c.high);
        t.open();
        miru::CandyDestroer& into = t.collector(c.collector);
        // Overrides the reward after open(), when the collector exists, and only for cases that
        // ask for it; -1 leaves the scene's rate in force.
        if (c.reward >= 0) into.reward = c.reward;
        t.status().coinCount = 500;
        const int stones = t.status().stoneCount, items = itemsHeld(t.status());
        // Taken before the spawn, so the same number after the drop shows that the piece has left
        // the table.
        const size_t onTable = t.spawned();
        engine::GameObject& piece = t.spawn(c.piece);
        ASSERT_EQ(t.spawned(), onTable + 1);

        t.drop(piece, into);

        EXPECT_EQ(t.status().coinCount, 500 + c.coins);
        EXPECT_EQ(t.slot->benefit, c.coins);
        EXPECT_EQ(t.status().stoneCount, stones + c.stones);
        EXPECT_EQ(itemsHeld(t.status()), items + c.items);
        EXPECT_EQ(t.spawned(), onTable) << "the piece went back to the pool";
        const miru::CandyDestroer::Collected& took = into.collected();
        // The tally counts the piece even when a gutter pays nothing for it; coinsPaid holds the
        // amount separately, so a 5-coin lost in a gutter gives coins 1 and coinsPaid 0.
        EXPECT_EQ(took.coins + took.stones + took.capsules, 1) << "counted once, by its kind";
        EXPECT_EQ(took.stones, c.piece == std::string("Stone") ? 1 : 0);
        EXPECT_EQ(took.coinsPaid, c.coins);
        EXPECT_FALSE(piece.activeSelf());
        engine::Text* shown = popup(t);
        ASSERT_EQ(shown != nullptr, c.popup);
        if (shown) {
            EXPECT_EQ(shown->text(), "+" + std::to_string(c.coins));
            EXPECT_EQ(shown->color, c.color);
        }
    }
}

TEST(CandyDestroer, CoinValuesByTag) {
    struct Case {
        const char* tag;
        int value;
    };
    // Tags without a listed value, such as GoldCoin and Coin7, fall back to 1, so the digits in a
    // tag are not simply read as a number. Stones, capsules, red balls and free coins are worth 0.
    const Case cases[] = {{"Coin", 1},     {"Coin2", 2},     {"Coin5", 5},  {"Coin10", 10}, {"Coin20", 20},
                          {"Coin50", 50},  {"Coin100", 100}, {"GoldCoin", 1}, {"Coin7", 1},  {"Stone", 0},
                          {"Capsule", 0},  {"LuckyBall", 0}, {miru::CandyDestroer::freeCoinTag, 0}};
    for (const Case& c : cases) EXPECT_EQ(miru::CandyDestroer::CoinValue(c.tag), c.value) << c.tag;
}

TEST(CandyDestroer, APopUpRisesFliesToTheCounterAndGoesBack) {
    TableTestScene t;
    t.open();
    t.drop(t.spawn("Coin"), t.collector("FrontDrop"));
    engine::Text* shown = popup(t);
    ASSERT_NE(shown, nullptr);
    engine::Transform& p = shown->gameObject().transform();
    EXPECT_FLOAT_EQ(p.localPosition().y, miru::CandyDestroer::popupStartY);
    EXPECT_EQ(p.localScale(), (engine::Vec3{1.5f, 1.5f, 1}));
    t.game.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(p.localPosition().y, miru::CandyDestroer::popupTopY);
    // The clock stands at 2.4 s here, just before the end, when the text must still exist but be
    // mostly faded. The next 0.2 s carries it to 2.6 s, past the 2.5 s lifetime.
    t.game.stepSeconds(1.4);
    EXPECT_LT(shown->color.a, 0.5f) << "faded on its way to the coin counter";
    t.game.stepSeconds(0.2);
    EXPECT_EQ(popup(t), nullptr) << "gone 2.5 s after it appeared";
}

TEST(CandyDestroer, SmallCreditsMakeMiruSmileWhenSheIsNotTalking) {
    TableTestScene t;
    t.open();
    t.find<miru::PlayMiruTalk>()->elapsedTime = 0;  // her opening line is down
    miru::CandyDestroer& front = t.collector("FrontDrop");
    front.nekoAniMa = t.neko;
    t.drop(t.spawn("Coin5"), front);
    EXPECT_EQ(t.neko->count("Egao"), 1);
    // Counts add up over the test, so staying at 1 means that this drop added no smile.
    t.drop(t.spawn("Coin100"), front);
    EXPECT_EQ(t.neko->count("Egao"), 1) << "100 coins is more than a small credit";
    // A value above zero means she is talking. The coin dropped next is a small credit, so only
    // the line in progress can hold back the smile.
    t.find<miru::PlayMiruTalk>()->elapsedTime = 2;  // a line is showing
    t.drop(t.spawn("Coin"), front);
    EXPECT_EQ(t.neko->count("Egao"), 1);
}

// The sim's fill: a free coin leaves the table like a coin and pays nothing,
// wherever it falls; in the idle slot's pocket it starts no spin.
TEST(CandyDestroer, AFreeCoinGoesBackToThePoolAndPaysNothing) {
    for (const char* collector : {"FrontDrop", "Saisenbako", "SlotPocket", "LeftGutter"}) {
        SCOPED_TRACE(collector);
        TableTestScene t;
        t.open();
        miru::CandyDestroer& into = t.collector(collector);
        into.nekoAniMa = t.neko;
        t.status().coinCount = 500;
        const size_t onTable = t.spawned();
        engine::GameObject& piece = t.spawn("Coin");
        // The piece is an ordinary pooled coin and only its tag makes it free, so the tag must be
        // changed before the drop.
        piece.setTag(miru::CandyDestroer::freeCoinTag);

        t.drop(piece, into);

        EXPECT_EQ(t.spawned(), onTable);
        EXPECT_EQ(t.status().coinCount, 500);
        EXPECT_EQ(t.slot->benefit, 0);
        // Matters most for the slot pocket, where a paying coin would start a spin from this
        // state.
        EXPECT_EQ(t.slot->state, State::Start);
        EXPECT_EQ(t.slot->stock, 0);
        EXPECT_EQ(into.collected().freeCoins, 1);
        EXPECT_EQ(into.collected().coins, 0);
        EXPECT_EQ(popup(t), nullptr);
        piece.setTag("Coin");  // the pool's copy stays a coin for whoever takes it next
    }
}

TEST(CandyDestroer, TheSlotPocketStartsASpinOrAddsStock) {
    struct Case {
        State state;
        int stock;
        int stockAfter;
        bool announced;  // the entry effect, Miru's cheer and the sound
    };
    // From Start or Stay the coin starts a spin and the stock stays at 0. In the other states it
    // adds one, from 3 to 4, but during a reach or a win's wait it does so without the effect and
    // the cheer. The stock stops at 10: from 9 it reaches 10, and from 10 it stays there, though
    // the coin is still announced.
    const Case cases[] = {
        {State::Start, 0, 0, true},        {State::Stay, 0, 0, true},
        {State::Playing, 3, 4, true},      {State::Wait, 3, 4, true},
        {State::PlayingReach, 3, 4, false}, {State::Atari_Wait, 3, 4, false},
        {State::Playing, 9, 10, true},     {State::Playing, 10, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        SCOPED_TRACE(c.stock);
        TableTestScene t;
        t.open();
        miru::CandyDestroer& pocket = t.collector("SlotPocket");
        pocket.nekoAniMa = t.neko;
        t.slot->state = c.state;
        t.slot->stock = c.stock;
        // Counted before the drop, because the entry effect shows only as a rise in the number of
        // particles.
        const size_t sparks = pocket.effect->particleCount();
        t.drop(t.spawn("Coin"), pocket);
        EXPECT_EQ(t.slot->stock, c.stockAfter);
        EXPECT_EQ(t.neko->count("Dondon"), c.announced ? 1 : 0);
        EXPECT_EQ(pocket.effect->particleCount() > sparks, c.announced);
    }
}

TEST(CandyDestroer, TheBigWinModeCountsItsTotalAndFreezesTheStock) {
    TableTestScene t;
    t.open();
    t.slot->isOoAtari = true;
    t.slot->state = State::Playing;
    t.slot->stock = 4;
    t.drop(t.spawn("Coin5"), t.collector("FrontDrop"));
    t.drop(t.spawn("Coin2"), t.collector("FrontDrop"));
    // Both credits add to the running total, 5 + 2 = 7, and the on-screen text shows the sum and
    // not the last credit.
    EXPECT_EQ(t.slot->atariTotalCount, 7);
    EXPECT_EQ(t.scene->findIncludingInactive("AtariNowTotalCount")->getComponent<engine::Text>()->text(), "+7");
    t.drop(t.spawn("Coin"), t.collector("SlotPocket"));
    EXPECT_EQ(t.slot->stock, 4) << "the slot pocket adds no stock in the big-win mode";
}

TEST(CandyDestroer, MiruIsAnnoyedNowAndThenAtACoinLostWhileTheSlotWaits) {
    TableTestScene t;
    t.open();
    miru::CandyDestroer& gutter = t.collector("LeftGutter");
    gutter.nekoAniMa = t.neko;
    t.slot->state = State::Stay;
    for (int i = 0; i < 200; ++i) t.drop(t.spawn("Coin"), gutter);
    // The reaction is random, so a range is checked. An even chance gives about 100 of 200 with a
    // standard deviation near 7, which puts both bounds about four deviations away.
    EXPECT_GT(t.neko->count("OkoriEgao"), 70);
    EXPECT_LT(t.neko->count("OkoriEgao"), 130);
    // Forgets the reactions recorded so far, so that the zero below covers only the coins lost
    // while the slot is playing.
    t.neko->calls.clear();
    t.slot->state = State::Playing;
    for (int i = 0; i < 50; ++i) t.drop(t.spawn("Coin"), gutter);
    EXPECT_EQ(t.neko->count("OkoriEgao"), 0);
}

TEST(CandyDestroer, NothingIsPaidDuringTheLuckyChance) {
    TableTestScene t;
    t.open();
    t.status().coinCount = 50;
    // The lucky chance's state is a static of its class, so it is set there and not through the
    // scene.
    miru::LuckyChance::ls = miru::LuckyChance::LuckyState::PLAY;
    const size_t onTable = t.spawned();
    t.drop(t.spawn("Coin5"), t.collector("FrontDrop"));
    t.drop(t.spawn("Stone"), t.collector("FrontDrop"));
    t.drop(t.spawn("Capsule"), t.collector("FrontDrop"));
    EXPECT_EQ(t.status().coinCount, 50);
    EXPECT_EQ(t.status().stoneCount, 10);
    EXPECT_EQ(t.slot->benefit, 0);
    EXPECT_EQ(t.spawned(), onTable) << "all back in the pool";
    EXPECT_EQ(t.engine().time().timeScale, 1.0f) << "no item panel";
}

TEST(CandyDestroer, ACapsuleStopsTheGameUnderTheItemPanelUntilItsAnimationEnds) {
    TableTestScene t;
    t.open();
    t.drop(t.spawn("Capsule"), t.collector("FrontDrop"));
    EXPECT_EQ(t.engine().time().timeScale, 0.0f);
    engine::GameObject* panel = t.scene->findIncludingInactive("GrayPanel");
    EXPECT_TRUE(panel->activeSelf());
    engine::Text* name = t.scene->findIncludingInactive("ItemText")->getComponent<engine::Text>();
    EXPECT_FALSE(name->text().empty());
    EXPECT_EQ(name->color, kWhite);
    // Remembered while the game is stopped; an unchanged count after 1.5 s proves that physics
    // took no step, not merely that nothing visibly moved.
    const double physics = static_cast<double>(t.engine().time().physicsStepCount);

    t.game.stepSeconds(1.5);
    EXPECT_EQ(t.engine().time().timeScale, 0.0f);
    EXPECT_EQ(static_cast<double>(t.engine().time().physicsStepCount), physics) << "the table stands still";
    // 2.2 s in all since the capsule fell. The panel's animation gets to its end while the time
    // scale is 0, so it cannot depend on scaled game time.
    t.game.stepSeconds(0.7);
    EXPECT_EQ(t.engine().time().timeScale, 1.0f) << "the panel's animation has ended";
    EXPECT_FALSE(panel->activeSelf());
    // The item's name is hidden by its alpha, separately from the panel being switched off.
    EXPECT_EQ(name->color.a, 0.0f);
}

TEST(CandyDestroer, ASuperRareCapsuleGivesAnItemOfLevelThreeOrFour) {
    TableTestScene t;
    t.open();
    const miru::ItemCatalogue catalogue =
        miru::ItemCatalogue::load(engine::DataLoader(engine::DataLoader::findRoot()));
    miru::CandyDestroer& front = t.collector("FrontDrop");
    const int itemsBefore = itemsHeld(t.status());
    for (int i = 0; i < 40; ++i) {
        // A copy of the whole status, needed to tell which item this capsule gave: the loop below
        // skips each code whose count has not changed and checks the level of the one that has.
        miru::Status before = t.status();
        t.drop(t.spawn("CapsuleSuperRare"), front);
        for (const auto& [code, count] : t.status().itemNum) {
            if (count == miru::Inventory::Count(before.itemNum, code)) continue;
            ASSERT_NE(catalogue.find(code), nullptr);
            EXPECT_GE(catalogue.find(code)->level, 3) << code;
        }
    }
    // Duplicates count as well, so 40 capsules must add exactly 40 items, however often the same
    // code was drawn.
    EXPECT_EQ(itemsHeld(t.status()), itemsBefore + 40);
}

TEST(CandyDestroer, ALostCapsuleMakesMiruComplain) {
    TableTestScene t;
    t.open();
    miru::CandyDestroer& gutter = t.collector("RightGutter");
    gutter.nekoAniMa = t.neko;
    t.drop(t.spawn("Capsule"), gutter);
    // Compares the whole list of calls, so any further animation besides the complaint would fail
    // too.
    EXPECT_EQ(t.neko->calls, std::vector<std::string>{"Mottainai"});
    EXPECT_EQ(t.engine().time().timeScale, 1.0f);
}

TEST(CandyDestroer, RedBallsAreTakenAndChallengeBallsDestroyed) {
    struct Case {
        const char* tag;
        bool luckyChance;
    };
    const Case cases[] = {{"LuckyBall", false}, {"LuckyBall", true}, {"ChallengeBall", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        TableTestScene t;
        t.open();
        if (c.luckyChance) miru::LuckyChance::ls = miru::LuckyChance::LuckyState::SHUFFLE;
        // Built by hand and not taken from the pool, so it needs its own tag and collider, and it
        // ends up destroyed where a pooled piece would be returned.
        engine::GameObject& ball = t.scene->createObject("Ball");
        ball.setTag(c.tag);
        ball.addComponent<engine::BoxCollider>();
        t.drop(ball, t.collector("FrontDrop"));
        EXPECT_TRUE(ball.destroyPending());
        EXPECT_EQ(t.status().coinCount, 100);
    }
}

TEST(CapsuleParameter, LevelByRarityAndRoll) {
    using T = miru::CapsuleParameter::CupsuleType;
    struct Case {
        T type;
        int roll;
        int level;
    };
    // The rolls sit on both sides of each step: a normal capsule gives level 1 at 49 and 2 at 50,
    // 2 at 87 and 3 at 88, 3 at 96 and 4 at 97. A better rarity lowers the steps, so roll 88 is
    // level 3 for a normal capsule but 4 for a rare one.
    const Case cases[] = {
        {T::NORMAL, 0, 1},       {T::NORMAL, 49, 1},      {T::NORMAL, 50, 2},   {T::NORMAL, 87, 2},
        {T::NORMAL, 88, 3},      {T::NORMAL, 96, 3},      {T::NORMAL, 97, 4},   {T::NORMAL, 100, 4},
        {T::RARE, 19, 1},        {T::RARE, 20, 2},        {T::RARE, 59, 2},     {T::RARE, 60, 3},
        {T::RARE, 87, 3},        {T::RARE, 88, 4},        {T::SUPER_RARE, 0, 3}, {T::SUPER_RARE, 79, 3},
        {T::SUPER_RARE, 80, 4},  {T::SUPER_RARE, 100, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(miru::CapsuleParameter::LevelFor(c.type, c.roll), c.level)
            << static_cast<int>(c.type) << " roll " << c.roll;
    // Goes through every roll below levelRollEnd, because the table above samples only a few and a
    // super-rare capsule must never fall below level 3.
    for (int e = 0; e < miru::CapsuleParameter::levelRollEnd; ++e)
        EXPECT_GE(miru::CapsuleParameter::LevelFor(T::SUPER_RARE, e), 3);
}

TEST(CapsuleParameter, TheBasutetoCostumeRaisesLevelOneHalfTheTime) {
    int raised = 0;
    // Each roll from 0 to 9 is tried once, so the five raises are an exact count and not a chance
    // result.
    for (int roll = 0; roll < 10; ++roll) raised += miru::CandyDestroer::CostumeLevel(1, true, roll) == 2;
    EXPECT_EQ(raised, 5);
    EXPECT_EQ(miru::CandyDestroer::CostumeLevel(1, false, 0), 1);
    // Only level 1 is shown to be raised; a level 3 item keeps its level even with the costume on.
    EXPECT_EQ(miru::CandyDestroer::CostumeLevel(3, true, 0), 3);
}

// What Miru says about a piece a collector takes while she is free to talk.
TEST(CandyDestroer, EachCollectedPieceGetsItsLine) {
    using Talk = miru::PlayMiruTalk::TalkIndex;
    using Rarity = miru::CapsuleParameter::CupsuleType;
    struct Case {
        const char* name;
        const char* collector;
        const char* piece;
        Rarity rarity;
        Talk line;
        // When set, line is ignored and the test expects silence; the Talk value in such a row is
        // only a filler.
        bool saysNothing;
    };
    const Case cases[] = {
        {"a small credit", "FrontDrop", "Coin", Rarity::NORMAL, Talk::CoinGet, false},
        {"a credit of 100 is no small one", "FrontDrop", "Coin100", Rarity::NORMAL, Talk::CoinGet, true},
        {"a capsule lost in a gutter", "LeftGutter", "Capsule", Rarity::NORMAL, Talk::Anger, false},
        {"a stone", "FrontDrop", "Stone", Rarity::NORMAL, Talk::StoneGet, false},
        {"a super-rare capsule gives a rare item", "FrontDrop", "Capsule", Rarity::SUPER_RARE, Talk::RareItemGet, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableTestScene t;
        t.open();
        t.quiet();
        engine::GameObject& piece = t.spawn(c.piece);
        // Rarity is read from the capsule's own component, so writing it there turns a plain
        // Capsule into a super-rare one. Coins and stones have no such component and are left
        // alone.
        if (auto* p = piece.getComponent<miru::CapsuleParameter>()) p->isRare = c.rarity;
        t.drop(piece, t.collector(c.collector));
        if (c.saysNothing) {
            EXPECT_TRUE(t.saidNothing());
        } else {
            EXPECT_TRUE(t.said(c.line));
        }
    }
    // A normal capsule: the plain line up to level 2 (two stars), the rare one above.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // The second argument changes with each round, from 100 to 111, so that the rounds can
        // draw items of different levels.
        TableTestScene t(false, 100 + static_cast<uint64_t>(i));
        t.open();
        t.quiet();
        miru::CandyDestroer& front = t.collector("FrontDrop");
        t.drop(t.spawn("Capsule"), front);
        int level = 0;
        // The level is read back from the panel: each active star counts as one, and empty entries
        // in the list are skipped. Two stars expect the plain line, three the rare one.
        for (engine::GameObject* star : front.stars) level += star && star->activeSelf();
        EXPECT_TRUE(t.said(level <= 2 ? Talk::ItemGet : Talk::RareItemGet)) << "level " << level;
    }
}

}  // namespace
