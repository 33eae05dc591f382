/*
 * Checks toggles on their own and in a group that allows one of them on at a time. The group acts
 * on its toggles both when the scene first steps, turning one on unless switching off is allowed,
 * and whenever a toggle is tapped or set in code. The fixture logs the turns of all its toggles
 * into one list, so the tests can check the order of changes between them.
 */
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/ToggleGroup.h"
#include "tests/platform/ui/UITestScene.h"

namespace {

// Three toggles side by side in one group, at x = 100, 200, 300.
struct GroupScene : ui_test::UITestScene {
    explicit GroupScene(bool allowSwitchOff) {
        group = &root().addComponent<engine::ToggleGroup>();
        group->allowSwitchOff = allowSwitchOff;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& o = element(root(), "Toggle" + std::to_string(i), {100.0f * (i + 1), 100, 80, 80});
            o.addComponent<engine::Image>();
            engine::Toggle& t = o.addComponent<engine::Toggle>();
            t.graphic = &o.createChild("Check").addComponent<engine::Image>();
            t.setGroup(group);
            // The extra -1 keeps toggle 0 apart, since plain -i would log 0 for both on and off.
            // The listener is added before the first step, so the turn-on made by the group is
            // logged too.
            t.onValueChanged.AddListener([this, i](bool on) { changes.push_back(on ? i : -1 - i); });
            toggles.push_back(&t);
        }
    }
    // The middle of toggle i, which is 80 pixels on each side.
    engine::Vec2 at(int i) const { return {100.0f * (i + 1) + 40, 140}; }
    std::vector<bool> states() const {
        std::vector<bool> v;
        for (auto* t : toggles) v.push_back(t->isOn());
        return v;
    }
    engine::ToggleGroup* group;
    std::vector<engine::Toggle*> toggles;
    std::vector<int> changes;  // i when toggle i turned on, -1 - i when it turned off
};

TEST(ToggleGroup, KeepsOneOnAtATime) {
    GroupScene s(false);
    s.step();  // the group starts: the first one is turned on
    EXPECT_EQ((std::vector<bool>{true, false, false}), s.states());

    s.tap(s.at(2));
    EXPECT_EQ((std::vector<bool>{false, false, true}), s.states());
    EXPECT_EQ(s.toggles[2], s.group->ActiveToggle());

    // A click on the one that is on leaves it on; so does turning it off in code.
    s.tap(s.at(2));
    s.toggles[2]->setIsOn(false);
    EXPECT_EQ((std::vector<bool>{false, false, true}), s.states());

    s.toggles[1]->setIsOn(true);
    EXPECT_EQ((std::vector<bool>{false, true, false}), s.states());
    // The start logs 0. The tap on toggle 2 logs 2, then -1 as toggle 0 goes off; the second tap
    // and the refused switch-off log nothing. Turning on toggle 1 logs 1, then -3. The new one
    // reports before the old one.
    EXPECT_EQ((std::vector<int>{0, 2, -1, 1, -3}), s.changes);
    EXPECT_FALSE(s.toggles[0]->graphic->enabled());
    EXPECT_TRUE(s.toggles[1]->graphic->enabled());
}

TEST(ToggleGroup, AllowSwitchOffLetsTheLastOneGo) {
    GroupScene s(true);
    s.step();
    EXPECT_FALSE(s.group->AnyTogglesOn());  // nothing forced on
    s.tap(s.at(0));
    s.tap(s.at(1));
    s.tap(s.at(1));
    EXPECT_EQ((std::vector<bool>{false, false, false}), s.states());
    // Tapping toggle 1 turns toggle 0 off (-1), and tapping it again turns itself off (-2),
    // leaving none on.
    EXPECT_EQ((std::vector<int>{0, 1, -1, -2}), s.changes);
}

TEST(Toggle, FlipsOnClickWithoutAGroup) {
    ui_test::UITestScene s;
    engine::GameObject& o = s.element(s.root(), "Toggle", {100, 100, 80, 80});
    o.addComponent<engine::Image>();
    auto& t = o.addComponent<engine::Toggle>();
    s.tap({140, 140});
    EXPECT_TRUE(t.isOn());
    s.tap({140, 140});
    EXPECT_FALSE(t.isOn());
    t.interactable = false;
    s.tap({140, 140});
    EXPECT_FALSE(t.isOn());
}

TEST(ToggleGroup, ACopiedGroupKeepsItsOwnToggles) {
    GroupScene s(false);
    s.step();
    engine::GameObject& copy = s.game.engine().instantiate(s.root());
    auto* copyGroup = copy.getComponent<engine::ToggleGroup>();
    // The copied toggles must join the copied group; had they joined the original, it would hold
    // six and the copy none.
    ASSERT_EQ(3u, copyGroup->toggles().size());
    EXPECT_EQ(3u, s.group->toggles().size());
    copyGroup->toggles()[1]->setIsOn(true);
    EXPECT_TRUE(s.toggles[0]->isOn());  // the original group is untouched
    EXPECT_FALSE(copyGroup->toggles()[0]->isOn());
}

}  // namespace
