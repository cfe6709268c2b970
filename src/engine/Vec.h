#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

/// The vector rules the cream geometry relies on. They are part of the geometry's behaviour, so they
/// are spelled out here instead of borrowing glm's own normalise and angle, whose cut-offs differ.
namespace vec {

/// Length below which a vector counts as having no direction.
inline constexpr float kUnitEpsilon = 1e-5f;
/// Squared distance below which two vectors are equal (1e-5 squared, as a float).
inline constexpr float kEqualEpsilonSq = 9.99999944e-11f;

/// v / |v| when |v| > 1e-5, otherwise the zero vector.
Vec3 unit(const Vec3& v);
/// True when the squared length of a - b is below 9.99999944e-11.
bool equal(const Vec3& a, const Vec3& b);
/// Angle between a and b in degrees; 0 when sqrt(|a|^2 |b|^2) < 1e-15.
float angle(const Vec3& a, const Vec3& b);
/// The ordinary right-handed cross product.
Vec3 cross(const Vec3& a, const Vec3& b);
float dot(const Vec3& a, const Vec3& b);
float length(const Vec3& v);
float lengthSq(const Vec3& v);
/// The shortest-arc rotation turning the direction of a into the direction of b. Zero vectors give the
/// identity; exactly opposite directions turn half way round an axis perpendicular to a.
Quat fromTo(const Vec3& a, const Vec3& b);
/// A rotation of `degrees` about the unit axis (right-hand rule).
Quat angleAxis(float degrees, const Vec3& axis);
/// Rotation from Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
Quat euler(const Vec3& degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 eulerAngles(const Quat& q);
/// The quaternion rotation of a vector.
Vec3 rotate(const Quat& q, const Vec3& v);

inline constexpr Vec3 up{0.f, 1.f, 0.f};
inline constexpr Vec3 down{0.f, -1.f, 0.f};
inline constexpr Vec3 forward{0.f, 0.f, 1.f};
inline constexpr Vec3 right{1.f, 0.f, 0.f};

} // namespace vec
} // namespace engine
