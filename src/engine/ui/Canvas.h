#pragma once

#include "engine/Component.h"
#include "engine/Vec.h"

namespace engine::ui {

/// Root of a UI tree drawn on top of the 3D picture. The reference size is scaled uniformly to fit
/// the screen, matching width or height as `matchWidthOrHeight` blends (0 = width, 1 = height).
class Canvas final : public Component {
public:
    Vec2 referenceResolution{1080.f, 1920.f}; ///< scene
    float matchWidthOrHeight = 0.5f;          ///< scene
    int sortOrder = 0;                        ///< scene; higher canvases draw on top
};

} // namespace engine::ui
