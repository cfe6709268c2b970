#pragma once

#include "engine/Component.h"
#include "engine/Vec.h"

namespace engine::ui {

/// Placement of a UI node inside its parent's rectangle, in reference-canvas units (the canvas is
/// 1080 x 1920 units, scaled to the window). The anchors are fractions of the parent rectangle; the
/// node's local position (x, y) is the offset of its pivot from the anchor point, so moving the node
/// (tweens included) moves the UI element. The node's local scale and z rotation apply about the pivot.
class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};   ///< scene; lower-left anchor as a fraction of the parent
    Vec2 anchorMax{0.5f, 0.5f};   ///< scene; upper-right anchor
    Vec2 pivot{0.5f, 0.5f};       ///< scene; pivot as a fraction of the own rectangle
    Vec2 sizeDelta{100.f, 100.f}; ///< scene; size beyond the anchors' span

    /// Convenience: anchors at one point with the given size.
    void setFixed(Vec2 anchor, Vec2 size) {
        anchorMin = anchorMax = anchor;
        sizeDelta = size;
    }
    /// Convenience: stretch over the whole parent, inset by `margin` units.
    void setStretch(float margin = 0.f) {
        anchorMin = {0.f, 0.f};
        anchorMax = {1.f, 1.f};
        sizeDelta = {-2.f * margin, -2.f * margin};
    }
};

} // namespace engine::ui
