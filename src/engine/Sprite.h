#pragma once

#include <memory>

#include "engine/Texture.h"
#include "engine/Vec.h"

namespace engine {

/// A rectangle of a texture drawn by UI images; its pivot is given in 0..1 of the rectangle, with
/// (0, 0) at the lower-left corner.
class Sprite {
public:
    Sprite() = default;
    /// The whole texture, pivot at the lower-left.
    explicit Sprite(std::shared_ptr<Texture> texture) : texture(std::move(texture)) {}

    std::shared_ptr<Texture> texture;
    /// Rectangle in pixels (x, y from the lower-left, width, height); zero size means the whole texture.
    glm::vec4 rect{0.f};
    Vec2 pivot{0.f, 0.f};
};

} // namespace engine
