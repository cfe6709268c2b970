#pragma once

#include <map>

#include "engine/Ref.h"
#include "engine/Vec.h"
#include "engine/ui/PointerEvent.h"

namespace engine {
class Component;
class Scene;
} // namespace engine

namespace engine::ui {

class Button;
class PointerHandler;
struct UiElement;

/// Hands pointers to the UI of a scene: hit testing, presses, clicks, drags and the wheel. A pointer
/// reaches only what the player can see and touch: the topmost graphic under it that catches pointers
/// (UiLayout::raycast: active, an enabled raycast target, inside every clip, no canvas group above
/// letting pointers through, not under an open modal panel) decides; its nearest button takes the
/// press when that button is enabled and interactable and every canvas group above is interactable,
/// and its nearest pointer handler (scroll view, paged view, colour picker) hears the pointer too.
/// A pointer keeps what it went down on until it goes up, wherever it moves. A press that moves past
/// the drag threshold while a handler is above it becomes that handler's drag: the button is let go
/// without a click. Without a handler above, a moving press stays a press (a tap held down while the
/// finger wobbles keeps pouring) and clicks when it goes up over its button.
/// Positions are screen pixels (x right, y down) of the scene's screen size (Scene::screen); a position
/// that is not a finite number is ignored (a release there lets go where the pointer was last).
class EventSystem {
public:
    explicit EventSystem(Scene& scene);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// How far, in canvas reference units, a press moves before it becomes a drag.
    float dragThreshold = 16.f;

    /// A pointer went down (a pointer already down is let go there first).
    void pointerDown(int pointerId, Vec2 at);
    /// A pointer moved (nothing happens for a pointer that is not down).
    void pointerMove(int pointerId, Vec2 at);
    /// A pointer went up: a click when it holds a button and is still over it, the end of its drag when
    /// it drags.
    void pointerUp(int pointerId, Vec2 at);
    /// The wheel turned by `notches` with the mouse at `at`: the nearest handler that takes the wheel
    /// above what the mouse is over gets it.
    void wheel(Vec2 at, float notches);

    /// Holds `button` with a pointer that has no place of its own (a key), as a finger laid on the
    /// button's centre would: only when such a finger would reach the button. Returns whether it holds.
    bool holdAtCentre(int pointerId, Button& button);
    /// Lets go of a pointer held with holdAtCentre; with `click` its release counts as a click.
    void releaseHeld(int pointerId, bool click);
    /// Whether a pointer laid on the centre of the button would reach it now.
    bool reaches(const Button& button) const;

    /// Lets go of every pointer without clicks; drags end where they are (the window lost focus).
    void releaseAll();
    /// The button a pointer holds, or null.
    Button* heldBy(int pointerId) const;
    /// Number of pointers that hold a button now.
    int heldCount() const;
    /// Whether a pointer is down (on a button, a handler or both).
    bool isDown(int pointerId) const;
    /// Whether a pointer drags a handler now.
    bool isDragging(int pointerId) const;

private:
    struct Pointer {
        Ref<Button> button;
        Ref<Component> handler;              // the component that is the pointer handler
        PointerHandler* handlerOf = nullptr; // valid while `handler` lives
        Vec2 press{0.f};
        Vec2 last{0.f};
        float unitsToPixels = 1.f; // of the canvas the pointer went down on
        bool dragging = false;
    };

    PointerEvent event(int pointerId, const Pointer& p, Vec2 at, Vec2 delta) const;
    PointerHandler* handlerOf(const Pointer& p) const;
    bool handlerDragged(const Component* handler) const;
    void beginDrag(int pointerId, Pointer& p, Vec2 at);
    bool over(const Button& button, Vec2 at) const;

    Scene& _scene;
    std::map<int, Pointer> _pointers;
};

} // namespace engine::ui
