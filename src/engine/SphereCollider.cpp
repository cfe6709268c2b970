/*
 * Places the node's local ball in the world and encloses it in an axis-aligned box, computed
 * afresh from the node's matrix on each call.
 */
#include "engine/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <glm/mat4x4.hpp>

#include "engine/Node.h"

namespace engine {

Collider::Shape SphereCollider::worldShape() const {
    const glm::mat4 m = node().localToWorld();
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.center = Vec3(m * glm::vec4(center, 1.f));
    const float scale = std::max({vec::length(Vec3(m[0])), vec::length(Vec3(m[1])), vec::length(Vec3(m[2]))});
    // A negative radius would swap lo and hi. Radius 0.5 under scale (1, 3, 2) gives 1.5.
    s.radius = std::abs(radius) * scale;
    s.lo = s.center - Vec3(s.radius);
    s.hi = s.center + Vec3(s.radius);
    return s;
}

} // namespace engine
