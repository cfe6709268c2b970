#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Material.h"

namespace engine {

/// Draws the node's MeshFilter mesh with a material, when the node is active and the renderer enabled.
/// Materials are shared: a template and its clones, and renderers a builder gave one material, all hold
/// the same one. Code that changes a material's colour (or any property) for one renderer writes to
/// ownMaterial(), never to `material` directly.
class MeshRenderer final : public Component {
public:
    std::shared_ptr<Material> material; ///< scene; shared with other renderers unless replaced
    bool castShadows = true;            ///< scene; whether the node darkens the ground under it

    /// This renderer's own material, ready for writes: a material that anything else also holds (a
    /// template and its clones, sibling renderers, a builder's handle) is first replaced by a copy, so a
    /// write repaints only this renderer; one it alone holds is written in place. Without a material, a
    /// new "standard" one.
    Material& ownMaterial();
};

} // namespace engine
