#pragma once

#include <glm/vec2.hpp>

namespace render {

/// Where the game's picture lies in a window of any shape. The picture keeps the window's shape while
/// that lies between the widest and the tallest allowed shape (width over height); a wider window shows
/// it pillarboxed at the widest shape, a taller one letterboxed at the tallest, centred, with bars
/// around it. A limit of 0 is no limit (the whole window, as render targets and tests use it).
struct Letterbox {
    float widest = 0.f;  ///< the widest picture, width over height (0: no limit)
    float tallest = 0.f; ///< the tallest picture, width over height (0: no limit)

    /// A rectangle of the window's drawable picture, in pixels from its top left.
    struct Rect {
        glm::ivec2 origin{0}; ///< top-left corner
        glm::ivec2 size{1};   ///< at least one pixel each way

        /// Same corner and size.
        bool operator==(const Rect&) const = default;
    };

    /// The picture's rectangle in a drawable of the given size.
    Rect fit(glm::ivec2 drawable) const;
};

} // namespace render
