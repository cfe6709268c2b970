#pragma once

#include "cream/skin/RopeRingDescription.h"

namespace cream {

/// Where and how one ring of the tube is built: the arguments its ring builder gets, chosen from its
/// description by the ring placement rules (head, tail or ordinary ring). The ring's points follow
/// from it; the mesh build makes them straight into the mesh.
struct RopeRingPlacement {
    const RopeRingDescription* ringDesc = nullptr;
    engine::Vec3 pos{0.f};
    engine::Vec3 forward{0.f};
    engine::Vec3 sideVector{0.f};
    float distance = 0.f;
    bool isHeadCap = false;
    bool isTailCap = false;
    int pointCount = 0; ///< points of the ring, its closing point included
};

} // namespace cream
