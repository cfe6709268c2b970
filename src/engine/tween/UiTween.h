#pragma once

#include "engine/tween/TweenCore.h"

namespace engine::ui {
class Graphic;
class CanvasGroup;
class Image;
} // namespace engine::ui

namespace engine::tween {

/// Drives a UI value between 0 and 1: the alpha of an image or a label, the alpha of a canvas group,
/// or the fill amount of an image. The end value is clamped to 0..1 when the tween is made, and every
/// shown value stays inside 0..1 even while an overshooting curve runs past the end.
class UiTween final : public TweenCore {
public:
    UiTween(ui::Graphic& graphic, float alpha, float duration);
    UiTween(ui::CanvasGroup& group, float alpha, float duration);
    UiTween(ui::Image& image, float fillAmount, float duration, bool fill);

private:
    enum class Kind { GraphicAlpha, GroupAlpha, Fill };

    void begin() override;
    void apply(float e) override;
    float read() const;
    void write(float v);

    Object* _object; // the component; valid while the target lives
    Kind _kind;
    float _from = 0.f;
    float _to;
};

} // namespace engine::tween
