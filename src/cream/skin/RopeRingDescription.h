#pragma once

#include "engine/Vec.h"

namespace cream {

/// One skeleton point of a strand turned into ring placement data: three candidate ring centres on the
/// incoming side, in the middle and on the outgoing side of the bend, their side vectors, forward
/// directions and distances along the rope. All vectors are world space. A fresh description is all
/// zeros with no neighbours.
struct RopeRingDescription {
    float inDistanceFromRoot = 0.f;
    float middleDistanceFromRoot = 0.f;
    float outDistanceFromRoot = 0.f;
    engine::Vec3 bonePosition{0.f};
    engine::Vec3 inPosition{0.f};
    engine::Vec3 middlePosition{0.f};
    engine::Vec3 outPosition{0.f};
    engine::Vec3 sideVector{0.f};    ///< side vector of the middle ring
    engine::Vec3 inSideVector{0.f};  ///< side vector of the incoming segment
    engine::Vec3 outSideVector{0.f}; ///< side vector of the outgoing segment (the bone's own)
    engine::Vec3 inForward{0.f};
    engine::Vec3 middleForward{0.f};
    engine::Vec3 outForward{0.f};
    RopeRingDescription* previous = nullptr; ///< neighbour towards the root (not owned)
    RopeRingDescription* next = nullptr;     ///< neighbour towards the tip (not owned)
    int boneIndex = 0;
    int ringIndex = 0;

    /// The partial copy the end caps are built from: positions, forwards, bone index, in distance,
    /// in side vector and middle distance. Everything else keeps its fresh value, so a cap ring gets a
    /// zero side vector and a zero out distance.
    RopeRingDescription Clone() const;
};

} // namespace cream
