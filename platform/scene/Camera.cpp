/*
 * Turns a camera's pose and lens settings into matrices and converts between pixels and world
 * points. The point conversions do not use the matrices but work out the same framing directly
 * from the transform, so a change to how fieldOfView or orthographicSize is applied must be made
 * in both to keep them aligned.
 */
#include "platform/scene/Camera.h"

#include "platform/scene/Engine.h"

namespace engine {

Camera* Camera::main(const Engine& engine) {
    GameObject* o = engine.findWithTag("MainCamera");
    if (o)
        if (Camera* c = o->getComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

Mat4 Camera::viewMatrix() const {
    // Our axes are x right, y up, z forward; the view space of the renderer
    // looks down -z, so the camera's forward becomes -z and right stays +x.
    const Transform& t = transform();
    Vec3 eye = t.position(), r = t.right(), u = t.up(), f = t.forward();
    Mat4 m;
    // The last column moves the eye to the origin: a point 5 units ahead comes out at z = -5.
    m.at(0, 0) = r.x; m.at(0, 1) = r.y; m.at(0, 2) = r.z; m.at(0, 3) = -dot(r, eye);
    m.at(1, 0) = u.x; m.at(1, 1) = u.y; m.at(1, 2) = u.z; m.at(1, 3) = -dot(u, eye);
    m.at(2, 0) = -f.x; m.at(2, 1) = -f.y; m.at(2, 2) = -f.z; m.at(2, 3) = dot(f, eye);
    return m;
}

Mat4 Camera::projectionMatrix(float aspect) const {
    if (orthographic) {
        float h = orthographicSize, w = h * aspect;
        return Mat4::orthographic(-w, w, -h, h, nearClip, farClip);
    }
    return Mat4::perspective(fieldOfView, aspect, nearClip, farClip);
}

Ray Camera::screenPointToRay(Vec2 screen, int screenWidth, int screenHeight) const {
    Vec3 nearPoint = screenToWorldPoint(screen, nearClip, screenWidth, screenHeight);
    Vec3 farPoint = screenToWorldPoint(screen, farClip, screenWidth, screenHeight);
    // Orthographic rays are parallel, so only the origin varies with the pixel; perspective rays
    // leave the eye and only the direction varies.
    if (orthographic) return {nearPoint, transform().forward()};
    Vec3 eye = transform().position();
    (void)nearPoint;
    return {eye, (farPoint - eye).normalized()};
}

Vec3 Camera::screenToWorldPoint(Vec2 screen, float depthAhead, int screenWidth, int screenHeight) const {
    float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    // Maps 0..width to -1..1: x = 600 of 800 gives 0.5.
    float nx = screen.x / static_cast<float>(screenWidth) * 2.0f - 1.0f;
    float ny = screen.y / static_cast<float>(screenHeight) * 2.0f - 1.0f;
    const Transform& t = transform();
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
        halfW = halfH * aspect;
    } else {
        // Half the view height grows with depth: at 60 degrees and depth 10 it is about 5.77.
        halfH = std::tan(fieldOfView * kDeg2Rad * 0.5f) * depthAhead;
        halfW = halfH * aspect;
    }
    return t.position() + t.forward() * depthAhead + t.right() * (nx * halfW) + t.up() * (ny * halfH);
}

Vec3 Camera::worldToScreenPoint(Vec3 world, int screenWidth, int screenHeight) const {
    const Transform& t = transform();
    Vec3 rel = world - t.position();
    float z = dot(rel, t.forward());
    float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * kDeg2Rad * 0.5f) * z;
    float halfW = halfH * aspect;
    // A perspective point level with the eye has z = 0 and no extent to divide by; it lands on the
    // screen centre.
    float nx = halfW != 0 ? dot(rel, t.right()) / halfW : 0;
    float ny = halfH != 0 ? dot(rel, t.up()) / halfH : 0;
    return {(nx + 1) * 0.5f * screenWidth, (ny + 1) * 0.5f * screenHeight, z};
}

}  // namespace engine
