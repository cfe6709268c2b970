#pragma once

#include <memory>

#include "engine/Behaviour.h"

namespace engine {
class Texture;
}

namespace content {

/// Shows the picture of the UI image on its node in the world: the node's mesh renderer (a quad in an
/// unlit, see-through material of the node's own) samples the image's sprite. It lets an image-driven
/// component such as `presentation::randomEmoji` paint a bubble above a customer's head. It follows
/// every change of the sprite, on enabling and each frame while active.
class WorldImage final : public engine::Behaviour {
public:
    void onEnable() override;
    void update() override;
    /// Puts the image's sprite on the renderer's material now.
    void sync();

private:
    std::shared_ptr<engine::Texture> _shown;
};

} // namespace content
