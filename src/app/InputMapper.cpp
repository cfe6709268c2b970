#include "app/InputMapper.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/UiLayout.h"

namespace app {

using engine::Vec2;
using render::Event;

InputMapper::InputMapper(engine::Scene& scene, Vec2 screenSize) : _scene(scene), _screen(screenSize) {}

void InputMapper::handle(const Event& e) {
    switch (e.type) {
    case Event::Type::Quit:
        if (actions.quit)
            actions.quit();
        break;
    case Event::Type::MouseDown:
        if (e.button == 1)
            down(mousePointer, {e.x, e.y});
        break;
    case Event::Type::MouseUp:
        if (e.button == 1)
            up(mousePointer, {e.x, e.y});
        break;
    case Event::Type::FingerDown:
        down(takeFingerPointer(e.fingerId), {e.x, e.y});
        break;
    case Event::Type::FingerUp: {
        const int pointer = fingerPointer(e.fingerId);
        if (pointer >= 0) {
            up(pointer, {e.x, e.y});
            _fingers.erase(e.fingerId);
        }
        break;
    }
    case Event::Type::KeyDown: {
        if (e.repeat)
            break;
        const int k = e.key == Event::Key::Num1   ? 0
                      : e.key == Event::Key::Num2 ? 1
                      : e.key == Event::Key::Num3 ? 2
                                                  : -1;
        if (k >= 0) {
            if (!_keysDown[size_t(k)] && keyButtons[size_t(k)]) {
                _keysDown[size_t(k)] = true;
                keyButtons[size_t(k)]->pointerDown(firstKeyPointer + k);
                _held[firstKeyPointer + k] = keyButtons[size_t(k)];
            }
        } else if (e.key == Event::Key::Escape) {
            if (actions.back)
                actions.back();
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
        if (k >= 0 && _keysDown[size_t(k)]) {
            _keysDown[size_t(k)] = false;
            const auto it = _held.find(firstKeyPointer + k);
            if (it != _held.end()) {
                if (auto* b = it->second.get())
                    b->pointerUp(firstKeyPointer + k, true);
                _held.erase(it);
            }
        }
        break;
    }
    case Event::Type::Resized:
        _screen = Vec2(float(e.width), float(e.height));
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
    case Event::Type::MouseMove:
    case Event::Type::FingerMove:
        // A held button stays held while its pointer wanders; whether the release clicks is decided
        // where the pointer goes up.
        break;
    }
}

void InputMapper::down(int pointer, Vec2 at) {
    if (_held.count(pointer))
        up(pointer, at);
    const auto elements = engine::ui::UiLayout::layout(_scene, _screen);
    engine::ui::Button* button = engine::ui::UiLayout::hitButton(elements, at);
    if (!button)
        return;
    _held[pointer] = button;
    button->pointerDown(pointer);
}

void InputMapper::up(int pointer, Vec2 at) {
    const auto it = _held.find(pointer);
    if (it == _held.end())
        return;
    engine::ui::Button* button = it->second.get();
    _held.erase(it);
    if (button)
        button->pointerUp(pointer, over(*button, at));
}

bool InputMapper::over(const engine::ui::Button& button, Vec2 at) const {
    for (const auto& e : engine::ui::UiLayout::layout(_scene, _screen))
        if (e.node == &button.node())
            return e.contains(at);
    return false;
}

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

engine::ui::Button* InputMapper::heldBy(int pointerId) const {
    const auto it = _held.find(pointerId);
    return it == _held.end() ? nullptr : it->second.get();
}

void InputMapper::releaseAll() {
    for (auto& [pointer, ref] : _held)
        if (auto* b = ref.get())
            b->pointerUp(pointer, false);
    _held.clear();
    _fingers.clear();
    _keysDown = {};
}

} // namespace app
