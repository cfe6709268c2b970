#pragma once

#include <memory>

#include "engine/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

/// A UI picture: a sprite (or a plain rectangle) tinted by its colour, optionally filled in part.
class Image final : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::shared_ptr<Sprite> sprite;                 ///< scene; none draws a plain rectangle
    Type type = Type::Simple;                       ///< scene
    FillMethod fillMethod = FillMethod::Horizontal; ///< scene
    /// scene; Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom, 1 right,
    /// 2 top, 3 left (where the fill starts)
    int fillOrigin = 0;
    bool fillClockwise = true;   ///< scene; radial fill direction
    bool preserveAspect = false; ///< scene
    /// Rounded corners in reference units (0 = square); the renderer draws them smooth.
    float cornerRadius = 0.f;

    /// Drawn part, 0 to 1 (Filled images only).
    float fillAmount() const { return _fillAmount; }
    /// Sets the drawn part, clamped to 0..1 (a NaN counts as 0).
    void setFillAmount(float amount) { _fillAmount = amount > 0.f ? (amount > 1.f ? 1.f : amount) : 0.f; }

private:
    float _fillAmount = 1.f;
};

} // namespace engine::ui
