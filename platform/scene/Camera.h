#pragma once
// A perspective or orthographic camera. The main camera is the first active
// one tagged "MainCamera". Screen points are pixels from the bottom left.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  ///< unit length
    Vec3 at(float t) const { return origin + direction * t; }
};

class Camera : public Cloneable<Camera> {
public:
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearClip = 0.1f;
    float farClip = 100.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  ///< half the view height in world units
    Color backgroundColor{0.1f, 0.1f, 0.15f, 1.0f};
    int depth = 0;  ///< cameras draw in increasing depth

    static Camera* main(const class Engine& engine);

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    /// A ray from the camera through a screen point.
    Ray screenPointToRay(Vec2 screen, int screenWidth, int screenHeight) const;
    /// The world point under a screen point at `depth` units in front of the camera.
    Vec3 screenToWorldPoint(Vec2 screen, float depth, int screenWidth, int screenHeight) const;
    /// Screen pixels and the depth in front of the camera.
    Vec3 worldToScreenPoint(Vec3 world, int screenWidth, int screenHeight) const;
};

}  // namespace engine
