/*
 * Converts, builds and blends rotations on top of glm, and wraps angles in degrees. Euler and
 * ToEuler share the product R = Ry * Rx * Rz, so a change of order in one must be made in the
 * other. Directions and axes too short to normalise give the identity rotation instead of NaNs.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace Engine::Math {

Quaternion Euler(const Vector3& d) {
    const Quaternion qx = glm::angleAxis(d.x * Deg2Rad, Vector3{1, 0, 0});
    const Quaternion qy = glm::angleAxis(d.y * Deg2Rad, Vector3{0, 1, 0});
    const Quaternion qz = glm::angleAxis(d.z * Deg2Rad, Vector3{0, 0, 1});
    return qy * qx * qz;
}

Vector3 ToEuler(const Quaternion& qIn) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm is column-major: m[col][row]. For R = Ry * Rx * Rz, row 1 col 2 is -sin(x).
    const float m12 = m[2][1];
    float x, y, z;
    // Rounding can leave the element slightly outside -1..1, where asin returns NaN.
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    x = std::asin(sx);
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        z = 0;
        // With x at 90 degrees only y - z can be recovered: Euler(90, 30, 10) reads back as about
        // (90, 20, 0), the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Repeat360(x * Rad2Deg), Repeat360(y * Rad2Deg), Repeat360(z * Rad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const float len = glm::length(axis);
    if (len < 1e-8f) return Quaternion{1, 0, 0, 0};
    return glm::angleAxis(degrees * Deg2Rad, axis / len);
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    const float len = glm::length(forwardIn);
    if (len < 1e-8f) return Quaternion{1, 0, 0, 0};
    const Vector3 f = forwardIn / len;
    Vector3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along up: pick any right axis perpendicular to f.
        r = glm::cross(std::abs(f.z) < 0.9f ? Vector3{0, 0, 1} : Vector3{1, 0, 0}, f);
    }
    r = glm::normalize(r);
    // Forward cross right gives up (z cross x = y), so the three columns form a proper rotation
    // even when upIn was tilted.
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

float Repeat360(float degrees) {
    // fmod keeps the sign of its input: -30 stays -30 here and becomes 330 on the next line.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    // Values a hair below zero come back as 360 after the fmod: fold them to 0.
    if (r > 359.9999f) r = 0;
    return r;
}

float WrapAngle180(float degrees) {
    // 270 becomes -90, while exactly 180 stays 180.
    float r = Repeat360(degrees);
    return r > 180.0f ? r - 360.0f : r;
}

Quaternion Nlerp(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    // b and -b are the same rotation; flipping the sign makes the blend take the shorter arc.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(Quaternion{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t,
                                     a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t});
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, glm::dot(a, b) < 0 ? -b : b, t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q as equal, and the cap keeps rounding above 1 from making
    // acos return NaN.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * Rad2Deg;
}

Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4 m = glm::mat4_cast(rotation);
    // Scaling the rotation's columns equals T * R * S: a point is scaled first, then rotated, then
    // moved.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4{position, 1};
    return m;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
Color Lerp(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace Engine::Math
