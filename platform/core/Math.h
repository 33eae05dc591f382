/*
 * Provides the vector, colour, quaternion and matrix arithmetic used for placing and viewing
 * things. Angles are radians in axisAngle but degrees in euler, eulerAngles and perspective.
 * Rotations are built by axisAngle or euler, combined with *, and applied by rotate, which expects
 * unit length; normalized restores that length after drift. Mat4::trs turns such a rotation into
 * matrix columns.
 */
#pragma once
// Small value types for positions, rotations and colours.

#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    /// Component-wise product (used for scales).
    constexpr Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // A zero vector stays zero instead of becoming NaN through a division by zero.
    Vec3 normalized() const {
        float l = length();
        return l > 0 ? *this / l : Vec3{};
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: right cross up gives forward, (0, 0, 1), and the
// reverse gives (0, 0, -1).
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// t is not clamped: values outside [0, 1] extrapolate, so from 0 to 10 with t = 1.5 the scalar
// form below gives 15.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }

/// RGBA colour, components usually in [0, 1].
struct Color {
    // A default colour is opaque white, not black or transparent.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
};
// Alpha is blended like the other channels, and the colours are not weighted by it.
constexpr Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

/// Unit quaternion rotation.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;
    static constexpr Quat identity() { return {}; }

    // The axis may have any length except zero. The half angle is needed because rotate applies
    // the quaternion twice over: 90 degrees about Y gives about (0, 0.707, 0, 0.707), which turns
    // forward (0, 0, 1) into right (1, 0, 0).
    static Quat axisAngle(Vec3 axis, float radians) {
        Vec3 n = axis.normalized();
        float s = std::sin(radians * 0.5f);
        return {n.x * s, n.y * s, n.z * s, std::cos(radians * 0.5f)};
    }
    /// Euler angles in degrees, applied Z, then X, then Y (yaw outermost).
    static Quat euler(Vec3 degrees) {
        Quat qx = axisAngle({1, 0, 0}, degrees.x * kDeg2Rad);
        Quat qy = axisAngle({0, 1, 0}, degrees.y * kDeg2Rad);
        Quat qz = axisAngle({0, 0, 1}, degrees.z * kDeg2Rad);
        // The rightmost factor acts first, so changing this order changes every rotation built
        // here, and eulerAngles would no longer match.
        return qy * qx * qz;
    }
    /// Inverse of euler(): degrees in [0, 360).
    Vec3 eulerAngles() const {
        // Rotation order Y * X * Z; extract with the matrix form.
        float sinX = 2.0f * (w * x - y * z);
        // Rounding can push the sine slightly past 1, where asin returns NaN.
        sinX = sinX > 1 ? 1 : (sinX < -1 ? -1 : sinX);
        float ax = std::asin(sinX);
        float ay, az;
        // Within about 0.8 degrees of straight up or down, yaw and roll turn about the same line
        // and can't be told apart. The whole turn then goes to yaw: euler(90, 30, 10) reads back
        // as about (90, 20, 0), the same rotation with other angles.
        if (std::fabs(sinX) < 0.9999f) {
            ay = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
            az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
        } else {
            ay = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
            az = 0;
        }
        // fmod keeps the sign of its input, so -90 stays -90 and is then raised to 270.
        auto wrap = [](float d) {
            d = std::fmod(d, 360.0f);
            return d < 0 ? d + 360.0f : d;
        };
        return {wrap(ax * kRad2Deg), wrap(ay * kRad2Deg), wrap(az * kRad2Deg)};
    }

    // The product a * b rotates by b first, then by a; swapping the factors generally gives
    // another rotation.
    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w,
                w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // This equals the inverse rotation only for a unit quaternion.
    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    // Two cross products give the same result as q * v * conjugate without the full quaternion
    // products. It holds for unit length only; otherwise the vector is distorted.
    constexpr Vec3 rotate(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    // An all-zero quaternion has no direction and becomes the identity.
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 0 ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
};

/// Spherical interpolation between two rotations.
inline Quat slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one when the dot product is negative takes the
    // shorter way round.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // For nearly equal rotations sin(theta) approaches zero and the division below loses
    // precision, so a linear blend brought back to unit length stands in.
    if (d > 0.9995f) {
        return Quat{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), lerp(a.w, b.w, t)}.normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    // The weights need not add up to 1: at theta = 60 degrees and t = 0.5 both are 0.5 / 0.866,
    // about 0.577, which keeps the result at unit length.
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

/// Column-major 4x4 matrix, for the renderer and projections.
struct Mat4 {
    // Starts as the identity. Columns lie one after another, so a translation occupies m[12] to
    // m[14].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Mat4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    /// Applies the full projective transform with the divide by w.
    Vec3 projectPoint(Vec3 p) const;
    Mat4 inverse() const;
    // Takes the row first although storage goes by column: at(0, 3) is m[12].
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

}  // namespace engine
