/*
 * Swaps a renderer's material for a newly allocated one; each call copies again, even when the
 * material is already unshared.
 */
#include "game/MaterialCopy.h"

#include <memory>

#include "engine/Material.h"
#include "engine/MeshRenderer.h"

namespace game {

void MaterialCopy::own(engine::MeshRenderer& renderer) {
    renderer.material = renderer.material ? std::make_shared<engine::Material>(*renderer.material)
                                          : std::make_shared<engine::Material>();
}

} // namespace game
