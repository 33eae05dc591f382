#include <gtest/gtest.h>

#include <string>

#include "calendar/CalendarRulePanel.h"
#include "calendar/RokuyoSystem.h"
#include "companion/PlayMiruTalk.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "table/PlayEvents.h"
#include "table/Shooter.h"
#include "tests/support/CheckReports.h"
#include "tests/table/TableTestScene.h"

namespace {

using Rokuyo = miru::RokuyoSystem;

// The real table in English at a phone's shape: the plate takes presses
// where it shows, opens the day's rule, and a press on it or on the panel is
// never a shot; Escape closes the panel without asking to go home.
TEST(CalendarRulePanel, APressOnThePlateShowsTheDaysRuleAndNeverShoots) {
    table_test::TableTestScene t;
    t.game.setLanguage(engine::SystemLanguage::English);
    t.engine().setScreenSize(1080, 2400);
    t.open();
    Rokuyo::rokuyo = Rokuyo::butsumetsu;
    t.game.stepSeconds(4);  // the interface has entered
    auto* rule = t.find<miru::CalendarRulePanel>();
    auto* pe = t.find<miru::PlayEvents>();
    ASSERT_TRUE(rule && pe);
    EXPECT_EQ(rule->plateName->text(), "Butsumetsu");

    const engine::Camera& camera = *engine::Camera::main(t.engine());
    const engine::Vec3 at = camera.worldToScreenPoint(rule->plate->transform().position(), 1080, 2400);
    const engine::Vec2 plate{at.x, at.y};
    ASSERT_TRUE(rule->pressArea->getComponent<engine::UIRect>()->containsScreenPoint(plate));

    // Miru talking at length beside the plate: the press is still the plate's.
    auto* talk = t.find<miru::PlayMiruTalk>();
    ASSERT_TRUE(talk && talk->fukidashi && talk->miruText);
    talk->fukidashi->setActive(true);
    talk->miruText->setText("Look at all those coins! If only the pusher would push a little further for me...");
    t.game.step();
    const int coins = t.status().coinCount, shots = t.shooter->shotCount;
    t.game.tap(plate);
    ASSERT_TRUE(rule->isOpen());
    EXPECT_EQ(rule->title->text(), "Butsumetsu");
    EXPECT_EQ(rule->rule->text(), "I can't kick in Butsumetsu...");
    t.game.tap({540, 1200});  // on the panel's window
    EXPECT_FALSE(rule->isOpen());
    t.game.step(30);
    EXPECT_EQ(t.status().coinCount, coins);
    EXPECT_EQ(t.shooter->shotCount, shots);

    // The day moves on: the plate's name follows, and the panel shows the new rule.
    Rokuyo::rokuyo = Rokuyo::taian;
    t.game.step();
    EXPECT_EQ(rule->plateName->text(), "Taian");
    t.game.tap(plate);
    ASSERT_TRUE(rule->isOpen());
    EXPECT_EQ(rule->rule->text(), "Coin box will be enlarged\nin Taian");
    t.engine().input().keyPress("escape");
    t.game.step();
    t.engine().input().keyRelease("escape");
    t.game.step();
    EXPECT_FALSE(rule->isOpen());
    EXPECT_FALSE(pe->homeDialog->activeSelf());
    // The table's own screens lie over the plate: the item-get screen takes the press.
    engine::GameObject* itemGet = t.scene->findIncludingInactive("GrayPanel");
    ASSERT_NE(itemGet, nullptr);
    itemGet->setActive(true);
    t.game.tap(plate);
    EXPECT_FALSE(rule->isOpen());
    itemGet->setActive(false);
    // Off the plate, the same tap shoots.
    t.game.tap(t.laneScreen(0));
    t.game.step(30);
    EXPECT_GT(t.shooter->shotCount, shots);
}

// The plate's panel on the real table, left short of a reference: named
// once at start and off; a press on the plate is refused with a report.
TEST(CalendarRulePanel, AMissingReferenceIsNamedOnceAndOpeningIsRefused) {
    struct Case {
        const char* field;
        void (*unset)(miru::CalendarRulePanel&);
    };
    const Case cases[] = {
        {"camera", [](miru::CalendarRulePanel& p) { p.camera = nullptr; }},
        {"plate", [](miru::CalendarRulePanel& p) { p.plate = nullptr; }},
        {"panel", [](miru::CalendarRulePanel& p) { p.panel = nullptr; }},
        {"rule", [](miru::CalendarRulePanel& p) { p.rule = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        table_test::TableTestScene t;
        t.build();
        auto* rule = t.find<miru::CalendarRulePanel>();
        c.unset(*rule);
        testing_support::CheckReports reports;
        t.game.step();
        EXPECT_EQ(reports.naming(std::string(miru::CalendarRulePanel::objectName) + ": " + c.field), 1);
        EXPECT_FALSE(rule->enabled());
        rule->Open();
        EXPECT_EQ(reports.count(), 2);
        EXPECT_FALSE(rule->isOpen());
    }
}

}  // namespace
