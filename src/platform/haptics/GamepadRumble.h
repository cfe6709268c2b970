#pragma once

#include <cstdint>
#include <string>

struct _SDL_GameController;

namespace platform {

/// Rumble through a connected game controller that has rumble motors (the desktop's stand-in for a
/// phone's haptics). Opens SDL's game controller subsystem on the first rumble; finds the first
/// controller with rumble each time none is open or the open one was unplugged. Without one, a
/// rumble does nothing.
class GamepadRumble {
public:
    GamepadRumble() = default;
    ~GamepadRumble();
    GamepadRumble(const GamepadRumble&) = delete;
    GamepadRumble& operator=(const GamepadRumble&) = delete;

    /// Rumbles the low- and high-frequency motors (0 to 65535) for `ms` milliseconds; false when no
    /// controller with rumble is connected or it refused.
    bool rumble(uint16_t low, uint16_t high, uint32_t ms);
    /// The name of the controller rumbled last (empty when none).
    const std::string& controllerName() const { return _name; }

private:
    bool open();

    bool _started = false;
    bool _failed = false;
    _SDL_GameController* _controller = nullptr;
    std::string _name;
};

} // namespace platform
