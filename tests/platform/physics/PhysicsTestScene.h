/*
 * Runs a small engine by hand, with one empty scene and a physics world, so that a test can lay
 * out objects and advance time frame by frame. A test places objects through the helper methods,
 * adds a log to those whose contacts it wants to follow, steps the engine, then reads transforms,
 * bodies or the log. Objects take part in the simulation only once frames run, so sizes, mass or a
 * kinematic flag can still be set after a helper returns.
 */
#pragma once
// A bare scene with a physics world, for the unit tests of the physics layer.

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PoolManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace physics_test {

/// Writes down every physics event its object receives, as "enter Tag".
class EventLog : public engine::Component, public engine::PhysicsListener {
public:
    void OnTriggerEnter(engine::Collider& other) override { add("enter", other); }
    void OnTriggerStay(engine::Collider& other) override { add("stay", other); }
    void OnTriggerExit(engine::Collider& other) override { add("exit", other); }
    void OnCollisionEnter(const engine::Collision& c) override {
        add("hit", *c.collider);
        // The stored copy outlives the callback, but the pointers in it still refer to the live
        // objects.
        hits.push_back(c);
    }
    void OnCollisionExit(const engine::Collision& c) override { add("part", *c.collider); }

    // Matches the whole string, so "enter Ball" and "enter Balloon" are counted apart; each
    // comparison adds 0 or 1.
    int count(const std::string& what) const {
        int n = 0;
        for (const auto& e : events) n += e == what;
        return n;
    }
    std::vector<std::string> events;
    std::vector<engine::Collision> hits;

private:
    // Records the tag, not the object's name, as it is at the time of the event. Two objects that
    // share a tag add up in one count.
    void add(const char* kind, engine::Collider& other) { events.push_back(std::string(kind) + " " + other.tag()); }
};

struct PhysicsScene {
    explicit PhysicsScene(const engine::PhysicsSettings& settings = {})
        : world(engine.addSubsystem<engine::PhysicsWorld>(settings)) {
        engine.addSubsystem<engine::PoolManager>();
        engine.registerScene("Test", [](engine::Scene&) {});
        scene = &engine.loadSceneNow("Test");
    }

    engine::GameObject& object(const std::string& name, engine::Vec3 position, const std::string& tag = "Untagged") {
        engine::GameObject& o = scene->createObject(name);
        o.setTag(tag);
        o.transform().setPosition(position);
        return o;
    }
    // The size is the full edge length. With no Rigidbody added the box stays where it is put;
    // tests add one for a moving plate.
    engine::GameObject& box(const std::string& name, engine::Vec3 position, engine::Vec3 size, bool trigger = false,
                            const std::string& tag = "Untagged") {
        engine::GameObject& o = object(name, position, tag);
        auto& c = o.addComponent<engine::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    engine::GameObject& ball(const std::string& name, engine::Vec3 position, float radius = 0.25f,
                             const std::string& tag = "Ball") {
        engine::GameObject& o = object(name, position, tag);
        o.addComponent<engine::Rigidbody>();
        o.addComponent<engine::SphereCollider>().radius = radius;
        return o;
    }
    /// A flat coin (radius 0.5, 0.12 thick) lying on its face.
    engine::GameObject& coin(const std::string& name, engine::Vec3 position, const std::string& tag = "Coin") {
        engine::GameObject& o = object(name, position, tag);
        // The cylinder's axis is its local Z; a quarter turn about x stands that axis upright, so
        // a coin at rest on the floor has its centre at y = 0.06.
        o.transform().setRotation(engine::Quat::euler({90, 0, 0}));
        o.addComponent<engine::Rigidbody>();
        auto& c = o.addComponent<engine::CylinderCollider>();
        c.radius = 0.5f;
        c.height = 0.12f;
        c.direction = engine::CylinderCollider::Axis::Z;
        return o;
    }
    /// A floor whose top is at y = 0.
    engine::GameObject& floor() { return box("Floor", {0, -0.5f, 0}, {20, 1, 20}, false, "Floor"); }

    // Counts engine frames: at the default 0.02, 50 of them make one second.
    void steps(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }

    // Must stay declared before world: members are built in this order, and world is bound to a
    // subsystem of this engine.
    engine::Engine engine;
    engine::PhysicsWorld& world;
    engine::Scene* scene = nullptr;
};

// The object must already have a Rigidbody, as the pointer is not checked; box() and object() add
// none.
inline engine::Rigidbody& body(engine::GameObject& o) { return *o.getComponent<engine::Rigidbody>(); }

}  // namespace physics_test
