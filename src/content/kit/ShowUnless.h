#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace content {

/// Shows `target` only while none of `others` is active (a hint that steps aside for a tutorial overlay
/// saying the same). Every frame while active.
class ShowUnless final : public engine::Behaviour {
public:
    engine::Ref<engine::Node> target;              ///< scene
    std::vector<engine::Ref<engine::Node>> others; ///< scene

    void update() override;
};

} // namespace content
