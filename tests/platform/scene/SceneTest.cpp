/*
 * Checks look-ups, transforms, copying and scene loading through a running test game, and the
 * camera's conversions between screen and world. Each test registers a builder function under a
 * scene name and loads it, which runs the builder and wakes the components. Requests made on the
 * engine itself, such as loading or unloading a scene, take effect in the next step, so those
 * tests step before they look. Recorder logs show the order in which old objects leave and new
 * ones start.
 */
#include <gtest/gtest.h>

#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "tests/platform/scene/Recorder.h"
#include "tests/support/TestGame.h"

using testing_support::Recorder;
using testing_support::TestGame;
using Log = std::vector<std::string>;

namespace {

// Holds a reference to another object, to check that copies follow it.
class Pointer : public engine::Cloneable<Pointer> {
public:
    engine::GameObject* target = nullptr;
    int value = 0;
    Pointer() = default;
    // Copies the raw pointer, so until remapReferences runs a clone still refers to the original's
    // target.
    Pointer(const Pointer& o) : Cloneable(o), target(o.target), value(o.value) {}
    // The map turns an object inside the copied hierarchy into its copy and hands back one outside
    // unchanged.
    void remapReferences(const std::function<engine::GameObject*(engine::GameObject*)>& map) override {
        target = map(target);
    }
};

void buildCanvas(engine::Scene& s) {
    auto& canvas = s.createObject("Canvas");
    auto& panel = canvas.createChild("MissionCompPanel");
    panel.createChild("MissionCompText").setTag("Label");
    auto& hidden = canvas.createChild("Hidden");
    // Same tag as MissionCompText but inactive, so a tag search that ignored activity would find
    // two objects.
    hidden.setTag("Label");
    hidden.setActive(false);
    s.createObject("Shooter").setTag("Player");
}

}  // namespace

TEST(Scene, FindsActiveObjectsByNamePathAndTag) {
    TestGame game;
    game.registerScene("S", buildCanvas);
    engine::Scene& s = game.load("S");
    ASSERT_NE(s.find("Canvas/MissionCompPanel"), nullptr);
    EXPECT_EQ(s.find("Canvas/MissionCompPanel")->path(), "Canvas/MissionCompPanel");
    // A bare name matches at any depth, unlike a path.
    EXPECT_EQ(s.find("MissionCompText")->path(), "Canvas/MissionCompPanel/MissionCompText");
    EXPECT_EQ(s.find("Canvas/Missing"), nullptr);
    EXPECT_EQ(s.find("MissionCompPanel/MissionCompText"), nullptr);  // a path starts at a root
    EXPECT_EQ(s.find("Hidden"), nullptr);
    EXPECT_NE(s.findIncludingInactive("Canvas/Hidden"), nullptr);
    EXPECT_EQ(game.engine().findWithTag("Player")->name(), "Shooter");
    std::vector<engine::GameObject*> labels;
    s.findAllWithTag("Label", labels);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->name(), "MissionCompText");
}

TEST(Scene, WorldTransformFollowsTheParentChain) {
    TestGame game;
    game.registerScene("S", [](engine::Scene& s) {
        auto& p = s.createObject("P");
        p.transform().setLocalPosition({1, 0, 0});
        p.transform().setLocalEulerAngles({0, 90, 0});
        p.transform().setLocalScale({2, 2, 2});
        // Scale makes (0, 0, 1) into (0, 0, 2), the 90 degree turn about y makes that (2, 0, 0),
        // and the parent's position adds 1 to give (3, 0, 0).
        p.createChild("C").transform().setLocalPosition({0, 0, 1});
    });
    engine::Scene& s = game.load("S");
    engine::Transform& c = s.find("P/C")->transform();
    engine::Vec3 w = c.position();
    EXPECT_NEAR(w.x, 3, 1e-5);
    EXPECT_NEAR(w.y, 0, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    // Setting the world position runs the chain backwards: less the parent's position it is (0, 0,
    // -4), turned back (4, 0, 0), and halved by the scale (2, 0, 0).
    c.setPosition({1, 0, -4});
    EXPECT_NEAR(c.localPosition().x, 2, 1e-5);
    EXPECT_NEAR(c.localPosition().z, 0, 1e-5);
    EXPECT_NEAR(c.position().z, -4, 1e-5);
}

TEST(Scene, InstantiateCopiesTheHierarchyAndFollowsInnerReferences) {
    Log log;  // outlives the game, whose teardown still logs
    TestGame game;
    engine::GameObject* outside = nullptr;
    game.registerScene("S", [&](engine::Scene& s) {
        outside = &s.createObject("Outside");
        auto& tmpl = s.createObject("Coin");
        tmpl.setTag("Coin");
        auto& face = tmpl.createChild("Face");
        face.addComponent<Recorder>(log, false);
        auto& p = tmpl.addComponent<Pointer>();
        p.target = &face;
        p.value = 5;
        auto& q = face.addComponent<Pointer>();
        // This reference leaves the template's hierarchy, the one on the root stays within it; the
        // copy must treat the two differently.
        q.target = outside;
    });
    engine::Scene& s = game.load("S");
    // Drops the entries the template's own Recorder wrote while loading.
    log.clear();
    // The second argument becomes the copy's parent.
    engine::GameObject& copy = game.engine().instantiate(*s.find("Coin"), outside);
    EXPECT_EQ(log, (Log{"Face.Awake", "Face.OnEnable"}));  // initialized at once
    EXPECT_EQ(copy.tag(), "Coin");
    EXPECT_EQ(copy.parent(), outside);
    auto* p = copy.getComponent<Pointer>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->value, 5);
    EXPECT_EQ(p->target, copy.find("Face"));                       // inner reference follows the copy
    EXPECT_EQ(copy.find("Face")->getComponent<Pointer>()->target, outside);  // outer one stays
}

TEST(Scene, SingleLoadReplacesAdditiveStacksAndUnloadRemoves) {
    Log log;  // outlives the game, whose teardown still logs
    TestGame game;
    game.registerScene("Home", [&](engine::Scene& s) { s.createObject("HomeObj").addComponent<Recorder>(log, false); });
    game.registerScene("Ranking", [&](engine::Scene& s) { s.createObject("RankObj").addComponent<Recorder>(log, false); });
    game.registerScene("Table", [&](engine::Scene& s) { s.createObject("TableObj").addComponent<Recorder>(log, false); });
    game.engine().loadScene("Home");
    game.step();
    EXPECT_EQ(game.engine().activeScene()->name(), "Home");

    bool loaded = false;
    // The returned operation can be polled: it is not done until a step has carried out the load,
    // which also calls the callback.
    auto op = game.engine().loadSceneAsync("Ranking", engine::LoadSceneMode::Additive, [&] { loaded = true; });
    EXPECT_FALSE(op->isDone);
    game.step();
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(game.engine().scenes().size(), 2u);
    // An additive load leaves the active scene as it was.
    EXPECT_EQ(game.engine().activeScene()->name(), "Home");
    EXPECT_NE(game.engine().find("RankObj"), nullptr);

    game.engine().unloadScene("Ranking");
    game.step();
    EXPECT_EQ(game.engine().scenes().size(), 1u);
    EXPECT_EQ(game.engine().find("RankObj"), nullptr);

    log.clear();
    game.engine().loadScene("Table");
    game.step();
    EXPECT_EQ(game.engine().scenes().size(), 1u);
    EXPECT_EQ(game.engine().activeScene()->name(), "Table");
    // The old scene is torn down completely before the new one wakes, and Start follows within the
    // same step. Frame entries are off in these recorders, so the list is exact.
    EXPECT_EQ(log, (Log{"HomeObj.OnDisable", "HomeObj.OnDestroy", "TableObj.Awake", "TableObj.OnEnable",
                        "TableObj.Start"}));
}

TEST(Scene, AnObjectKeptAcrossLoadsSurvivesSingleLoadsAndGoesOnUpdating) {
    Log log;
    TestGame game;
    game.registerScene("Home", [&](engine::Scene& s) {
        engine::GameObject& keep = s.createObject("Keep");
        keep.addComponent<Recorder>(log, true);
        keep.createChild("Child");
        s.createObject("HomeObj");
    });
    game.registerScene("Table", [&](engine::Scene& s) { s.createObject("TableObj"); });
    engine::Scene& home = game.load("Home");
    engine::GameObject& keep = *home.find("Keep");
    // Moves the object into the persistent scene at once, without waiting for a step.
    game.engine().dontDestroyOnLoad(keep);
    EXPECT_EQ(keep.scene().name(), engine::Engine::kPersistentSceneName);
    EXPECT_EQ(keep.find("Child")->scene().name(), engine::Engine::kPersistentSceneName) << "the subtree moves along";
    // home may be used only up to here, as the single load below removes that scene.
    EXPECT_EQ(game.engine().activeScene(), &home);
    game.step();

    game.engine().loadScene("Table");
    game.step();
    // Comparing addresses shows that the object itself survived and not a copy of it.
    ASSERT_EQ(game.engine().find("Keep"), &keep);
    EXPECT_EQ(game.engine().find("HomeObj"), nullptr);
    EXPECT_EQ(game.engine().activeScene()->name(), "Table") << "the kept scene never becomes the active one";
    // Without clearing, an Update entry from before the load would satisfy the check below.
    log.clear();
    game.step();
    EXPECT_NE(std::find(log.begin(), log.end(), "Keep.Update"), log.end());
    game.engine().loadScene("Home");
    game.step();
    // The two are the reloaded Home and the persistent scene; Table is gone.
    EXPECT_EQ(game.engine().scenes().size(), 2u);
}

TEST(Camera, ScreenPointsAndWorldPointsRoundTrip) {
    TestGame game;
    engine::Camera* cam = nullptr;
    game.registerScene("S", [&](engine::Scene& s) {
        auto& o = s.createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setLocalPosition({0, 5, -6});
        o.transform().setLocalEulerAngles({40, 0, 0});
        cam = &o.addComponent<engine::Camera>();
    });
    game.load("S");
    EXPECT_EQ(engine::Camera::main(game.engine()), cam);
    engine::Vec2 screen{200, 900};
    // The 7 is a depth in front of the camera, and worldToScreenPoint gives it back as z.
    engine::Vec3 w = cam->screenToWorldPoint(screen, 7.0f, 720, 1280);
    engine::Vec3 back = cam->worldToScreenPoint(w, 720, 1280);
    EXPECT_NEAR(back.x, 200, 1e-2);
    EXPECT_NEAR(back.y, 900, 1e-2);
    EXPECT_NEAR(back.z, 7, 1e-4);
    engine::Ray ray = cam->screenPointToRay(screen, 720, 1280);
    // Measured from the ray's own origin, so the check does not depend on where along the line of
    // sight the ray begins.
    engine::Vec3 onRay = ray.at(engine::distance(ray.origin, w));
    EXPECT_NEAR(engine::distance(onRay, w), 0, 1e-3);
    // The screen centre looks straight ahead.
    engine::Ray centre = cam->screenPointToRay({360, 640}, 720, 1280);
    // A dot product of 1 between unit vectors means they point the same way.
    EXPECT_NEAR(engine::dot(centre.direction, cam->transform().forward()), 1, 1e-5);
}
