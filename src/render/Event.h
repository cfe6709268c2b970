#pragma once

#include <cstdint>

namespace render {

/// One input or window event, in plain terms the app maps onto engine input. Positions are in
/// drawable pixels (x right, y down) of the window.
struct Event {
    enum class Type {
        Quit,
        MouseDown,
        MouseUp,
        MouseMove,
        MouseWheel, ///< the wheel turned (wheel notches) with the mouse at x, y
        FingerDown,
        FingerUp,
        FingerMove,
        KeyDown,
        KeyUp,
        Resized,     ///< the drawable size changed (width, height)
        FocusLost,   ///< the window lost input focus (or was minimised)
        FocusGained, ///< the window got focus back
    };
    /// The keys the game listens to; everything else is Other (see `keyCode`).
    enum class Key { Other, Num1, Num2, Num3, Escape, F2, F3, F11, Enter, Space };

    Type type = Type::Quit;
    float x = 0.f;        ///< pointer position, drawable pixels
    float y = 0.f;        ///< pointer position, drawable pixels
    int button = 0;       ///< mouse button (1 left, 2 middle, 3 right)
    int64_t fingerId = 0; ///< touch finger, unique while the finger is down
    Key key = Key::Other; ///< key events
    int32_t keyCode = 0;  ///< key events: the platform key code
    bool alt = false;     ///< key events: an Alt key was held
    bool repeat = false;  ///< key events: auto-repeat of a held key
    float wheel = 0.f;    ///< MouseWheel: notches, positive when turned away from the player
    int width = 0;        ///< Resized: new drawable width
    int height = 0;       ///< Resized: new drawable height

    /// A touch event (FingerDown, FingerMove or FingerUp) of finger `id` at x, y, as the scripted players
    /// make them.
    static Event finger(Type type, int64_t id, float x, float y) {
        Event e;
        e.type = type;
        e.fingerId = id;
        e.x = x;
        e.y = y;
        return e;
    }
};

} // namespace render
