#include "engine/MeshRenderer.h"

namespace engine {

Material& MeshRenderer::ownMaterial() {
    // Sole holder: nobody else draws with it, so the write stays here. The count is of owners only; the
    // renderer's clones, siblings and handles all own theirs.
    if (!material)
        material = std::make_shared<Material>();
    else if (material.use_count() > 1)
        material = std::make_shared<Material>(*material);
    return *material;
}

} // namespace engine
