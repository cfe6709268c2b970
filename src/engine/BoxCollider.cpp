/*
 * Builds the box's world shape from the columns of the node's matrix, which carry both its turn
 * and its stretch.
 */
#include "engine/BoxCollider.h"

#include <cmath>

#include <glm/mat4x4.hpp>

#include "engine/Node.h"

namespace engine {

Collider::Shape BoxCollider::worldShape() const {
    const glm::mat4 m = node().localToWorld();
    Shape s;
    s.kind = Shape::Kind::Box;
    s.center = Vec3(m * glm::vec4(center, 1.f));
    static const Vec3 kAxes[3] = {vec::right, vec::up, vec::forward};
    Vec3 extent(0.f);
    for (int i = 0; i < 3; ++i) {
        const Vec3 edge = Vec3(m[i]) * (std::abs(size[i]) * 0.5f);
        const float len = vec::length(edge);
        // A flat side has no direction to normalise, so the plain axis stands in and avoids
        // dividing by zero.
        s.axes[i] = len > 0.f ? edge / len : kAxes[i];
        s.half[i] = len;
        // Half edges (0.7, 0.7, 0) and (-0.7, 0.7, 0) add up to 1.4 in x and y.
        extent += glm::abs(edge);
    }
    s.lo = s.center - extent;
    s.hi = s.center + extent;
    return s;
}

} // namespace engine
