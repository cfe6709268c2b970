#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace cream {

/// Moves a set of nodes along a spiral: round an axis through two nodes, towards the vertical line
/// through the centre and along the axis.
class SpiralMovementComponent final : public engine::Behaviour {
public:
    engine::Ref<engine::Node> center;  ///< scene; a point on the axis
    engine::Ref<engine::Node> axisTop; ///< scene; a second point; the axis points from center to it
    float rotationSpeed = 0.f;         ///< scene; degrees per second about the axis
    float upSpeed = 0.f;               ///< scene; units per second along the axis
    float inSpeed = 0.f;               ///< scene; units per second towards the centre line
    std::vector<engine::Ref<engine::Node>> moveables; ///< scene; the nodes moved, in this order

    /// Every frame: turns each node about the axis, draws it in towards the vertical through the centre
    /// and lifts it along the axis.
    void update() override;
};

} // namespace cream
