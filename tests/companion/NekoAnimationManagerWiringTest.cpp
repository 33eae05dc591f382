// Miru's reaction controller on the real scenes, left short of a reference:
// named once at start, turned off, every reaction refused with a report, not
// a crash or a silent no-op. Off a table she needs only her model, and there
// the kick and the opening are refused while her other reactions play.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/HomeScene.h"
#include "app/TableScenes.h"
#include "companion/NekoAnimationManager.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "tests/support/CheckReports.h"
#include "tests/table/TableTestScene.h"

namespace {

using miru::NekoAnimationManager;

// A real scene built (every Awake run, nothing started yet), with her
// controller and her model's state machine.
struct RealScene {
    table_test::ProcessState state;
    testing_support::TestGame game;
    NekoAnimationManager* neko = nullptr;
    engine::AnimatorComponent* model = nullptr;

    explicit RealScene(const char* name) {
        app::addTableSubsystems(game.engine());
        app::GameContext context;
        context.store = &game.store();
        app::registerTableScenes(game.engine(), context);
        app::registerHomeScene(game.engine(), context);
        engine::Scene& scene = game.load(name);
        neko = scene.find("nekoパーツ")->getComponent<NekoAnimationManager>();
        model = neko->nekoAni;
    }
};

TEST(NekoAnimationManager, AMissingReferenceOnARealSceneIsNamedOnceAndEveryReactionIsRefused) {
    struct Case {
        const char* scene;
        const char* field;
        std::function<void(NekoAnimationManager&)> unset;
    };
    const Case cases[] = {
        {app::kGameMainScene, "nekoAni", [](auto& n) { n.nekoAni = nullptr; }},
        {app::kGameMainScene, "pct", [](auto& n) { n.pct = nullptr; }},
        {app::kGameMainScene, "gateR", [](auto& n) { n.gateR = nullptr; }},
        {app::kGameMainScene, "tyotinRoot", [](auto& n) { n.tyotinRoot.push_back(nullptr); }},
        {app::kGameMainHighScene, "shimenawa", [](auto& n) { n.shimenawa = nullptr; }},
        {app::kHomeScene, "blendExp", [](auto& n) { n.blendExp = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.field);
        RealScene t(c.scene);
        c.unset(*t.neko);
        testing_support::CheckReports reports;
        t.game.step();
        EXPECT_EQ(reports.naming(std::string("nekoパーツ: ") + c.field), 1);
        EXPECT_FALSE(t.neko->enabled());

        const int before = reports.count();
        t.neko->Dondon();
        t.neko->AseStart();
        t.neko->Funfun();
        EXPECT_EQ(reports.count(), before + 3);
        EXPECT_FALSE(t.model->GetBool("Dondon"));
        EXPECT_FALSE(t.model->GetBool("Funfun"));
        EXPECT_FALSE(t.neko->ase);
    }
}

TEST(NekoAnimationManager, OnTheHomeScreenSheReactsButNeverKicksOrOpensATable) {
    RealScene t(app::kHomeScene);
    testing_support::CheckReports reports;
    t.game.step();
    EXPECT_TRUE(t.neko->enabled());
    EXPECT_EQ(reports.count(), 0);

    t.neko->Dondon();
    EXPECT_TRUE(t.model->GetBool("Dondon"));
    EXPECT_EQ(reports.count(), 0);

    t.neko->Funfun();
    t.neko->RouletteKick();
    t.neko->StartMove();
    EXPECT_EQ(reports.count(), 3);
    EXPECT_FALSE(t.model->GetBool("Funfun"));
    EXPECT_FALSE(t.model->GetBool("RouletteKick"));
    EXPECT_FALSE(t.neko->isStartMoveEnd);
}

}  // namespace
