// The welcome check on the real table, left short of a reference: named once
// at start, turned off, and every welcome call refused with a report; no
// screen opens and the table is never frozen for a screen nobody could close.

#include <gtest/gtest.h>

#include <string>

#include "continuity/ResumeProcess.h"
#include "platform/scene/GameObject.h"
#include "tests/support/CheckReports.h"
#include "tests/table/TableTestScene.h"

namespace {

using miru::ResumeProcess;

TEST(ResumeProcess, AMissingReferenceOnTheTableIsNamedOnceAndTheWelcomeIsRefused) {
    struct Case {
        const char* field;
        void (*unset)(ResumeProcess&);
    };
    const Case cases[] = {
        {"prefs", [](ResumeProcess& r) { r.prefs = nullptr; }},
        {"dailyBonusCanvas", [](ResumeProcess& r) { r.dailyBonusCanvas = nullptr; }},
        {"elapsedTimeBonusCanvas", [](ResumeProcess& r) { r.elapsedTimeBonusCanvas = nullptr; }},
        {"nam", [](ResumeProcess& r) { r.nam = nullptr; }},
        {"setCanShoot", [](ResumeProcess& r) { r.setCanShoot = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        table_test::TableTestScene t;
        // A first visit: a wired check would grant the daily bonus and freeze the table.
        t.store().DeleteKey(miru::BonusKeys::loginCount);
        t.build();
        ResumeProcess& rp = *t.resume;
        engine::GameObject& daily = *rp.dailyBonusCanvas;
        c.unset(rp);
        testing_support::CheckReports reports;
        t.game.step();
        EXPECT_EQ(reports.naming(std::string("ResumeProcess: ") + c.field), 1);
        EXPECT_FALSE(rp.enabled());
        EXPECT_EQ(reports.count(), 1);

        rp.StartCheck();
        rp.DailyBonusCheck();
        rp.CloseDailyBonusCanvas();
        EXPECT_EQ(reports.count(), 4);
        t.game.step(120);
        EXPECT_FALSE(daily.activeSelf());
        EXPECT_FALSE(t.store().HasKey(miru::BonusKeys::loginCount)) << "no day is granted";
        EXPECT_EQ(t.engine().time().timeScale, 1);
    }
}

}  // namespace
