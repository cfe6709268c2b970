#pragma once

#include <functional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/ui/DragVelocity.h"
#include "engine/ui/PointerHandler.h"

namespace engine::ui {

/// A paged list that snaps to whole pages (the cone shop's tiers): its node is the viewport, the
/// active children of `content` are the pages, laid side by side, each as wide as the viewport. A
/// sideways drag moves the pages with the finger; let go, the view changes page when the drag went
/// past `swipeFraction` of a page or was a flick faster than `flickSpeed`, otherwise it returns, and
/// either way it eases onto a whole page in `snapDuration`: it never rests between pages. Page dots
/// under `dots` (one Image each, made by init() as needed) show the current page. The current page is
/// the page the view shows or is snapping to; every change of it calls `onPageChanged`. Give the
/// viewport a RectMask and a graphic that catches pointers. Runs on real time, each frame while active.
class PagedView final : public Behaviour, public PointerHandler {
public:
    Ref<Node> content;                            ///< scene; its active children are the pages
    Ref<Node> dots;                               ///< scene; optional; holds one dot per page
    float swipeFraction = 0.2f;                   ///< scene; share of a page a drag must pass to change page
    float flickSpeed = 800.f;                     ///< scene; canvas units per second that make a flick
    float snapDuration = 0.25f;                   ///< scene; seconds of the ease onto a page
    tween::Ease snapEase = tween::Ease::OutCubic; ///< scene
    float dotSize = 22.f;                         ///< scene; canvas units
    float dotSpacing = 18.f;                      ///< scene; between dots
    Color dotOnColor = Color::white();            ///< scene; the current page's dot
    Color dotOffColor{1.f, 1.f, 1.f, 0.4f};       ///< scene; the other dots
    /// scene or code; false holds the pages still: drags are ignored (SetPage and goToPage still work)
    bool interactable = true;
    std::vector<std::function<void(int)>> onPageChanged; ///< scene bindings; called with the new page

    /// Lays the pages out and makes a dot per page; call once before use (again after adding pages).
    void init();
    /// Shows a page at once (clamped to the pages there are), ending any drag's snap.
    void SetPage(int page);
    /// Eases to a page (clamped) as a swipe would.
    void goToPage(int page);
    /// The page shown, or being snapped to.
    int currentPage() const { return _page; }
    int pageCount() const;
    /// Where the view is, in pages (1.5: half way from page 1 to page 2).
    float position() const { return _position; }
    /// True while the view eases onto a page.
    bool snapping() const { return _snapping; }

    void start() override;
    void update() override;
    void onDisable() override;

    void onBeginDrag(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onEndDrag(const PointerEvent& event) override;

private:
    float pageWidth(float* pixelsPerUnit = nullptr) const;
    void place();
    void setPage(int page);
    void snapTo(int page);
    void showDots();

    int _page = 0;
    float _position = 0.f;
    bool _initialised = false;
    bool _dragging = false;
    float _dragRaw = 0.f;
    float _dragStart = 0.f;
    int _dragPage = 0;
    bool _snapping = false;
    float _snapFrom = 0.f;
    float _snapTime = 0.f;
    DragVelocity _velocity;
};

} // namespace engine::ui
