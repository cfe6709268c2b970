#pragma once

#include <optional>

#include "engine/Vec.h"

namespace engine {
class Node;
}

namespace engine::ui {

/// Where UI nodes are: on the screen (pixels, x right, y down, for the screen size of the node's
/// scene) and in the space of another UI node. Used for flights across panels (gems flying to the gem
/// counter) and jumps of a highlight onto an item. Every query lays out only the node's own chain of
/// ancestors. A node that is not active under an active canvas has no place: the answer is none.
class UiPosition {
public:
    /// The node's pivot on screen.
    static std::optional<Vec2> screenPoint(const Node& node);
    /// The middle of the node's rectangle on screen.
    static std::optional<Vec2> screenCentre(const Node& node);
    /// A screen point in the units of `space`'s own rectangle (canvas units, y up, the frame its
    /// children's rectangles are given in).
    static std::optional<Vec2> screenToLocal(const Node& space, Vec2 screenPoint);
    /// The pivot of `node` in the units of `space`'s own rectangle.
    static std::optional<Vec2> pointIn(const Node& node, const Node& space);
    /// The local position that puts `node`'s pivot on the pivot of `target` on screen, for `node`
    /// under its present parent and anchors (z kept): set it, or tween the local position to it, to
    /// move the node onto the target. `node` needs a RectTransform (none otherwise).
    static std::optional<Vec3> localPositionOver(const Node& node, const Node& target);
};

} // namespace engine::ui
