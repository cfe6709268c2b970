#pragma once

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/Vec.h"

namespace cream::ropemath {

// Inline forms of the engine's vector rules (engine/Vec.h) for the inner loops of the tube build,
// which call them a dozen times per skeleton point. They follow the engine's rules (the same
// cut-offs and special cases; results agree to rounding); a test holds them against the engine.

using engine::Quat;
using engine::Vec3;

inline float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float lengthSq(const Vec3& v) {
    return dot(v, v);
}
inline float length(const Vec3& v) {
    return std::sqrt(lengthSq(v));
}
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// v / |v| when |v| > 1e-5, otherwise zero (one division; within a unit in the last place of the
/// engine's three).
inline Vec3 unit(const Vec3& v) {
    const float len = length(v);
    if (len > engine::vec::kUnitEpsilon)
        return v * (1.f / len);
    return Vec3(0.f);
}
/// True when |a - b|^2 is below 1e-5 squared.
inline bool equal(const Vec3& a, const Vec3& b) {
    return lengthSq(a - b) < engine::vec::kEqualEpsilonSq;
}
/// The cosine of the angle between a and b by the engine's angle rule: 1 (angle 0) when
/// sqrt(|a|^2 |b|^2) < 1e-15, otherwise the cosine clamped to [-1, 1].
inline float cosAngle(const Vec3& a, const Vec3& b) {
    const float denom = std::sqrt(lengthSq(a) * lengthSq(b));
    if (denom < 1e-15f)
        return 1.f;
    return std::clamp(dot(a, b) / denom, -1.f, 1.f);
}
/// The shortest-arc rotation from the direction of a to that of b, as engine::vec::fromTo.
inline Quat fromTo(const Vec3& a, const Vec3& b) {
    const Vec3 ua = unit(a);
    const Vec3 ub = unit(b);
    if (lengthSq(ua) == 0.f || lengthSq(ub) == 0.f)
        return Quat(1.f, 0.f, 0.f, 0.f);
    const float d = dot(ua, ub);
    if (d <= -1.f + 1e-6f) {
        Vec3 axis = cross(engine::vec::right, ua);
        if (lengthSq(axis) < 1e-6f)
            axis = cross(engine::vec::up, ua);
        axis = unit(axis);
        return Quat(0.f, axis.x, axis.y, axis.z);
    }
    const Vec3 c = cross(ua, ub);
    return glm::normalize(Quat(1.f + d, c.x, c.y, c.z));
}

/// fromTo(a, b) applied to v, for unit a and b: the closed form of the shortest-arc rotation,
/// v cos t + (c x v) + c (c . v) / (1 + cos t) with c = a x b, falling back to the engine's half turn.
inline Vec3 rotateFromTo(const Vec3& a, const Vec3& b, const Vec3& v) {
    const float d = dot(a, b);
    if (d <= -1.f + 1e-6f || lengthSq(a) == 0.f || lengthSq(b) == 0.f)
        return fromTo(a, b) * v;
    const Vec3 c = cross(a, b);
    const float k = 1.f / (1.f + d);
    return v * d + cross(c, v) + c * (dot(c, v) * k);
}

} // namespace cream::ropemath
