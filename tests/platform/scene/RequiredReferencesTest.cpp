#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UnsetReferences.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestGame.h"

using testing_support::TestGame;

namespace {

// Two references it needs and one it runs without.
class Wiring : public engine::Component {
public:
    engine::GameObject* panel = nullptr;
    engine::GameObject* label = nullptr;
    engine::GameObject* badge = nullptr;
    void requiredReferences(std::vector<RequiredReference>& out) const override {
        out.insert(out.end(), {REQUIRED_REF(panel), REQUIRED_REF(label), OPTIONAL_REF(badge)});
    }
};

// Asks another component the same question while it lists its own.
class Asking : public engine::Component {
public:
    const Wiring* other = nullptr;
    engine::GameObject* own = nullptr;
    void requiredReferences(std::vector<RequiredReference>& out) const override {
        out.push_back(REQUIRED_REF(own));
        out.push_back({"other", other != nullptr && other->requiredReferencesSet()});
    }
};

struct Bench {
    TestGame game;
    Wiring* w = nullptr;
    engine::Scene* scene = nullptr;
    Bench() {
        game.registerScene("S", [this](engine::Scene& s) {
            auto& o = s.createObject("Panel");
            w = &o.addComponent<Wiring>();
            w->panel = w->label = w->badge = &o;
        });
        scene = &game.load("S");
    }
};

// Which fields are unset decides the query, the start report and the scene
// check: a needed one stops the component, an optional one is named only.
TEST(RequiredReferences, NeededEntriesDecideTheQueryAndEveryUnsetOneIsNamed) {
    struct Case {
        bool panel, label, badge;  // which are set
        bool set;
        const char* report;
        std::vector<std::string> sceneCheck;
    };
    const Case cases[] = {
        {true, true, true, true, "Panel:", {}},
        {true, false, true, false, "Panel: label", {"Panel: label"}},
        {true, true, false, true, "Panel: badge", {"Panel: badge"}},
        {false, true, false, false, "Panel: panel, badge", {"Panel: panel", "Panel: badge"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        Bench b;
        if (!c.panel) b.w->panel = nullptr;
        if (!c.label) b.w->label = nullptr;
        if (!c.badge) b.w->badge = nullptr;
        EXPECT_EQ(b.w->requiredReferencesSet(), c.set);
        EXPECT_EQ(engine::unsetReferenceReport(*b.w), c.report);
        EXPECT_EQ(b.scene->unsetReferences(), c.sceneCheck);
    }
}

// The query is asked every frame: once its buffer has grown it allocates
// nothing, and a list that asks another component keeps its own entries.
TEST(RequiredReferences, TheQueryAllocatesNothingAndMayBeAskedWhileAListIsBuilt) {
    TestGame game;
    Asking* asking = nullptr;
    game.registerScene("T", [&](engine::Scene& s) {
        auto& o = s.createObject("Asker");
        asking = &o.addComponent<Asking>();
        asking->own = &o;
    });
    game.load("T");
    Wiring other;
    asking->other = &other;  // its needed fields unset
    EXPECT_FALSE(asking->requiredReferencesSet());
    other.panel = other.label = &asking->gameObject();
    EXPECT_TRUE(asking->requiredReferencesSet());
    asking->own = nullptr;
    EXPECT_FALSE(asking->requiredReferencesSet()) << "the inner question overwrote the outer list";

    Bench plain;
    ASSERT_TRUE(plain.w->requiredReferencesSet());
    alloc_test::CountAllocations count;
    for (int i = 0; i < 100; ++i) plain.w->requiredReferencesSet();
    EXPECT_EQ(count.count(), 0u);
}

}  // namespace
