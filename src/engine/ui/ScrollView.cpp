#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {
namespace {

/// How far content pulled `over` past its end is shown to move: less and less as it is pulled further,
/// never more than the view's size.
float rubber(float over, float viewSize) {
    if (viewSize <= 0.f)
        return 0.f;
    return (1.f - 1.f / (std::abs(over) * 0.55f / viewSize + 1.f)) * viewSize * (over < 0.f ? -1.f : 1.f);
}

} // namespace

bool ScrollView::range(Range& out) const {
    if (!content || !content->activeInHierarchy())
        return false;
    const Vec2 screen = scene().screen().size();
    const auto view = UiLayout::element(node(), screen);
    const auto inner = UiLayout::element(*content, screen);
    if (!view || !inner)
        return false;
    // The content's rectangle is given in the view's frame, where it sits at its local position now.
    const Vec2 at = contentPosition();
    const Vec2 a = at + (view->rectMax - inner->rectMax); // content's top (and right) on the view's
    const Vec2 b = at + (view->rectMin - inner->rectMin); // content's bottom (and left) on the view's
    // Vertical: from the top aligned (a.y) up to the bottom aligned (b.y); short content stays at its top.
    out.lo.y = a.y;
    out.hi.y = std::max(a.y, b.y);
    // Sideways: from the right aligned (a.x) to the left aligned (b.x); narrow content stays at its left.
    out.lo.x = std::min(a.x, b.x);
    out.hi.x = b.x;
    // The ends come out of sums of large numbers: snapped to 1/1024 of a unit, an end at 0 is 0.
    out.lo = glm::round(out.lo * 1024.f) / 1024.f;
    out.hi = glm::round(out.hi * 1024.f) / 1024.f;
    out.view = view->rectMax - view->rectMin;
    out.pixelsPerUnit = std::max(glm::length(glm::vec2(view->toScreen[0])), 1e-6f);
    return true;
}

Vec2 ScrollView::contentPosition() const {
    const Vec3 p = content->localPosition();
    return {p.x, p.y};
}

void ScrollView::moveContent(Vec2 position) {
    const Vec3 p = content->localPosition();
    if (p.x == position.x && p.y == position.y)
        return;
    content->setLocalPosition({position.x, position.y, p.z});
    const Vec2 n = normalizedPosition();
    const auto listeners = onValueChanged;
    for (const auto& fn : listeners)
        if (fn)
            fn(n);
}

Vec2 ScrollView::normalizedPosition() const {
    Range r;
    if (!range(r))
        return {0.f, 1.f};
    const Vec2 at = contentPosition();
    Vec2 n{0.f, 1.f};
    if (r.hi.x > r.lo.x)
        n.x = std::clamp((r.hi.x - at.x) / (r.hi.x - r.lo.x), 0.f, 1.f);
    if (r.hi.y > r.lo.y)
        n.y = std::clamp((r.hi.y - at.y) / (r.hi.y - r.lo.y), 0.f, 1.f);
    return n;
}

void ScrollView::setNormalizedPosition(Vec2 position) {
    Range r;
    if (!range(r))
        return;
    _fling = Vec2(0.f);
    const Vec2 n = glm::clamp(position, Vec2(0.f), Vec2(1.f));
    Vec2 at = contentPosition();
    if (horizontal)
        at.x = r.hi.x - n.x * (r.hi.x - r.lo.x);
    if (vertical)
        at.y = r.hi.y - n.y * (r.hi.y - r.lo.y);
    moveContent(at);
}

void ScrollView::onPointerDown(const PointerEvent&) {
    _fling = Vec2(0.f);
}

void ScrollView::onBeginDrag(const PointerEvent&) {
    if (!content)
        return;
    _dragging = true;
    _dragStart = contentPosition();
    _dragWay = Vec2(0.f);
    _fling = Vec2(0.f);
    _velocity.reset();
}

void ScrollView::onDrag(const PointerEvent& event) {
    Range r;
    if (!_dragging || !range(r))
        return;
    // Screen pixels (y down) to the view's units (y up).
    _dragWay += Vec2(event.delta.x, -event.delta.y) / r.pixelsPerUnit * axes();
    const Vec2 raw = _dragStart + _dragWay;
    Vec2 shown = glm::clamp(raw, r.lo, r.hi);
    for (int k = 0; k < 2; ++k)
        shown[k] += rubber(raw[k] - shown[k], r.view[k]);
    _velocity.add(shown - contentPosition());
    moveContent(shown);
}

void ScrollView::onEndDrag(const PointerEvent&) {
    if (!_dragging)
        return;
    _dragging = false;
    _fling = inertia ? _velocity.velocity(scene().time().unscaledDeltaTime()) * axes() : Vec2(0.f);
}

void ScrollView::onScroll(const PointerEvent& event) {
    Range r;
    if (_dragging || !range(r))
        return;
    _fling = Vec2(0.f);
    Vec2 at = contentPosition();
    // Turning the wheel away from the player brings the top (or left end) into view.
    if (vertical)
        at.y -= event.wheel * wheelStep;
    else if (horizontal)
        at.x += event.wheel * wheelStep;
    moveContent(glm::clamp(at, r.lo, r.hi));
}

void ScrollView::update() {
    const float dt = scene().time().unscaledDeltaTime();
    if (_dragging) {
        _velocity.endFrame(dt);
        return;
    }
    Range r;
    if (!(dt > 0.f) || !range(r))
        return;
    Vec2 at = contentPosition();
    const Vec2 keep = Vec2(std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt));
    for (int k = 0; k < 2; ++k) {
        if (axes()[k] == 0.f) {
            _fling[k] = 0.f;
            continue;
        }
        const float target = std::clamp(at[k], r.lo[k], r.hi[k]);
        if (at[k] != target) {
            // Pulled past an end: spring back, landing exactly on the end.
            _fling[k] = 0.f;
            const float tau = std::max(elasticity, 1e-3f) / 3.f;
            at[k] = target + (at[k] - target) * std::exp(-dt / tau);
            if (std::abs(at[k] - target) < 0.5f)
                at[k] = target;
        } else if (_fling[k] != 0.f) {
            _fling[k] *= keep[k];
            at[k] += _fling[k] * dt;
            if (at[k] < r.lo[k] || at[k] > r.hi[k]) {
                at[k] = std::clamp(at[k], r.lo[k], r.hi[k]);
                _fling[k] = 0.f;
            }
            if (std::abs(_fling[k]) < 1.f)
                _fling[k] = 0.f;
        }
    }
    moveContent(at);
}

void ScrollView::onDisable() {
    _dragging = false;
    _fling = Vec2(0.f);
}

} // namespace engine::ui
