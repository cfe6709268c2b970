#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "engine/Ref.h"
#include "engine/Vec.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "render/Event.h"

namespace engine {
class Scene;
}

namespace app {

/// Turns window events into engine input: the mouse is pointer 0, every finger on a touch screen is a
/// pointer of its own (so two fingers hold two buttons at once), and the keys 1, 2 and 3 hold the three
/// tap buttons as if a finger lay on their centres, only when such a finger would reach them (no
/// pouring through a panel that covers the taps). Pointers, their moves and the wheel go to the
/// scene's UI event system (engine::ui::EventSystem), which decides what they reach, presses and
/// clicks buttons and drags views. Window keys (Esc, F2, F3, F11, Alt+Enter) and focus changes go to the
/// actions. Window positions are pixels of the whole drawable picture; the game's screen is the
/// rectangle of it given here (the letterboxed picture), whose size is the scene's screen size, and
/// pointers are mapped into it (a pointer on a bar lies outside and reaches nothing). Call handle() in
/// the scene's input phase.
class InputMapper {
public:
    /// Pointer id of the mouse.
    static constexpr int mousePointer = 0;
    /// Pointer id of the first finger; later fingers take the next free ids.
    static constexpr int firstFingerPointer = 1;
    /// Pointer id of key 1; keys 2 and 3 follow.
    static constexpr int firstKeyPointer = 100;

    /// What the window keys and focus changes do.
    struct Actions {
        std::function<void()> back;             ///< Esc: quit, or back out of a panel
        std::function<void()> toggleDevPanel;   ///< F2: the developer colour panel (the game's, when made)
        std::function<void()> toggleOverlay;    ///< F3: the frame-time overlay
        std::function<void()> toggleFullscreen; ///< F11 or Alt+Enter
        std::function<void(bool)> focus;        ///< focus gained (true) or lost (false)
        std::function<void(int, int)> resized;  ///< the drawable size changed
        std::function<void()> quit;             ///< the window was closed
    };

    explicit InputMapper(engine::Scene& scene, engine::Vec2 screenSize = {540.f, 1170.f});

    /// The buttons the keys 1, 2 and 3 hold.
    std::array<engine::Ref<engine::ui::Button>, 3> keyButtons;
    Actions actions;

    /// The drawable size the UI is laid out for (pixels); also the scene's screen size. The screen then
    /// fills the window from its top-left corner.
    void setScreenSize(engine::Vec2 size);
    /// The game's screen as a rectangle of the window's drawable picture: its top-left corner and size
    /// in pixels (the renderer's screenRect()).
    void setScreenRect(engine::Vec2 origin, engine::Vec2 size);
    engine::Vec2 screenSize() const;
    /// Top-left corner of the game's screen in the window's drawable picture.
    engine::Vec2 screenOrigin() const { return _origin; }
    /// The UI event system the pointers go to.
    engine::ui::EventSystem& events() { return _events; }

    /// Handles one event now.
    void handle(const render::Event& event);
    /// Lets go of every button held by any pointer or key, without clicks (focus lost).
    void releaseAll();
    /// Number of pointers (mouse, fingers, keys) that hold a button now.
    int heldCount() const;
    /// The button a pointer holds, or null.
    engine::ui::Button* heldBy(int pointerId) const;
    /// The pointer id a touch finger has while it is down, or -1.
    int fingerPointer(int64_t fingerId) const;

private:
    int takeFingerPointer(int64_t fingerId);

    engine::Scene& _scene;
    engine::ui::EventSystem _events;
    std::map<int64_t, int> _fingers; // finger id -> pointer id while down
    std::array<bool, 3> _keysDown{};
    engine::Vec2 _mouse{0.f};
    engine::Vec2 _origin{0.f};
};

} // namespace app
