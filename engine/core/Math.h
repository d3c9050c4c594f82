// Vector, quaternion and colour types of the engine and the angle conventions of the world:
// x right, y up, z forward; Euler angles in degrees, applied z, then x, then y; angles read
// back in 0..360.
#pragma once

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

/// A colour as four floats in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    glm::vec4 ToVec4() const { return {r, g, b, a}; }
};

namespace Math {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float TwoPi = 2 * Pi;
inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

inline Vector3 Forward() {
    return {0, 0, 1};
}
inline Vector3 Right() {
    return {1, 0, 0};
}
inline Vector3 Up() {
    return {0, 1, 0};
}

/// The rotation of Euler angles in degrees: about z, then x, then y.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3{x, y, z});
}
/// Euler angles in degrees (each in 0..360) of a rotation, inverse of Euler().
Vector3 ToEuler(const Quaternion& q);
/// A rotation of `degrees` about `axis` (need not be normalised).
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// The rotation that looks along `forward` with `up` as near the up axis as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
/// An angle in degrees mapped into 0..360.
float Repeat360(float degrees);
/// An angle in degrees mapped into -180..180.
float WrapAngle180(float degrees);
/// Normalised linear interpolation of two rotations along the shorter arc.
Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t);
/// Spherical interpolation along the shorter arc.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
/// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
float Lerp(float a, float b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Color Lerp(const Color& a, const Color& b, float t);
float Clamp01(float v);
/// True when no component is a NaN or an infinity.
inline bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace Math
}  // namespace Engine
