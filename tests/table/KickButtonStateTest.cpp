#include <gtest/gtest.h>

#include <string>

#include "bonus/LuckyChance.h"
#include "calendar/RokuyoSystem.h"
#include "companion/NekoAnimationManager.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/ShowStatus.h"
#include "table/KickButtonState.h"
#include "table/PlayEvents.h"
#include "table/SlotController.h"
#include "tests/support/CheckReports.h"
#include "tests/support/MiruStandIn.h"
#include "tests/table/TableTestScene.h"

namespace {

using Lucky = miru::LuckyChance::LuckyState;
using Rokuyo = miru::RokuyoSystem;
using SlotState = miru::SlotController::State;

// Counts Miru's kicks without pushing the table.
class KickLog : public testing_support::MiruStandIn {
public:
    int kicks = 0;
    void Funfun() override { ++kicks; }
};

// The real table in English: each state of play, what the kick button shows,
// and whether a press then kicks. The button never reads ready while the
// kick is refused, and a refusal always says why.
TEST(KickButtonState, TheButtonShowsWhyAPressIsRefusedAndNothingWhenItKicks) {
    struct Case {
        const char* name;
        Lucky lucky;
        SlotState slot;
        int day;
        int energy, hp;
        const char* reason;  ///< null: no reason shown
        bool kicks;
    };
    const Case cases[] = {
        {"ready", Lucky::STOP, SlotState::Stay, Rokuyo::sensyo, 100, 80, nullptr, true},
        {"charging", Lucky::STOP, SlotState::Stay, Rokuyo::sensyo, 40, 80, nullptr, false},
        {"too weak", Lucky::STOP, SlotState::Stay, Rokuyo::sensyo, 100, 5, "Too little HP", false},
        {"butsumetsu, full energy", Lucky::STOP, SlotState::Stay, Rokuyo::butsumetsu, 100, 80, "No kick on Butsumetsu",
         false},
        {"reach", Lucky::STOP, SlotState::PlayingReach, Rokuyo::sensyo, 100, 80, "Wait for the slot", false},
        {"big win", Lucky::STOP, SlotState::Atari, Rokuyo::sensyo, 100, 80, "Wait for the slot", false},
        {"lucky chance beats the day", Lucky::PLAY, SlotState::Stay, Rokuyo::butsumetsu, 0, 3, nullptr, true},
    };
    table_test::TableTestScene t;
    t.game.setLanguage(engine::SystemLanguage::English);
    t.open();
    auto* pe = t.find<miru::PlayEvents>();
    auto* state = t.find<miru::KickButtonState>();
    auto* show = t.find<miru::ShowStatus>();
    ASSERT_TRUE(pe && state && show);
    auto& log = t.scene->createObject("KickLog").addComponent<KickLog>();
    pe->nam = &log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        miru::LuckyChance::ls = c.lucky;
        t.slot->state = c.slot;
        Rokuyo::rokuyo = c.day;
        t.status().kickEnergy = c.energy;
        t.status().HP = c.hp;
        // As a frame ends (a stepped frame would let the slot move on).
        show->UpdateStatus();
        state->LateUpdate();

        EXPECT_EQ(state->refusal->activeInHierarchy(), c.reason != nullptr);
        if (c.reason) {
            EXPECT_EQ(state->refusalText->text(), c.reason);
        }
        // Grey whenever a press does nothing; white when it kicks.
        const engine::Color tint = state->kickButton->color;
        EXPECT_EQ(tint.r == 1.0f, c.kicks) << tint.r;

        const int hp = t.status().HP, kicks = log.kicks;
        pe->Kick();
        EXPECT_EQ(log.kicks > kicks, c.kicks);
        if (!c.kicks) {
            EXPECT_EQ(t.status().HP, hp);
        }
    }
}

// In Japanese the reason is Japanese.
TEST(KickButtonState, TheReasonReadsInThePlayersLanguage) {
    table_test::TableTestScene t;
    t.game.setLanguage(engine::SystemLanguage::Japanese);
    t.open();
    Rokuyo::rokuyo = Rokuyo::butsumetsu;
    t.game.step();
    auto* state = t.find<miru::KickButtonState>();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->refusal->activeInHierarchy());
    EXPECT_EQ(state->refusalText->text(), "仏滅はキック不可");
}

// The kick button's state on the real table, left short of a reference:
// named once at start and off, never a silent button.
TEST(KickButtonState, AMissingReferenceIsNamedOnceAndTurnsItOff) {
    struct Case {
        const char* field;
        void (*unset)(miru::KickButtonState&);
    };
    const Case cases[] = {
        {"kickButton", [](miru::KickButtonState& k) { k.kickButton = nullptr; }},
        {"refusal", [](miru::KickButtonState& k) { k.refusal = nullptr; }},
        {"refusalText", [](miru::KickButtonState& k) { k.refusalText = nullptr; }},
        {"pe", [](miru::KickButtonState& k) { k.pe = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        table_test::TableTestScene t;
        t.build();
        auto* state = t.find<miru::KickButtonState>();
        c.unset(*state);
        testing_support::CheckReports reports;
        t.game.step(3);
        EXPECT_EQ(reports.count(), 1);
        EXPECT_EQ(reports.naming("KickButtonState left unset at"), 1);
        EXPECT_EQ(reports.naming(std::string(": ") + c.field), 1);
        EXPECT_FALSE(state->enabled());
    }
}

}  // namespace
