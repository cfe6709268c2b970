#pragma once

#include <array>
#include <optional>
#include <vector>

#include <glm/mat3x3.hpp>

#include "engine/Vec.h"

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace engine::ui {

class Button;
class Canvas;

/// One laid-out UI node: its rectangle in its own canvas units and the map from those units to screen
/// pixels (x right, y down), with everything its ancestors add (placement, scale, z rotation).
struct UiElement {
    Node* node = nullptr;
    const Canvas* canvas = nullptr;
    Vec2 rectMin{0.f};          ///< lower-left corner, canvas units (y up)
    Vec2 rectMax{0.f};          ///< upper-right corner
    glm::mat3 toScreen{1.f};    ///< canvas units of this node -> screen pixels
    float alpha = 1.f;          ///< product of the canvas groups above and at this node
    bool interactable = true;   ///< no canvas group above forbids interaction
    bool blocksRaycasts = true; ///< no canvas group above lets pointers through
    bool clipped = false;       ///< a RectMask at or above this node clips it to clipMin..clipMax
    Vec2 clipMin{0.f};          ///< clip rectangle, screen pixels (x right, y down), when clipped
    Vec2 clipMax{0.f};

    /// The four corners in screen pixels: lower-left, lower-right, upper-right, upper-left.
    std::array<Vec2, 4> screenCorners() const;
    /// The middle of the rectangle in screen pixels.
    Vec2 screenCentre() const;
    /// The pivot point in screen pixels (where the node's local position places it).
    Vec2 screenPivot() const;
    /// A screen point in this node's own rectangle units (those of rectMin and rectMax).
    Vec2 toLocal(Vec2 screenPoint) const;
    /// Whether a screen point lies inside the (possibly rotated) rectangle and inside the clip.
    bool contains(Vec2 screenPoint) const;
};

/// Places UI nodes: a canvas's reference size (1080 x 1920) is scaled uniformly to the screen; every
/// node with a RectTransform is placed in its parent's rectangle by its anchors, pivot and size, offset
/// by its local position, and scaled and turned about its pivot by its local scale and z rotation.
/// Nodes without a RectTransform take their parent's rectangle.
class UiLayout {
public:
    /// Scale from canvas units to pixels for a screen of the given size (geometric blend of the width
    /// and height ratios by matchWidthOrHeight).
    static float scaleFactor(const Canvas& canvas, Vec2 screenSize);
    /// The map from a canvas's own units (y up, origin at the lower left) to screen pixels.
    static glm::mat3 canvasToScreen(const Canvas& canvas, Vec2 screenSize);
    /// Every active UI node of every active canvas of the scene, in drawing order: canvases by sort
    /// order, then depth first (parents before children, siblings in order).
    static std::vector<UiElement> layout(const Scene& scene, Vec2 screenSize);
    /// One node laid out as layout() would place it, without laying out the rest of the scene; none
    /// when the node is not active under an active canvas.
    static std::optional<UiElement> element(const Node& node, Vec2 screenSize);
    /// The element that catches a pointer at a screen point: the topmost one whose graphic is an
    /// enabled raycast target containing the point (clips included) with no canvas group above letting
    /// pointers through; nothing under the topmost open modal panel is considered. -1 when none.
    static int raycast(const std::vector<UiElement>& elements, Vec2 screenPoint);
    /// The button a pointer at a screen point goes to: the element that catches it (raycast) decides;
    /// its nearest button (itself or an ancestor) gets it when that button and every canvas group above
    /// allow it. Null when nothing or something else is hit.
    static Button* hitButton(const std::vector<UiElement>& elements, Vec2 screenPoint);
};

} // namespace engine::ui
