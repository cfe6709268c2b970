/*
 * Fades a graphic or a canvas group, or fills an image, with one class: each constructor keeps the
 * component as a plain Object pointer beside a kind tag, and read() and write() cast it back by
 * that tag, so pointer and tag must match. begin() takes the start value once the delay has
 * passed; apply() then blends and writes on each render.
 */
#include "engine/tween/UiTween.h"

#include <algorithm>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine::tween {

UiTween::UiTween(ui::Graphic& graphic, float alpha, float duration)
    : TweenCore(graphic, duration), _object(&graphic), _kind(Kind::GraphicAlpha),
      _to(std::clamp(alpha, 0.f, 1.f)) {}

UiTween::UiTween(ui::CanvasGroup& group, float alpha, float duration)
    : TweenCore(group, duration), _object(&group), _kind(Kind::GroupAlpha), _to(std::clamp(alpha, 0.f, 1.f)) {
}

UiTween::UiTween(ui::Image& image, float fillAmount, float duration, bool /*fill*/)
    : TweenCore(image, duration), _object(&image), _kind(Kind::Fill), _to(std::clamp(fillAmount, 0.f, 1.f)) {}

float UiTween::read() const {
    switch (_kind) {
    case Kind::GraphicAlpha:
        return static_cast<ui::Graphic*>(_object)->alpha();
    case Kind::GroupAlpha:
        return static_cast<ui::CanvasGroup*>(_object)->getAlpha();
    case Kind::Fill:
        return static_cast<ui::Image*>(_object)->fillAmount();
    }
    return 0.f;
}

void UiTween::write(float v) {
    // An overshooting curve is cut off here: from 0.2 to 1 at e = 1.1 the blend gives 1.08, shown
    // as 1.
    v = std::clamp(v, 0.f, 1.f);
    switch (_kind) {
    case Kind::GraphicAlpha:
        static_cast<ui::Graphic*>(_object)->setAlpha(v);
        return;
    case Kind::GroupAlpha:
        static_cast<ui::CanvasGroup*>(_object)->setAlpha(v);
        return;
    case Kind::Fill:
        static_cast<ui::Image*>(_object)->setFillAmount(v);
        return;
    }
}

void UiTween::begin() {
    _from = std::clamp(read(), 0.f, 1.f);
}

void UiTween::apply(float e) {
    write(lerpExact(_from, _to, e));
}

} // namespace engine::tween
