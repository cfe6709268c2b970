/*
 * Copies the texture of the image's sprite to the renderer's material, and only when it differs
 * from the last one copied.
 */
#include "content/props/WorldImage.h"

#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/ui/Image.h"

namespace content {

void WorldImage::onEnable() {
    sync();
}

void WorldImage::update() {
    sync();
}

void WorldImage::sync() {
    const auto* image = getComponent<engine::ui::Image>();
    auto* renderer = getComponent<engine::MeshRenderer>();
    // _shown stays as it was here, so a later call can still apply the texture.
    if (!image || !renderer || !renderer->material)
        return;
    const auto texture = image->sprite ? image->sprite->texture : nullptr;
    if (texture == _shown)
        return;
    _shown = texture;
    renderer->material->setTexture("_MainTex", texture);
}

} // namespace content
