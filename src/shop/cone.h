#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace shop {

/// The component on each cone model: stands the cone's ground pieces at the height of its base when it
/// starts, and tells the controller how far sideways the finished ice cream is held.
class cone final : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Node>> ground; ///< scene; pieces that stand at the base's height
    engine::Ref<engine::Node> baseT;               ///< scene; marks the base of the cone
    /// scene; sideways (x) offset the controller applies when the finished ice cream is picked up.
    float holdingOffset = 0.f;

    /// Once, when it starts: moves every ground piece to the world y of `baseT`, keeping its x and z.
    void start() override;
};

} // namespace shop
