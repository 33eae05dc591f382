#pragma once
// Queries on the physics world of the running engine.

#include "platform/physics/PhysicsWorld.h"

namespace engine {

class Engine;

class Physics {
public:
    /// Ray cast in the current engine's world; false when nothing is hit or
    /// the engine has no physics.
    static bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    static bool Raycast(Engine& engine, const Ray& ray, float maxDistance, RaycastHit& hit,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    /// Ray cast from `camera` through a screen point (pixels from the bottom left).
    static bool RaycastFromScreen(Engine& engine, const Camera& camera, Vec2 screenPoint, float maxDistance,
                                  RaycastHit& hit, QueryTriggers triggers = QueryTriggers::Ignore);
    /// The same from the engine's main camera; false when there is none.
    static bool RaycastFromScreen(Engine& engine, Vec2 screenPoint, float maxDistance, RaycastHit& hit,
                                  QueryTriggers triggers = QueryTriggers::Ignore);
};

}  // namespace engine
