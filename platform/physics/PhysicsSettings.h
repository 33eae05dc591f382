#pragma once
// Settings of a physics world, fixed when the world is made.

#include "platform/core/Math.h"

namespace engine {

/// How the physics world is set up. The defaults suit a table of flat coins:
/// thin cylinders resting in deep piles on boxes.
struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
    /// Constraint solver passes per step.
    int solverIterations = 10;
    /// Penetration is corrected by moving bodies apart without adding speed
    /// (split impulse) rather than by pushing them apart with velocity.
    bool splitImpulse = true;
    /// Share of a contact's penetration corrected per step. Bullet's 0.2 lets
    /// a fast shot coin that slid under another stay sunk in the table for
    /// half a second; 0.8 pushes it out in a step or two.
    float penetrationRecovery = 0.8f;
    /// Convex pairs gather extra contact points in one step by probing
    /// slightly turned copies of a shape. Coins lying on boxes and on coins
    /// get their points from contacts of their own; this serves the other
    /// convex pairs and a coin tipping over a box's edge. 0 turns it off.
    int multipointIterations = 3;
    /// Probe only while a pair has fewer points than this.
    int multipointThreshold = 3;
    /// The broadphase divides this box; bodies outside still collide, slowly.
    Vec3 worldMin{-500, -500, -500};
    Vec3 worldMax{500, 500, 500};
    /// Broadphase entries reserved up front (bodies plus static colliders and triggers).
    int maxObjects = 8192;
    /// Contact manifolds and pair algorithms reserved up front, so that a
    /// crowded table does not allocate while it runs.
    int contactPoolSize = 8192;
    /// A body slower than these (units and radians per second) for
    /// `sleepTime` seconds, with all it touches, goes to sleep.
    float sleepLinearSpeed = 0.1f;
    float sleepAngularSpeed = 0.15f;
    /// Shared by every world of the process (Bullet keeps it globally).
    float sleepTime = 1.0f;
    /// A body that stays within `restDrift` of one place for `restTime`
    /// seconds, slower than twice the sleep speeds, rests even while the pile
    /// it lies in moves: it is held where it lies, out of the solver, and
    /// pairs of resting bodies (or a resting body and a static collider) are
    /// not tested, until it is touched at more than `wakeSpeed`, something it
    /// lies on moves at more than `supportWakeSpeed`, a kinematic body pushes
    /// it, a static collider it may touch moves, or the game moves it.
    /// A `restTime` of 0 turns it off.
    float restTime = 1.0f;
    float restDrift = 0.02f;
    float wakeSpeed = 0.12f;
    float supportWakeSpeed = 0.12f;
    /// A body woken by a push wakes, in the same step, the resting bodies it
    /// is pushed against (faster than `wakeSpeed` along the touch) and those
    /// lying on it, so that a push runs through a resting pile as it would
    /// through a moving one. False: each resting body judges only the speed
    /// of what touches it.
    bool wakeAhead = true;
    /// Pairs of cylinders get their contacts from CylinderPairAlgorithm, and
    /// cylinders on boxes from CylinderBoxAlgorithm. False leaves both to
    /// Bullet's convex test (with the multipoint probing above), as Bullet
    /// plays them by itself.
    bool coinPairContacts = true;
    bool coinBoxContacts = true;
    /// Coins side by side touch along their rims by CylinderPairAlgorithm,
    /// and the pair's convex fallback does without probing. False leaves
    /// side-by-side pairs to the convex test with probing too, so that coin
    /// pairs get only their face-on-face contacts of their own.
    bool coinRimContacts = true;
};

/// The defaults played by Bullet alone: no resting and none of the coins'
/// own contacts (`sim --plain-physics`).
inline PhysicsSettings plainBulletSettings(PhysicsSettings s = {}) {
    s.restTime = 0;
    s.coinPairContacts = false;
    s.coinBoxContacts = false;
    return s;
}

/// The physics the table is played against (`sim --reference-physics`):
/// every coin awake, coins on boxes and coins side by side left to Bullet's
/// convex test with probing, and coins lying face on face given their whole
/// overlap, without which a pile never comes to rest. The cheap parts (resting,
/// the rim and box contacts) are checked against it: the table should pay
/// and hold what it does here.
inline PhysicsSettings referencePhysicsSettings(PhysicsSettings s = {}) {
    s.restTime = 0;
    s.coinBoxContacts = false;
    s.coinRimContacts = false;
    return s;
}

}  // namespace engine
