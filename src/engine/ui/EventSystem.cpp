/*
 * Routes presses, moves, releases and wheel turns to buttons and pointer handlers. A press finds
 * the element under it and stores the nearest button and handler in `_pointers`; later moves and
 * the release go to that stored pair, wherever the pointer is by then. A press counts as a
 * possible click until it becomes a drag, which lets the button go without clicking. Callbacks may
 * call back in here, so releases take their entry out of the map before any callback runs.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {
namespace {

/// The nearest pointer handler at or above `node` that is active and enabled, with its component.
std::pair<Component*, PointerHandler*> nearestHandler(Node* node, bool wantWheel) {
    // The climb goes from the hit node towards the root, and the first match wins. For the wheel,
    // a handler that does not take it is passed over, so an outer one can still scroll.
    for (Node* n = node; n; n = n->parent())
        for (const auto& c : n->components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled())
                if (!wantWheel || h->takesWheel())
                    return {c.get(), h};
    return {nullptr, nullptr};
}

bool finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

/// The nearest enabled button at or above `node`, when it may take a press.
Button* nearestButton(const UiElement& e) {
    // The first enabled button ends the search even when it is locked: the result is then null,
    // and no button further up gets the press instead.
    for (Node* n = e.node; n; n = n->parent())
        if (auto* b = n->getComponent<Button>(); b && b->enabled())
            return (b->interactable && e.interactable) ? b : nullptr;
    return nullptr;
}

} // namespace

EventSystem::EventSystem(Scene& scene) : _scene(scene) {}

EventSystem::~EventSystem() = default;

PointerHandler* EventSystem::handlerOf(const Pointer& p) const {
    // The handler is a plain pointer that cannot tell whether its object still exists, so it is
    // handed out only while the component reference stored with it is set.
    return p.handler ? p.handlerOf : nullptr;
}

bool EventSystem::handlerDragged(const Component* handler) const {
    for (const auto& [id, p] : _pointers)
        if (p.dragging && p.handler.get() == handler)
            return true;
    return false;
}

PointerEvent EventSystem::event(int pointerId, const Pointer& p, Vec2 at, Vec2 delta) const {
    PointerEvent e;
    e.pointerId = pointerId;
    e.position = at;
    e.pressPosition = p.press;
    e.delta = delta;
    e.screenSize = _scene.screen().size();
    return e;
}

void EventSystem::pointerDown(int pointerId, Vec2 at) {
    if (!finite(at))
        return;
    // A second press with the same id means the release never came; the old press is finished
    // first, so its button and handler are not left held.
    if (_pointers.count(pointerId))
        pointerUp(pointerId, at);
    const auto elements = UiLayout::layout(_scene, _scene.screen().size());
    const int hit = UiLayout::raycast(elements, at);
    if (hit < 0)
        return;
    const UiElement& e = elements[size_t(hit)];
    if (!e.interactable)
        return; // a locked group swallows the pointer
    Button* button = nearestButton(e);
    auto [component, handler] = nearestHandler(e.node, false);
    if (!button && !handler)
        return;
    Pointer p;
    p.press = p.last = at;
    // The drag threshold is in canvas units: 10 units on a canvas scaled by 2 ask for 20 pixels of
    // movement.
    p.unitsToPixels = e.canvas ? UiLayout::scaleFactor(*e.canvas, _scene.screen().size()) : 1.f;
    if (handler) {
        p.handler = component;
        p.handlerOf = handler;
    }
    if (button)
        p.button = button;
    // Stored before the button is pressed, so that its listeners already find the pointer down and
    // can release it.
    _pointers[pointerId] = p;
    if (button)
        button->pointerDown(pointerId);
    // A press listener may have let go of everything; go on only with the pointer still down.
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end())
        return;
    if (PointerHandler* h = handlerOf(it->second)) {
        // This pointer is not dragging yet, so true means that another one already drags the
        // handler. A handler is dragged by one pointer at a time.
        const bool wasDragged = handlerDragged(it->second.handler.get());
        h->onPointerDown(event(pointerId, it->second, at, {0.f, 0.f}));
        if (h->dragsAtOnce() && !wasDragged)
            beginDrag(pointerId, it->second, at);
    }
}

void EventSystem::beginDrag(int pointerId, Pointer& p, Vec2 at) {
    p.dragging = true;
    // The press is a drag now: its button is let go without a click.
    if (Button* b = p.button.get())
        b->pointerUp(pointerId, false);
    // Cleared so that heldBy() and heldCount() no longer report the button, and a later
    // releaseAll() does not let it go twice.
    p.button = nullptr;
    if (PointerHandler* h = handlerOf(p)) {
        h->onBeginDrag(event(pointerId, p, at, {0.f, 0.f}));
        // Looked up again because onBeginDrag may have removed the handler. The way covered before
        // the drag began is sent as its first move: pressed at x = 100 and begun at 112, it gets
        // 12, so the content does not lag behind the finger.
        if (PointerHandler* again = handlerOf(p); again && at != p.press)
            again->onDrag(event(pointerId, p, at, at - p.press));
    }
    p.last = at;
}

void EventSystem::pointerMove(int pointerId, Vec2 at) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end() || !finite(at))
        return;
    Pointer& p = it->second;
    if (p.dragging) {
        // The last place is updated before the handler is called and even when there is none, so
        // each delta covers only the newest move.
        const Vec2 delta = at - p.last;
        p.last = at;
        if (PointerHandler* h = handlerOf(p); h && delta != Vec2(0.f))
            h->onDrag(event(pointerId, p, at, delta));
        return;
    }
    p.last = at;
    // While another pointer drags the same handler this one just waits; it can begin its own drag
    // on a later move, once the other has ended.
    if (!handlerOf(p) || handlerDragged(p.handler.get()))
        return;
    if (glm::length(at - p.press) >= dragThreshold * p.unitsToPixels)
        beginDrag(pointerId, p, at);
}

void EventSystem::pointerUp(int pointerId, Vec2 at) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end())
        return;
    // The entry is copied and erased first: callbacks then see the pointer as up, and may press or
    // release others without touching data used here.
    const Pointer p = it->second;
    _pointers.erase(it);
    if (!finite(at))
        at = p.last; // a place that makes no sense: let go where it was last
    const Vec2 delta = at - p.last;
    if (p.dragging) {
        if (PointerHandler* h = handlerOf(p)) {
            // Any movement since the last event is delivered before the drag ends, so the handler
            // finishes at the place of release. The order is onDrag, onEndDrag, onPointerUp.
            if (delta != Vec2(0.f))
                h->onDrag(event(pointerId, p, at, delta));
            if (PointerHandler* again = handlerOf(p))
                again->onEndDrag(event(pointerId, p, at, {0.f, 0.f}));
        }
    } else if (Button* b = p.button.get()) {
        // Reached only when the press never became a drag; the button clicks if the pointer is
        // still over it.
        b->pointerUp(pointerId, over(*b, at));
    }
    if (PointerHandler* h = handlerOf(p))
        h->onPointerUp(event(pointerId, p, at, {0.f, 0.f}));
}

void EventSystem::wheel(Vec2 at, float notches) {
    if (notches == 0.f || !std::isfinite(notches) || !finite(at))
        return;
    const auto elements = UiLayout::layout(_scene, _scene.screen().size());
    const int hit = UiLayout::raycast(elements, at);
    if (hit < 0 || !elements[size_t(hit)].interactable)
        return;
    // The wheel needs no press: each turn searches afresh from the element under it and leaves
    // `_pointers` alone.
    auto [component, handler] = nearestHandler(elements[size_t(hit)].node, true);
    if (!handler)
        return;
    PointerEvent e;
    e.position = e.pressPosition = at;
    e.screenSize = _scene.screen().size();
    e.wheel = notches;
    handler->onScroll(e);
}

// True only when a hit at the centre of the button's own element leads back to this very button; a
// button that has no element in the layout gives false.
bool EventSystem::reaches(const Button& button) const {
    const auto elements = UiLayout::layout(_scene, _scene.screen().size());
    for (const UiElement& e : elements)
        if (e.node == &button.node())
            return UiLayout::hitButton(elements, e.screenCentre()) == &button;
    return false;
}

bool EventSystem::holdAtCentre(int pointerId, Button& button) {
    if (_pointers.count(pointerId) || !reaches(button))
        return false;
    // No handler is stored, so moves of this pointer can never turn the hold into a drag.
    Pointer p;
    p.button = button;
    _pointers[pointerId] = p;
    button.pointerDown(pointerId);
    return true;
}

void EventSystem::releaseHeld(int pointerId, bool click) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end())
        return;
    // Copied out because erasing the entry destroys the reference it holds.
    Ref<Button> button = it->second.button;
    _pointers.erase(it);
    // `click` stands in for "still over the button", so a button that is no longer interactable
    // does not click even when it is true.
    if (Button* b = button.get())
        b->pointerUp(pointerId, click);
}

bool EventSystem::over(const Button& button, Vec2 at) const {
    // Tests the button's own element only, without a raycast, so something lying on top does not
    // prevent the click.
    const auto e = UiLayout::element(button.node(), _scene.screen().size());
    return e && e->contains(at);
}

void EventSystem::releaseAll() {
    // Moved into a local map so that callbacks which press or release pointers do not change the
    // one being walked. A moved-from map has no guaranteed content, hence the clear.
    auto pointers = std::move(_pointers);
    _pointers.clear();
    for (auto& [id, p] : pointers) {
        if (Button* b = p.button.get())
            b->pointerUp(id, false);
        if (p.dragging)
            if (PointerHandler* h = handlerOf(p))
                h->onEndDrag(event(id, p, p.last, {0.f, 0.f}));
        if (PointerHandler* h = handlerOf(p))
            h->onPointerUp(event(id, p, p.last, {0.f, 0.f}));
    }
}

Button* EventSystem::heldBy(int pointerId) const {
    const auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : it->second.button.get();
}

int EventSystem::heldCount() const {
    int n = 0;
    // Counts pointers, not buttons: two fingers on one button make 2, and a pointer that holds
    // only a handler adds nothing.
    for (const auto& [id, p] : _pointers)
        n += p.button ? 1 : 0;
    return n;
}

bool EventSystem::isDown(int pointerId) const {
    return _pointers.count(pointerId) != 0;
}

bool EventSystem::isDragging(int pointerId) const {
    const auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.dragging;
}

} // namespace engine::ui
