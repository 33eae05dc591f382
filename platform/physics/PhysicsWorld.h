#pragma once
// The physics subsystem: owns the Bullet world and steps it in the engine's
// fixed steps (never at time scale 0, as the engine takes no steps then).
//
// One step:
//   1. Bodies and colliders that were enabled (or changed shape) since the
//      last step enter the world; those whose object became inactive leave.
//   2. Kinematic bodies and static colliders take their transforms; dynamic
//      bodies whose transform the game changed are teleported there.
//   3. Bullet advances one step of exactly `dt`.
//   4. Dynamic bodies that moved write their pose to their transforms.
//   5. Bodies that have been still for a while rest (PhysicsSettings).
//   6. Touches that started, lasted or ended are sent to the listeners
//      (PhysicsListener.h).
// Bullet puts a group of touching bodies to sleep only when all of them are
// still, which a pile that the pusher keeps moving never is. So this layer
// rests single bodies: a resting body has no mass and no speed, Bullet takes
// it for a fixed one and skips its pairs with other resting bodies and with
// static colliders. After Bullet's contact tests and before its solver, a
// resting body wakes (with the resting bodies it touches) when a kinematic
// body moves against it, a body touches it faster than the wake speed, or a
// body it lies on moves at all.
// Once the buffers have grown to the scene's size a step allocates nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsSettings.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Subsystem.h"

class btBroadphaseInterface;
struct btCollisionAlgorithmCreateFunc;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConvexPenetrationDepthSolver;
class btDiscreteDynamicsWorld;
class btPersistentManifold;
class btSequentialImpulseConstraintSolver;

namespace engine {

class Collider;
class Rigidbody;

/// Whether a query sees trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// The nearest collider along a ray.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  ///< the collider's body, if any
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The engine's physics world, or nullptr when it has none.
    static PhysicsWorld* of(const Engine& engine);

    void fixedStep(Engine& engine, double dt) override;
    void objectDestroyed(GameObject& object) override;

    /// Advances one step of `dt` seconds (what fixedStep does; for tools and benchmarks).
    void step(double dt);

    /// The nearest collider hit by `ray` within `maxDistance`.
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit,
                 QueryTriggers triggers = QueryTriggers::Ignore);

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);
    const PhysicsSettings& settings() const { return settings_; }

    /// Bodies and colliders in the world now.
    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliderCount_; }
    /// Touching pairs after the last step (triggers included).
    size_t contactPairCount() const { return pairs_.size(); }
    uint64_t stepCount() const { return stepCount_; }
    /// Bodies at rest in this layer after the last step.
    size_t restingCount() const { return restingCount_; }
    /// Bullet's dispatcher, which picks the contact algorithm of each pair
    /// of shapes (for tests and tools that look at that choice).
    btCollisionDispatcher& collisionDispatcher() const { return *dispatcher_; }

private:
    friend class Collider;
    friend class Rigidbody;
    class BulletWorld;

    struct ContactPair {
        uint64_t key;
        Collider* a;
        Collider* b;
        const btPersistentManifold* manifold;  // valid during the step that found it
        bool trigger;
    };
    enum class EventKind : uint8_t { TriggerExit, TriggerEnter, TriggerStay, CollisionExit, CollisionEnter };
    struct ContactEvent {
        EventKind kind;
        Collider* a;
        Collider* b;
        Vec3 relativeVelocity;  // a's minus b's
        Vec3 point;
        Vec3 normalOnB;  // from b towards a
        float impulse;
    };

    // Called by the components.
    void colliderEnabled(Collider& c);
    void colliderDisabled(Collider& c);
    void bodyEnabled(Rigidbody& rb);
    void bodyDisabled(Rigidbody& rb);
    /// The body's settings changed in a way that needs it re-added.
    void bodyChanged(Rigidbody& rb);

    void flush();
    void buildBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void attachOwn(Collider& c);
    void detachOwn(Collider& c);
    void assignSlot(Collider& c);
    void releaseSlot(Collider& c);
    void forget(Collider& c);
    void syncBeforeStep();
    void syncAfterStep();
    void findContacts();
    void dispatchEvents();
    Collider* colliderOf(const btCollisionObject* object, int childIndex) const;
    void addToBullet(btCollisionObject& object, bool isBody, int kind);
    // Rest of single bodies.
    void beginRest(Rigidbody& rb);
    void endRest(Rigidbody& rb);
    void restStillBodies(double dt);
    /// Between Bullet's contact tests and its solver.
    void wakeTouchedBodies();
    /// Wakes the resting bodies touching `object`.
    void wakeTouching(const btCollisionObject& object);
    void wakeOverlapping(const btCollisionObject& object);
    /// The body of `object` when it rests, else nullptr.
    static Rigidbody* restingBody(const btCollisionObject* object);

    PhysicsSettings settings_;
    Vec3 gravity_;
    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btConvexPenetrationDepthSolver> depthSolver_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> convexWithoutProbing_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> cylinderPairs_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> cylinderBoxes_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<BulletWorld> world_;

    std::vector<Rigidbody*> bodies_;        // in the world
    std::vector<Collider*> ownColliders_;   // in the world as objects of their own
    std::vector<Collider*> slots_;          // by slot; nullptr when free
    std::vector<int> freeSlots_;
    size_t colliderCount_ = 0;
    std::vector<Rigidbody*> pendingBodies_;
    std::vector<Collider*> pendingColliders_;

    std::vector<ContactPair> pairs_;    // after the last step, by key
    std::vector<ContactPair> current_;  // being gathered
    std::vector<ContactEvent> events_;
    size_t dispatchIndex_ = 0;
    bool dispatching_ = false;
    uint64_t stepCount_ = 0;
    size_t restingCount_ = 0;
    bool inStep_ = false;
};

}  // namespace engine
