#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Material.h"

namespace engine {

/// Draws the node's MeshFilter mesh with a material, when the node is active and the renderer enabled.
class MeshRenderer final : public Component {
public:
    std::shared_ptr<Material> material; ///< scene; shared with other renderers unless replaced
    bool castShadows = true;            ///< scene; whether the node darkens the ground under it
};

} // namespace engine
