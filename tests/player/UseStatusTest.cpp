#include "player/UseStatus.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/PackedDate.h"
#include "tests/player/TableStatusScene.h"

namespace player_test {
namespace {

using miru::Status;
using miru::Trophy;
namespace K = miru::StatusKeys;

// The integer keys that the first save has to create. The HP level is absent because the test
// writes it itself, and kick power and the time stamp have other types and are checked separately.
const char* const kSavedIntKeys[] = {K::roleCount,  K::atariCount, K::playTime,  K::coinCount,  K::stoneCount,
                                     K::kickEnergy, K::bridgeStock, K::pushStock, K::maxCombo,   K::buyCount,
                                     K::miruTouch,  K::playCount,  K::totalStoneCount};

TEST(UseStatus, FirstStartPlaysWithTheDefaultRecordAndTheFirstRefreshWritesEveryKey) {
    TableStatusScene t;
    // An HP level alone does not make a saved record: coins, stones and stocks still come from the
    // defaults, and only HP changes, to 100 + 7.
    t.store().SetInt(K::hpLevel, 7);
    t.open();

    const Status& d = Status::defaults();
    const Status& s = t.status();
    EXPECT_EQ(d.coinCount, 100);  // a new player can play at once
    EXPECT_EQ(d.stoneCount, 10);
    EXPECT_EQ(s.coinCount, d.coinCount);
    EXPECT_EQ(s.stoneCount, d.stoneCount);
    EXPECT_EQ(s.kickEnergy, d.kickEnergy);
    EXPECT_FLOAT_EQ(s.kickPower, d.kickPower);
    EXPECT_EQ(s.bridgeStock, d.bridgeStock);
    EXPECT_EQ(s.playCount, d.playCount);
    EXPECT_EQ(s.HP, d.HP + 7);
    EXPECT_TRUE(s.itemNum.empty());

    for (const char* key : kSavedIntKeys) EXPECT_TRUE(t.store().HasKey(key)) << key;
    EXPECT_TRUE(t.store().HasKey(K::kickPower));
    EXPECT_EQ(t.store().GetInt(K::coinCount), 100);
    // The stamp is parsed before the comparison, so the test depends on the moment saved and not
    // on how the text is laid out.
    EXPECT_EQ(engine::PackedDate::fromText(t.store().GetString(K::nowTime)), t.game.engine().device().now());
}

TEST(UseStatus, LoadReadsTheSavedRecordWithAbsentKeysAsZeroAndNeverHP) {
    TableStatusScene t;
    t.store().SetInt(K::coinCount, 321);
    t.store().SetInt(K::stoneCount, 4);
    t.store().SetInt("HP", 3);  // not a status key: HP starts full on every visit
    const engine::DateTime away = engine::DateTime::fromCivil(2026, 3, 30, 8, 15, 0);
    t.store().SetString(K::nowTime, engine::PackedDate::toText(away));
    // One more frame would save the record and replace the stamp `away` with the current time.
    t.game.load("GameMain");  // Awake only: before the bar's first save

    const Status& s = t.status();
    EXPECT_EQ(s.coinCount, 321);
    EXPECT_EQ(s.stoneCount, 4);
    EXPECT_EQ(s.HP, 100);
    EXPECT_EQ(s.playCount, 0);
    EXPECT_EQ(s.bridgeStock, 0);
    // The default record has 100 kick energy. Once a saved record exists, an absent key reads as 0
    // and does not fall back to that default.
    EXPECT_EQ(s.kickEnergy, 0);
    EXPECT_FLOAT_EQ(s.kickPower, 0.0f);
    EXPECT_EQ(s.nowTime, away);
}

TEST(UseStatus, AMissingStampBecomesTheCurrentTime) {
    TableStatusScene t;
    t.store().SetInt(K::coinCount, 5);
    // Loading without a frame shows that the load itself supplies the time, not the first save.
    t.game.load("GameMain");
    EXPECT_EQ(t.status().nowTime, t.game.engine().device().now());
}

// A code is in the map after the load if it has a stored key or was already held in memory. The
// count comes from the store either way, so a held 9 becomes 2 with a stored 2, and 0 with no key
// at all.
TEST(UseStatus, ItemPresenceRuleOnLoad) {
    struct Case {
        const char* name;
        bool heldBefore;     // the code is in the in-memory map when the table opens
        int stored;          // -1: no key
        bool presentAfter;
        int countAfter;
    };
    const Case cases[] = {
        {"stored count, not held", false, 3, true, 3},
        {"stored 0 counts as collected", false, 0, true, 0},
        {"never stored stays absent", false, -1, false, 0},
        {"held, stored count replaces it", true, 2, true, 2},
        {"held, no key reads 0", true, -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableStatusScene t;
        // This must follow the construction of the scene object, whose constructor resets the
        // record, and precede open(), which loads into it.
        if (c.heldBefore) t.status().itemNum["daruma"] = 9;
        if (c.stored >= 0) t.store().SetInt("daruma", c.stored);
        // Makes the store a saved record, so that the load reads it instead of starting a new
        // player.
        t.store().SetInt(K::coinCount, 100);
        t.open();
        const auto it = t.status().itemNum.find("daruma");
        // ASSERT_EQ leaves the test on a mismatch, so the iterator is not dereferenced below when
        // the entry is missing.
        ASSERT_EQ(it != t.status().itemNum.end(), c.presentAfter);
        if (c.presentAfter) {
            EXPECT_EQ(it->second, c.countAfter);
        }
    }
}

// Holding a mikoshi raises the base kick power from 1.0 to 1.5. The load lifts the saved 1.0 to
// that base, a gain of 0.7 makes 2.2, and a reset returns to 1.5 instead of 1.0.
TEST(UseStatus, MikoshiSetsTheBaseKickPower) {
    TableStatusScene t;
    t.store().SetInt(K::coinCount, 100);
    t.store().SetFloat(K::kickPower, 1.0f);
    t.store().SetInt("mikoshi", 1);
    t.open();
    EXPECT_FLOAT_EQ(t.status().kickPower, 1.5f);

    t.use->KickPowerChange(0.7f, false);
    EXPECT_FLOAT_EQ(t.status().kickPower, 2.2f);
    t.use->KickPowerChange(0, true);
    EXPECT_FLOAT_EQ(t.status().kickPower, 1.5f);

    // For this rule an entry with count 0 is not held, although the item map still contains it.
    // The next reset therefore falls to 1.0.
    t.status().itemNum["mikoshi"] = 0;
    t.use->KickPowerChange(0, true);
    EXPECT_FLOAT_EQ(t.status().kickPower, 1.0f);
    EXPECT_FLOAT_EQ(t.store().GetFloat(K::kickPower), 1.0f);
}

// The mikoshi base is a lower bound at load, not a bonus: a saved 2.0 neither drops to 1.5 nor
// grows to 2.5.
TEST(UseStatus, MikoshiLeavesAStrongerSavedKickPower) {
    TableStatusScene t;
    t.store().SetInt(K::coinCount, 100);
    t.store().SetFloat(K::kickPower, 2.0f);
    t.store().SetInt("mikoshi", 1);
    t.open();
    EXPECT_FLOAT_EQ(t.status().kickPower, 2.0f);
}

TEST(UseStatus, KickPowerResetJudgesTheTrophyOnThePowerOfTheKick) {
    TableStatusScene t;
    t.open();
    t.use->KickPowerChange(1.5f, false);
    // Drops what was recorded so far, leaving only the check made by the reset.
    t.trophies->checks.clear();
    t.use->KickPowerChange(0, true);
    ASSERT_EQ(t.trophies->checks.size(), 1u);
    EXPECT_EQ(t.trophies->checks[0].kind, Trophy::KindOfValue::KickPower);
    // The recorder copies the power at the moment of the check, 1.0 + 1.5 = 2.5. If the reset
    // lowered the power before asking for the trophy, this would read 1.0.
    EXPECT_FLOAT_EQ(t.trophies->checks[0].kickPower, 2.5f);
    EXPECT_FLOAT_EQ(t.status().kickPower, 1.0f);
}

// The sweat follows the crossing of 50, not the amount. It starts when coins go from 50 or more to
// below 50 (52 - 3 = 49) and stops when they come back to 50 or more (49 + 1 = 50). A change that
// stays on one side, such as 60 - 5 or 49 - 1, asks for nothing.
TEST(UseStatus, CoinChangeSweatsAroundFiftyCoins) {
    struct Case {
        int before, add;
        std::vector<std::string> reactions;
    };
    const Case cases[] = {
        {52, -3, {"AseStart"}}, {49, 1, {"AseStop"}}, {60, -5, {}},   {50, -1, {"AseStart"}},
        {49, -1, {}},           {10, 100, {"AseStop"}}, {50, 0, {}}, {120, -100, {"AseStart"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.add));
        TableStatusScene t;
        t.open();
        // Setting the field directly bypasses the reactions, so the recorded calls come from the
        // one CoinChange under test.
        t.status().coinCount = c.before;
        t.use->CoinChange(c.add);
        EXPECT_EQ(t.status().coinCount, c.before + c.add);
        EXPECT_EQ(t.neko->calls, c.reactions);
        EXPECT_EQ(t.store().GetInt(K::coinCount), c.before + c.add);
    }
}

// Landing on exactly 10 asks for Genkai and on exactly 40 for Onakasuita, from above or below.
// AseStop belongs to a rise from 40 or less to more than 40: 38 + 3 and 40 + 1 trigger it, 41 + 5
// does not. A reset from 40 or 0 passes that line as well.
TEST(UseStatus, HPChangeReactsOnlyToTheExactValues) {
    struct Case {
        int before, add;
        bool reset;
        std::vector<std::string> reactions;
    };
    const Case cases[] = {
        {15, -5, false, {"Genkai"}},
        {12, -5, false, {}},  // 10 jumped over
        {38, 3, false, {"AseStop"}},
        {45, -5, false, {"Onakasuita(true)"}},
        {30, 10, false, {"Onakasuita(true)"}},  // reaching 40 from below does not stop the sweat
        {40, 1, false, {"AseStop"}},
        {41, 5, false, {}},
        {5, 5, false, {"Genkai"}},
        {40, 0, true, {"AseStop"}},  // the reset fills HP to 100
        {0, 0, true, {"AseStop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + (c.reset ? " reset" : " + " + std::to_string(c.add)));
        TableStatusScene t;
        t.open();
        t.status().HP = c.before;
        t.use->HPChange(c.add, c.reset);
        EXPECT_EQ(t.status().HP, c.reset ? 100 : c.before + c.add);
        EXPECT_EQ(t.neko->calls, c.reactions);
    }
}

// The level counts towards full HP at load and again at a reset: 100 + 12 = 112, less 50 is 62,
// and the reset returns to 112.
TEST(UseStatus, HPResetAddsTheHPLevel) {
    TableStatusScene t;
    t.store().SetInt(K::hpLevel, 12);
    t.open();
    t.use->HPChange(-50, false);
    EXPECT_EQ(t.status().HP, 62);
    t.use->HPChange(0, true);
    EXPECT_EQ(t.status().HP, 112);
    EXPECT_EQ(t.hpText->text(), "112");
}

// Starting from the default 10 stones, +3 gives 13 and a lifetime total of 3; -5 gives 8 and
// leaves the total at 3. A loss still asks for the stone trophy check.
TEST(UseStatus, StonesLostNeverLowerTheLifetimeTotal) {
    TableStatusScene t;
    t.open();
    t.use->StoneChange(3);
    EXPECT_EQ(t.status().stoneCount, 13);
    EXPECT_EQ(t.status().totalStoneCount, 3);
    t.use->StoneChange(-5);
    EXPECT_EQ(t.status().stoneCount, 8);
    EXPECT_EQ(t.status().totalStoneCount, 3);
    EXPECT_EQ(t.store().GetInt(K::stoneCount), 8);
    EXPECT_EQ(t.store().GetInt(K::totalStoneCount), 3);
    EXPECT_EQ(t.trophies->kinds(), (std::vector{Trophy::KindOfValue::Stone, Trophy::KindOfValue::Stone}));
}

TEST(UseStatus, CoinChangeChecksCoinThenPlayTimeTrophies) {
    TableStatusScene t;
    t.open();
    t.use->CoinChange(5);
    // The list is not cleared after open(), so an exact match also shows that opening the scene
    // asks for no trophy check.
    EXPECT_EQ(t.trophies->kinds(), (std::vector{Trophy::KindOfValue::TotalCoin, Trophy::KindOfValue::PlayTime}));
}

// Each case gets a fresh scene, so its expected value counts from the defaults. A reset ignores
// the amount passed with it: the bridge stock goes 2 + 3 = 5 without one and to 0 with one.
// MaxComboChange differs from the others in taking the new value itself, not an addition.
TEST(UseStatus, CountersAndStocksAddOrResetAndSave) {
    struct Case {
        const char* key;
        std::function<void(miru::UseStatus&)> change;
        int expected;  // from the default record: 0 counters, 100 kick energy, 2 stocks
    };
    const Case cases[] = {
        {K::roleCount, [](miru::UseStatus& u) { u.RoleCountChange(false); u.RoleCountChange(false); }, 2},
        {K::roleCount, [](miru::UseStatus& u) { u.RoleCountChange(false); u.RoleCountChange(true); }, 0},
        {K::atariCount, [](miru::UseStatus& u) { u.AtariCountChange(false); }, 1},
        {K::kickEnergy, [](miru::UseStatus& u) { u.KickEnergyChange(0, true); u.KickEnergyChange(7, false); }, 7},
        {K::bridgeStock, [](miru::UseStatus& u) { u.BridgeStockChange(3, false); }, 5},
        {K::bridgeStock, [](miru::UseStatus& u) { u.BridgeStockChange(3, true); }, 0},
        {K::pushStock, [](miru::UseStatus& u) { u.PushStockChange(-3, false); }, -1},  // no clamping
        {K::maxCombo, [](miru::UseStatus& u) { u.MaxComboChange(250); }, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TableStatusScene t;
        t.open();
        c.change(*t.use);
        // The fallback -999 is no expected value, so a key that was never written cannot pass as a
        // stored 0.
        EXPECT_EQ(t.store().GetInt(c.key, -999), c.expected);
    }
}

// These two methods change the record and ask for their trophies but do not save. The play count
// is 2 in memory while the store keeps the 1 written by the first frame.
TEST(UseStatus, BuyAndPlayCountsWaitForTheNextSave) {
    TableStatusScene t;
    t.open();
    t.trophies->checks.clear();
    t.use->BuyCountChange();
    t.use->PlayCountChange();
    EXPECT_EQ(t.status().buyCount, 1);
    EXPECT_EQ(t.status().playCount, 2);
    EXPECT_EQ(t.store().GetInt(K::buyCount), 0);
    EXPECT_EQ(t.store().GetInt(K::playCount), 1);
    EXPECT_EQ(t.trophies->kinds(), (std::vector{Trophy::KindOfValue::BuyCount, Trophy::KindOfValue::PlayCount}));

    // This change saves the whole record, which carries the two waiting counts into the store.
    t.use->RoleCountChange(false);
    EXPECT_EQ(t.store().GetInt(K::buyCount), 1);
    EXPECT_EQ(t.store().GetInt(K::playCount), 2);
}

TEST(UseStatus, ASavedRecordLoadsBackOnTheNextVisitWithFullHP) {
    TableStatusScene first;
    first.open();
    first.use->CoinChange(250);
    first.use->StoneChange(4);
    first.use->HPChange(-30, false);
    first.use->KickPowerChange(0.3f, false);
    first.use->MaxComboChange(77);
    // The item goes into the record directly; the following RoleCountChange is what stores it.
    first.status().itemNum["koban"] = 2;
    first.use->RoleCountChange(false);
    // This has to be a copy. Both scenes share one record, and constructing `second` resets it, so
    // a reference would end up comparing the new record with itself.
    const Status saved = first.status();

    // The same store, a new visit: the record in memory is reset and reloaded.
    TableStatusScene second;
    // Each entry is copied through the setter of its own type, because std::get throws when the
    // variant holds another type.
    for (const engine::PrefEntry& e : first.store().entries()) {
        if (e.type() == engine::PrefType::Int) second.store().SetInt(e.key, std::get<int32_t>(e.value));
        if (e.type() == engine::PrefType::Float) second.store().SetFloat(e.key, std::get<float>(e.value));
        if (e.type() == engine::PrefType::String) second.store().SetString(e.key, std::get<std::string>(e.value));
    }
    // Load only, without a frame: the first save would put a new time in place of the saved stamp
    // compared below.
    second.game.load("GameMain");
    const Status& s = second.status();
    EXPECT_EQ(s.coinCount, saved.coinCount);
    EXPECT_EQ(s.stoneCount, saved.stoneCount);
    EXPECT_EQ(s.totalStoneCount, 4);
    EXPECT_FLOAT_EQ(s.kickPower, saved.kickPower);
    EXPECT_EQ(s.maxCombo, 77);
    EXPECT_EQ(s.roleCount, 1);
    // HP was 70 when the first visit ended, but HP is not saved, so the new visit starts from
    // full.
    EXPECT_EQ(s.HP, 100);
    EXPECT_EQ(s.nowTime, saved.nowTime);
    EXPECT_EQ(s.itemNum.at("koban"), 2);
}

// Additions stop at the limits of int. From kMax - 1 a gain of 5 gives kMax and not a negative
// number. The case 5 + kMin fits in an int, so its result is kMin + 5, which also shows that a
// change does not clamp coins at 0. The play count needs the extra CoinChange(0) because
// PlayCountChange does not save.
TEST(UseStatus, CountersStopAtTheirLimitInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        const char* key;
        int saved;
        std::function<void(miru::UseStatus&)> change;
        int expected;
    };
    const Case cases[] = {
        {K::coinCount, kMax, [](miru::UseStatus& u) { u.CoinChange(30); }, kMax},  // the daily 30 on a full purse
        {K::coinCount, 5, [](miru::UseStatus& u) { u.CoinChange(kMin); }, kMin + 5},
        {K::stoneCount, kMax - 1, [](miru::UseStatus& u) { u.StoneChange(5); }, kMax},
        {K::totalStoneCount, kMax, [](miru::UseStatus& u) { u.StoneChange(1); }, kMax},
        {K::roleCount, kMax, [](miru::UseStatus& u) { u.RoleCountChange(false); }, kMax},
        {K::bridgeStock, kMax, [](miru::UseStatus& u) { u.BridgeStockChange(kMax, false); }, kMax},
        {K::playCount, kMax, [](miru::UseStatus& u) { u.PlayCountChange(); u.CoinChange(0); }, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TableStatusScene t;
        t.store().SetInt(K::coinCount, 100);
        // Written second so that the coin cases replace the 100, which is there to mark a saved
        // record for the other keys.
        t.store().SetInt(c.key, c.saved);
        t.open();
        c.change(*t.use);
        EXPECT_EQ(t.store().GetInt(c.key, -999), c.expected);
    }
}

// Loading is stricter than changing a value. Negative counts become 0, kick energy is held to 0 to
// 100 (250 gives 100, -4 gives 0), a kick power that is not finite returns to 1.0, and a finite
// one that is too large stops at kMaxKickPower.
TEST(UseStatus, LoadBringsEverySavedValueIntoRangeAndWritesItBack) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(engine::PreferenceStore&)> saved;
        std::function<void(const Status&)> check;
    };
    const Case cases[] = {
        {"negative coins and stones",
         [](engine::PreferenceStore& p) { p.SetInt(K::coinCount, -2147483569); p.SetInt(K::stoneCount, -1); },
         [](const Status& s) { EXPECT_EQ(s.coinCount, 0); EXPECT_EQ(s.stoneCount, 0); }},
        {"negative stocks and counters",
         [](engine::PreferenceStore& p) { p.SetInt(K::bridgeStock, -3); p.SetInt(K::playCount, -9); },
         [](const Status& s) { EXPECT_EQ(s.bridgeStock, 0); EXPECT_EQ(s.playCount, 0); }},
        {"kick energy above full", [](engine::PreferenceStore& p) { p.SetInt(K::kickEnergy, 250); },
         [](const Status& s) { EXPECT_EQ(s.kickEnergy, 100); }},
        {"kick energy below 0", [](engine::PreferenceStore& p) { p.SetInt(K::kickEnergy, -4); },
         [](const Status& s) { EXPECT_EQ(s.kickEnergy, 0); }},
        {"kick power not a number", [&](engine::PreferenceStore& p) { p.SetFloat(K::kickPower, kNaN); },
         [](const Status& s) { EXPECT_EQ(s.kickPower, 1.0f); }},
        {"kick power infinite", [&](engine::PreferenceStore& p) { p.SetFloat(K::kickPower, -kInf); },
         [](const Status& s) { EXPECT_EQ(s.kickPower, 1.0f); }},
        {"kick power huge", [](engine::PreferenceStore& p) { p.SetFloat(K::kickPower, 1e30f); },
         [](const Status& s) { EXPECT_EQ(s.kickPower, Status::kMaxKickPower); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableStatusScene t;
        t.store().SetInt(K::coinCount, 100);
        c.saved(t.store());
        t.open();
        c.check(t.status());
        // The first refresh writes the record back as it now plays.
        const Status& s = t.status();
        EXPECT_EQ(t.store().GetInt(K::coinCount), s.coinCount);
        EXPECT_EQ(t.store().GetInt(K::kickEnergy), s.kickEnergy);
        // Compared exactly on purpose: a NaN equals nothing, itself included, so one left in the
        // record or the store fails here.
        EXPECT_EQ(t.store().GetFloat(K::kickPower), s.kickPower);
    }
}

// Once added, a NaN would stay in the sum through later additions. The change has to be dropped
// before it touches the record, and the store must keep the old value too.
TEST(UseStatus, AKickPowerChangeThatIsNotAFiniteNumberIsIgnored) {
    TableStatusScene t;
    t.open();
    const float before = t.status().kickPower;
    t.use->KickPowerChange(std::numeric_limits<float>::quiet_NaN(), false);
    t.use->KickPowerChange(std::numeric_limits<float>::infinity(), false);
    EXPECT_EQ(t.status().kickPower, before);
    EXPECT_EQ(t.store().GetFloat(K::kickPower), before);
}

}  // namespace
}  // namespace player_test
