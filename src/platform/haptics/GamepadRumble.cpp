/*
 * A rumble first goes through open(), which starts SDL's controller subsystem once, keeps a
 * controller that is still attached and otherwise scans for one with rumble motors. The destructor
 * undoes this in reverse order, closing the controller before the subsystem it belongs to quits.
 */
#include "platform/haptics/GamepadRumble.h"

#include <SDL.h>

#include "engine/Log.h"

namespace platform {

GamepadRumble::~GamepadRumble() {
    if (_controller)
        SDL_GameControllerClose(_controller);
    if (_started)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamepadRumble::open() {
    if (!_started && !_failed) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            // No controllers on this machine (or no permission): haptics stay in the log.
            engine::Log::info(std::string("haptics: no game controller support (") + SDL_GetError() +
                              "); haptics are written to the log only");
            // The failure is remembered, so later rumbles neither ask SDL again nor repeat the log
            // line.
            _failed = true;
            return false;
        }
        _started = true;
    }
    if (!_started)
        return false;
    if (_controller && SDL_GameControllerGetAttached(_controller))
        return true;
    if (_controller) {
        SDL_GameControllerClose(_controller);
        _controller = nullptr;
        _name.clear();
    }
    // Controllers plugged in since the last look show up once SDL has heard of them.
    SDL_GameControllerUpdate();
    // The count includes plain joysticks, which SDL cannot open as game controllers, so those
    // indices are skipped.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i))
            continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c)
            continue;
        if (SDL_GameControllerHasRumble(c)) {
            _controller = c;
            const char* name = SDL_GameControllerName(c);
            _name = name ? name : "game controller";
            return true;
        }
        // A controller without rumble is closed at once; only the one kept stays open.
        SDL_GameControllerClose(c);
    }
    return false;
}

bool GamepadRumble::rumble(uint16_t low, uint16_t high, uint32_t ms) {
    if (!open())
        return false;
    return SDL_GameControllerRumble(_controller, low, high, ms) == 0;
}

} // namespace platform
