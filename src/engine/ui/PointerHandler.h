#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine::ui {

/// Mixed into a UI component that takes pointers beyond a button's press and click: scroll views,
/// paged views, colour pickers. The UI event system gives a pointer that goes down on the handler's
/// node or below it to the nearest handler above the graphic that caught it (and to the nearest button
/// as well). Once the pointer has moved past the drag threshold (at once for handlers that drag at
/// once), the handler owns the pointer: it gets begin-drag, drags and end-drag, and the button it went
/// down on is let go without a click. One pointer at a time drags a handler; other pointers on it only
/// press and release. Every press ends with onPointerUp (after onEndDrag when it dragged).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    /// A pointer went down on the handler's node or below it.
    virtual void onPointerDown(const PointerEvent& /*event*/) {}
    /// The pointer went up (or was let go when the window lost focus).
    virtual void onPointerUp(const PointerEvent& /*event*/) {}
    /// The pointer became a drag of this handler.
    virtual void onBeginDrag(const PointerEvent& /*event*/) {}
    /// The dragging pointer moved by event.delta (the first drag carries the way from the press).
    virtual void onDrag(const PointerEvent& /*event*/) {}
    /// The dragging pointer went up.
    virtual void onEndDrag(const PointerEvent& /*event*/) {}
    /// The mouse wheel turned over the handler (only for handlers that take the wheel).
    virtual void onScroll(const PointerEvent& /*event*/) {}

    /// Whether a press drags the handler at once, without waiting for the threshold (a picker follows
    /// the finger from the first touch).
    virtual bool dragsAtOnce() const { return false; }
    /// Whether the mouse wheel goes to this handler.
    virtual bool takesWheel() const { return false; }
};

} // namespace engine::ui
