/*
 * Each query narrows down to one PhysicsWorld::raycast: screen points become rays, and a missing
 * engine or camera argument is looked up first. When a lookup finds nothing, the result is false
 * and `hit` keeps its old contents.
 */
#include "platform/physics/Physics.h"

#include "platform/scene/Engine.h"

namespace engine {

bool Physics::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, QueryTriggers triggers) {
    Engine* engine = Engine::current();
    return engine && Raycast(*engine, ray, maxDistance, hit, triggers);
}

bool Physics::Raycast(Engine& engine, const Ray& ray, float maxDistance, RaycastHit& hit, QueryTriggers triggers) {
    PhysicsWorld* world = PhysicsWorld::of(engine);
    // The world adds pending bodies and colliders before it casts, so newly enabled ones can be
    // hit, but a transform moved since the last step still counts at its old pose.
    return world && world->raycast(ray, maxDistance, hit, triggers);
}

bool Physics::RaycastFromScreen(Engine& engine, const Camera& camera, Vec2 screenPoint, float maxDistance,
                                RaycastHit& hit, QueryTriggers triggers) {
    Ray ray = camera.screenPointToRay(screenPoint, engine.screenWidth(), engine.screenHeight());
    return Raycast(engine, ray, maxDistance, hit, triggers);
}

bool Physics::RaycastFromScreen(Engine& engine, Vec2 screenPoint, float maxDistance, RaycastHit& hit,
                                QueryTriggers triggers) {
    Camera* camera = Camera::main(engine);
    return camera && RaycastFromScreen(engine, *camera, screenPoint, maxDistance, hit, triggers);
}

}  // namespace engine
