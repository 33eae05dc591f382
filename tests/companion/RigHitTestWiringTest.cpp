// The table's touch on Miru, left short of a reference on the real table:
// named once at start and turned off, never a crash on the first touch.

#include <gtest/gtest.h>

#include <string>

#include "companion/RigHitTest.h"
#include "tests/support/CheckReports.h"
#include "tests/table/TableTestScene.h"

namespace {

using miru::RigHitTest;

TEST(RigHitTest, AMissingReferenceOnTheTableIsNamedOnceAndTurnsItOff) {
    struct Case {
        const char* field;
        void (*unset)(RigHitTest&);
    };
    const Case cases[] = {
        {"miruText", [](RigHitTest& h) { h.miruText = nullptr; }},
        {"fukidashi", [](RigHitTest& h) { h.fukidashi = nullptr; }},
        {"nekoAniMa", [](RigHitTest& h) { h.nekoAniMa = nullptr; }},
    };
    for (bool high : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(high ? "high " : "normal ") + c.field);
            table_test::TableTestScene t(high);
            t.build();
            auto* touch = t.find<RigHitTest>();
            c.unset(*touch);
            testing_support::CheckReports reports;
            t.game.step();
            EXPECT_EQ(reports.count(), 1);
            EXPECT_EQ(reports.naming("RigHitTest left unset at"), 1);
            EXPECT_EQ(reports.naming(std::string(": ") + c.field), 1);
            EXPECT_FALSE(touch->enabled());
        }
    }
}

}  // namespace
