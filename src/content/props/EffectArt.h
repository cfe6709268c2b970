#pragma once

#include <memory>

#include "engine/Sprite.h"

namespace content {

/// The particle pictures of the effects, drawn in code once per run: white or pale shapes the particle
/// colours tint (a coin, a star, a heart, a four-pointed sparkle, a confetti strip and a bank note).
class EffectArt {
public:
    static std::shared_ptr<engine::Sprite> coin();
    static std::shared_ptr<engine::Sprite> star();
    static std::shared_ptr<engine::Sprite> heart();
    static std::shared_ptr<engine::Sprite> sparkle();
    static std::shared_ptr<engine::Sprite> confetti();
    static std::shared_ptr<engine::Sprite> note();
};

} // namespace content
