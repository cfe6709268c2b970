#include "engine/Vec.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace engine::vec {

namespace {
constexpr double kRadToDeg = 57.29577951308232;
constexpr float kDegToRad = 0.017453292f;
} // namespace

float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float lengthSq(const Vec3& v) {
    return dot(v, v);
}
float length(const Vec3& v) {
    return std::sqrt(lengthSq(v));
}

Vec3 unit(const Vec3& v) {
    const float len = length(v);
    if (len > kUnitEpsilon)
        return v / len;
    return Vec3(0.f);
}

bool equal(const Vec3& a, const Vec3& b) {
    return lengthSq(a - b) < kEqualEpsilonSq;
}

float angle(const Vec3& a, const Vec3& b) {
    const float denom = std::sqrt(lengthSq(a) * lengthSq(b));
    if (denom < 1e-15f)
        return 0.f;
    const float c = std::clamp(dot(a, b) / denom, -1.f, 1.f);
    return static_cast<float>(std::acos(c) * kRadToDeg);
}

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Quat fromTo(const Vec3& a, const Vec3& b) {
    const Vec3 ua = unit(a);
    const Vec3 ub = unit(b);
    if (lengthSq(ua) == 0.f || lengthSq(ub) == 0.f)
        return Quat(1.f, 0.f, 0.f, 0.f);
    // Half-vector form: with h = a + b, q = (|h| / 2, (a x b) / |h|). Both parts come from quantities
    // that keep their precision close to opposite directions, where 1 + a . b is lost to rounding.
    const Vec3 h = ua + ub;
    const float hl = length(h);
    if (hl < kUnitEpsilon) {
        // Half a turn: any axis perpendicular to a will do; take the one closest to world x or y.
        Vec3 axis = cross(right, ua);
        if (lengthSq(axis) < 1e-6f)
            axis = cross(up, ua);
        axis = unit(axis);
        return Quat(0.f, axis.x, axis.y, axis.z);
    }
    const Vec3 c = cross(ua, ub) / hl;
    return glm::normalize(Quat(0.5f * hl, c.x, c.y, c.z));
}

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDegToRad, unit(axis));
}

Quat euler(const Vec3& degrees) {
    const Quat qx = glm::angleAxis(degrees.x * kDegToRad, right);
    const Quat qy = glm::angleAxis(degrees.y * kDegToRad, up);
    const Quat qz = glm::angleAxis(degrees.z * kDegToRad, forward);
    return qy * qx * qz;
}

Vec3 eulerAngles(const Quat& q) {
    // Inverse of euler(): y-x-z decomposition.
    const glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; element m[2][1] (column 2, row 1) = -sin(x).
    const float sx = std::clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    auto wrap = [](float rad) {
        float d = static_cast<float>(rad * kRadToDeg);
        d = std::fmod(d, 360.f);
        if (d < 0.f)
            d += 360.f;
        if (d >= 360.f)
            d -= 360.f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Vec3 rotate(const Quat& q, const Vec3& v) {
    return q * v;
}

} // namespace engine::vec
