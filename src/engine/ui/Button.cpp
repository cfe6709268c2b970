/*
 * Tracks which pointers hold a button and runs its listeners. The list of held ids decides
 * everything: it is changed before listeners run, so they already see the new pressed state.
 */
#include "engine/ui/Button.h"

#include <algorithm>

namespace engine::ui {
namespace {
void fire(const std::vector<std::function<void()>>& listeners) {
    // A listener may add listeners; call the ones present now.
    const auto copy = listeners;
    for (const auto& fn : copy)
        if (fn)
            fn();
}
} // namespace

void Button::pointerDown(int pointerId) {
    if (!interactable || heldBy(pointerId))
        return;
    // Interactable is checked only for new presses, so a pointer already held can still be
    // released after the button is disabled.
    _pointers.push_back(pointerId);
    if (_pointers.size() == 1)
        fire(onPress);
}

void Button::pointerUp(int pointerId, bool over) {
    auto it = std::find(_pointers.begin(), _pointers.end(), pointerId);
    if (it == _pointers.end())
        return;
    _pointers.erase(it);
    if (_pointers.empty())
        fire(onRelease);
    // Read after the release listeners have run, so one that clears `interactable` also stops the
    // click.
    if (over && interactable)
        fire(onClick);
}

void Button::releaseAll() {
    if (_pointers.empty())
        return;
    _pointers.clear();
    fire(onRelease);
}

bool Button::heldBy(int pointerId) const {
    return std::find(_pointers.begin(), _pointers.end(), pointerId) != _pointers.end();
}

Color Button::currentTint() const {
    if (!interactable)
        return disabledColor;
    return pressed() ? pressedColor : normalColor;
}

} // namespace engine::ui
