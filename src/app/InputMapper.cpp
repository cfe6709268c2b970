/*
 * Routes each window event to one of two places: pointer, wheel and tap-key events go to the
 * scene's UI event system, while window keys, focus, resize and quit go to the optional callbacks
 * in actions. Positions are first moved from the window to the game's screen by subtracting the
 * stored origin. Finger ids are translated through a map that holds an entry only while the finger
 * is down, and the tap keys keep a flag each, so a later move or release finds the pointer its
 * press used. Letting go of everything clears both records along with the held buttons.
 */
#include "app/InputMapper.h"

#include "engine/Node.h"
#include "engine/Scene.h"

namespace app {

using engine::Vec2;
using render::Event;

// Construction already changes the scene: its screen size is set here, with the origin at the
// window's corner.
InputMapper::InputMapper(engine::Scene& scene, Vec2 screenSize) : _scene(scene), _events(scene) {
    setScreenSize(screenSize);
}

void InputMapper::setScreenSize(Vec2 size) {
    setScreenRect(Vec2(0.f), size);
}

void InputMapper::setScreenRect(Vec2 origin, Vec2 size) {
    _origin = origin;
    _scene.screen().setSize(size);
}

Vec2 InputMapper::screenSize() const {
    return _scene.screen().size();
}

void InputMapper::handle(const Event& event) {
    // Window positions to the game's screen.
    Event e = event;
    // With the origin at x 40, a pointer at window x 30 becomes -10, left of the game's screen.
    e.x -= _origin.x;
    e.y -= _origin.y;
    switch (e.type) {
    case Event::Type::Quit:
        // Any callback may be left unset, and calling an empty std::function throws, so each one
        // is tested first.
        if (actions.quit)
            actions.quit();
        break;
    case Event::Type::MouseDown:
        _mouse = {e.x, e.y};
        if (e.button == 1)
            _events.pointerDown(mousePointer, {e.x, e.y});
        break;
    case Event::Type::MouseUp:
        _mouse = {e.x, e.y};
        if (e.button == 1)
            _events.pointerUp(mousePointer, {e.x, e.y});
        break;
    case Event::Type::MouseMove:
        _mouse = {e.x, e.y};
        _events.pointerMove(mousePointer, {e.x, e.y});
        break;
    case Event::Type::MouseWheel:
        _events.wheel({e.x, e.y}, e.wheel);
        break;
    case Event::Type::FingerDown:
        _events.pointerDown(takeFingerPointer(e.fingerId), {e.x, e.y});
        break;
    case Event::Type::FingerMove:
        if (const int pointer = fingerPointer(e.fingerId); pointer >= 0)
            _events.pointerMove(pointer, {e.x, e.y});
        break;
    case Event::Type::FingerUp: {
        const int pointer = fingerPointer(e.fingerId);
        if (pointer >= 0) {
            // The pointer is released before its id is freed, so the id cannot go to another
            // finger while it still holds something.
            _events.pointerUp(pointer, {e.x, e.y});
            _fingers.erase(e.fingerId);
        }
        break;
    }
    case Event::Type::KeyDown: {
        // Auto-repeat is dropped, so a key whose first press found its tap covered does not take
        // hold later by being kept down.
        if (e.repeat)
            break;
        // Key 2 gives index 1 and so pointer 101; -1 sends any other key on to the window keys
        // below.
        const int k = e.key == Event::Key::Num1   ? 0
                      : e.key == Event::Key::Num2 ? 1
                      : e.key == Event::Key::Num3 ? 2
                                                  : -1;
        if (k >= 0) {
            // A key lays a finger on its tap's centre: it holds the tap only when that finger would.
            if (!_keysDown[size_t(k)] && keyButtons[size_t(k)])
                _keysDown[size_t(k)] = _events.holdAtCentre(firstKeyPointer + k, *keyButtons[size_t(k)]);
        } else if (e.key == Event::Key::Escape) {
            if (actions.back)
                actions.back();
        } else if (e.key == Event::Key::F2) {
            if (actions.toggleDevPanel)
                actions.toggleDevPanel();
        } else if (e.key == Event::Key::F3) {
            if (actions.toggleOverlay)
                actions.toggleOverlay();
        } else if (e.key == Event::Key::F11 || (e.key == Event::Key::Enter && e.alt)) {
            if (actions.toggleFullscreen)
                actions.toggleFullscreen();
        }
        break;
    }
    case Event::Type::KeyUp: {
        const int k = e.key == Event::Key::Num1   ? 0
                      : e.key == Event::Key::Num2 ? 1
                      : e.key == Event::Key::Num3 ? 2
                                                  : -1;
        // The flag is set only when the press took hold, so a key that reached nothing has nothing
        // to release.
        if (k >= 0 && _keysDown[size_t(k)]) {
            _keysDown[size_t(k)] = false;
            _events.releaseHeld(firstKeyPointer + k, true);
        }
        break;
    }
    case Event::Type::Resized:
        // This puts the origin back to zero, so it must come before the callback, which can then
        // set a letterboxed rectangle that stays.
        setScreenSize(Vec2(float(e.width), float(e.height)));
        if (actions.resized)
            actions.resized(e.width, e.height);
        break;
    case Event::Type::FocusLost:
        // A finger or key lifted while the window was away never reports; let go now so no tap pours on.
        releaseAll();
        if (actions.focus)
            actions.focus(false);
        break;
    case Event::Type::FocusGained:
        if (actions.focus)
            actions.focus(true);
        break;
    }
}

// A second down for a finger already known keeps its pointer. With fingers on 1 and 2, lifting the
// first frees 1, and the next touch gets 1 while the other stays on 2.
int InputMapper::takeFingerPointer(int64_t fingerId) {
    if (const int known = fingerPointer(fingerId); known >= 0)
        return known;
    // The lowest id no finger holds now, so ids stay small however many touches come and go.
    const auto inUse = [this](int pointer) {
        for (const auto& entry : _fingers)
            if (entry.second == pointer)
                return true;
        return false;
    };
    int pointer = firstFingerPointer;
    while (inUse(pointer))
        ++pointer;
    _fingers[fingerId] = pointer;
    return pointer;
}

int InputMapper::fingerPointer(int64_t fingerId) const {
    const auto it = _fingers.find(fingerId);
    return it == _fingers.end() ? -1 : it->second;
}

int InputMapper::heldCount() const {
    return _events.heldCount();
}

engine::ui::Button* InputMapper::heldBy(int pointerId) const {
    return _events.heldBy(pointerId);
}

// A finger still on the glass loses its entry, so its further moves and its release are ignored
// until it goes down again.
void InputMapper::releaseAll() {
    _events.releaseAll();
    _fingers.clear();
    _keysDown = {};
}

} // namespace app
