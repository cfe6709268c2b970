/*
 * Shows the active children of the content as pages side by side and swipes between them. The
 * position is a fraction counted in pages, so 1.5 lies halfway between the second and the third
 * page, and place() turns it into the content's offset. A drag moves the position directly, its
 * release picks a page, and later updates ease it there. The current page, its dots and the
 * listeners change when a snap starts, not when it lands.
 */
#include "engine/ui/PagedView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {
namespace {

RectTransform& rectOf(Node& n) {
    auto* rt = n.getComponent<RectTransform>();
    return rt ? *rt : n.addComponent<RectTransform>();
}

} // namespace

int PagedView::pageCount() const {
    if (!content)
        return 0;
    int n = 0;
    // The same activeSelf() test as in place(), so a page number here matches the slot the page
    // gets there; a hidden child takes no number.
    for (int i = 0; i < content->childCount(); ++i)
        n += content->child(i).activeSelf() ? 1 : 0;
    return n;
}

// Returns 0 when the layout has no element for the node, and then leaves pixelsPerUnit untouched,
// so a caller sets it beforehand. The floor on the scale keeps a division by it finite.
float PagedView::pageWidth(float* pixelsPerUnit) const {
    const auto e = UiLayout::element(node(), scene().screen().size());
    if (!e)
        return 0.f;
    if (pixelsPerUnit)
        *pixelsPerUnit = std::max(glm::length(glm::vec2(e->toScreen[0])), 1e-6f);
    return e->rectMax.x - e->rectMin.x;
}

void PagedView::init() {
    _initialised = true;
    if (content)
        rectOf(*content).setStretch();
    const int n = pageCount();
    _page = std::clamp(_page, 0, std::max(n - 1, 0));
    // A drag or snap under way keeps its fractional position; otherwise the view jumps to the
    // clamped page.
    if (!_snapping && !_dragging)
        _position = float(_page);
    if (dots) {
        // Adds just the missing dots; surplus ones are hidden below, so a later init() with more
        // pages can show them again.
        for (int i = dots->childCount(); i < n; ++i) {
            Node& dot = scene().createNode("dot " + std::to_string(i), dots.get());
            rectOf(dot);
            Image& image = dot.addComponent<Image>();
            image.raycastTarget = false;
        }
        for (int i = 0; i < dots->childCount(); ++i) {
            Node& dot = dots->child(i);
            dot.setActive(i < n);
            RectTransform& rt = rectOf(dot);
            rt.setFixed({0.5f, 0.5f}, {dotSize, dotSize});
            // Centres the row on 0: three dots of size 20 with spacing 10 land at -30, 0 and 30.
            const float x = (float(i) - 0.5f * float(n - 1)) * (dotSize + dotSpacing);
            dot.setLocalPosition({x, 0.f, 0.f});
            if (auto* image = dot.getComponent<Image>())
                image->cornerRadius = 0.5f * dotSize;
        }
    }
    place();
    showDots();
}

void PagedView::start() {
    if (!_initialised)
        init();
}

void PagedView::place() {
    if (!content)
        return;
    const float w = pageWidth();
    int k = 0;
    for (int i = 0; i < content->childCount(); ++i) {
        Node& page = content->child(i);
        if (!page.activeSelf())
            continue;
        RectTransform& rt = rectOf(page);
        rt.setStretch();
        rt.pivot = {0.5f, 0.5f};
        const Vec3 p = page.localPosition();
        page.setLocalPosition({float(k) * w, 0.f, p.z});
        ++k;
    }
    const Vec3 c = content->localPosition();
    content->setLocalPosition({-_position * w, c.y, c.z});
}

void PagedView::showDots() {
    if (!dots)
        return;
    for (int i = 0; i < dots->childCount(); ++i)
        if (auto* image = dots->child(i).getComponent<Image>())
            image->color = i == _page ? dotOnColor : dotOffColor;
}

void PagedView::setPage(int page) {
    const bool changed = page != _page;
    _page = page;
    showDots();
    if (!changed)
        return;
    // Runs over a copy, so a listener may change onPageChanged meanwhile.
    const auto listeners = onPageChanged;
    for (const auto& fn : listeners)
        if (fn)
            fn(page);
}

void PagedView::SetPage(int page) {
    page = std::clamp(page, 0, std::max(pageCount() - 1, 0));
    _snapping = false;
    _dragging = false;
    _position = float(page);
    place();
    setPage(page);
}

void PagedView::goToPage(int page) {
    snapTo(std::clamp(page, 0, std::max(pageCount() - 1, 0)));
}

// The snap state is set before setPage(), so a listener that calls SetPage() or goToPage() has the
// last word.
void PagedView::snapTo(int page) {
    _snapping = true;
    _snapFrom = _position;
    _snapTime = 0.f;
    setPage(page);
}

void PagedView::update() {
    const float dt = scene().time().unscaledDeltaTime();
    if (_dragging) {
        _velocity.endFrame(dt);
    } else if (_snapping) {
        _snapTime += dt;
        const float t = snapDuration > 0.f ? std::min(_snapTime / snapDuration, 1.f) : 1.f;
        // The goal is read from _page every frame, so a page clamped by init() mid-snap becomes
        // the new goal.
        _position = _snapFrom + (float(_page) - _snapFrom) * tween::evaluate(snapEase, t);
        if (t >= 1.f) {
            _position = float(_page); // lands exactly on the page
            _snapping = false;
        }
    }
    place();
}

void PagedView::onBeginDrag(const PointerEvent&) {
    if (!interactable || !content || pageCount() == 0)
        return;
    _dragging = true;
    _snapping = false;
    _dragRaw = _dragStart = _position;
    // Caught mid-snap, the page nearest to where it was caught is where the swipe starts from.
    _dragPage = std::clamp(int(std::lround(_position)), 0, std::max(pageCount() - 1, 0));
    _velocity.reset();
}

void PagedView::onDrag(const PointerEvent& event) {
    float ppu = 1.f;
    const float w = pageWidth(&ppu);
    if (!_dragging || w <= 0.f)
        return;
    const float units = event.delta.x / ppu;
    _velocity.add({units, 0.f});
    // Pixels become units, then pages: -100 pixels at 0.5 pixels per unit on a 1000 unit page add
    // 0.2. _dragRaw stays free of the edge resistance, which would otherwise compound from move to
    // move.
    _dragRaw -= units / w;
    // Past the first or the last page the pages follow less and less, at most a sixth of a page.
    const float last = float(std::max(pageCount() - 1, 0));
    const float inside = std::clamp(_dragRaw, 0.f, last);
    const float over = _dragRaw - inside;
    // One whole page past the end shows as 1 / 4 * 0.5 = 0.125 of a page.
    _position = inside + over / (1.f + std::abs(over) * 3.f) * 0.5f;
    place();
}

void PagedView::onEndDrag(const PointerEvent&) {
    if (!_dragging)
        return;
    _dragging = false;
    const float speed = _velocity.velocity(scene().time().unscaledDeltaTime()).x;
    const float moved = _position - _dragStart; // pages, towards the next page when positive
    const auto pagesPast = [this](float way) {
        // With swipeFraction at 0.2, a way of 0.1 gives 0 pages, 0.3 gives 1 and 1.3 gives 2.
        return std::max(0.f, std::ceil(std::abs(way) - swipeFraction));
    };
    int target = _dragPage;
    if (std::abs(speed) >= flickSpeed) {
        // A flick: at least one page the way the finger went (a finger going left shows the next page).
        const int dir = speed < 0.f ? 1 : -1;
        // A flick back against the drag's overall way moves one page from _dragPage, however far
        // the drag went.
        const bool sameWay = (moved > 0.f) == (dir > 0) && moved != 0.f;
        target = _dragPage + dir * std::max(1, sameWay ? int(pagesPast(moved)) : 1);
    } else if (moved != 0.f) {
        target = _dragPage + (moved > 0.f ? 1 : -1) * int(pagesPast(moved));
    }
    snapTo(std::clamp(target, 0, std::max(pageCount() - 1, 0)));
}

void PagedView::onDisable() {
    // Hidden mid-swipe: it shows a whole page when it comes back.
    if (_dragging || _snapping) {
        _dragging = false;
        _snapping = false;
        // Mid-snap this is the snap's goal; mid-drag it is still the page from before the drag,
        // since dragging leaves _page alone.
        _position = float(_page);
    }
}

} // namespace engine::ui
