#pragma once

#include <memory>
#include <vector>

#include "engine/Sprite.h"

namespace content {

/// The customers' emoji, drawn in code: round yellow faces with soft shading and a dark outline, made
/// once per run. The pleased set (a smile, a grin, a wink, a yummy tongue, a blush) is for a plain
/// serve; the delighted set (heart eyes, star eyes, a kiss with a heart, a big heart, a happy cry of joy)
/// for a decorated one.
class EmojiArt {
public:
    /// Pixels across each emoji picture.
    static constexpr int size = 128;
    /// The pleased faces.
    static const std::vector<std::shared_ptr<engine::Sprite>>& pleased();
    /// The delighted faces.
    static const std::vector<std::shared_ptr<engine::Sprite>>& delighted();
};

} // namespace content
