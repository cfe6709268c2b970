#pragma once

#include "engine/Vec.h"

namespace engine::ui {

/// What the UI event system tells a pointer handler about one pointer (the mouse, a finger, the wheel).
/// Positions are screen pixels, x right and y down.
struct PointerEvent {
    int pointerId = 0;       ///< the mouse, a finger or a key, as numbered by the input mapping
    Vec2 position{0.f};      ///< where the pointer is now
    Vec2 pressPosition{0.f}; ///< where it went down
    Vec2 delta{0.f};         ///< moved since the last event given to this handler
    Vec2 screenSize{0.f};    ///< the screen the positions are on
    float wheel = 0.f;       ///< scroll events: wheel notches, positive when turned away from the player
};

} // namespace engine::ui
