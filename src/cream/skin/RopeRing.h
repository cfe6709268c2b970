#pragma once

#include <vector>

#include "engine/Vec.h"

namespace cream {

/// One built ring in world space: three parallel lists, index k of each describing the same vertex.
/// u of a texture coordinate is the ring's distance from the root, v the position around the ring.
struct RopeRing {
    std::vector<engine::Vec3> points;
    std::vector<engine::Vec2> coords;
    std::vector<engine::Vec3> normals;

    void clear() {
        points.clear();
        coords.clear();
        normals.clear();
    }
};

} // namespace cream
