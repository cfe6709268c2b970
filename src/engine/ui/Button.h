#pragma once

#include <functional>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"

namespace engine::ui {

/// A pressable UI element. Each pointer (mouse or finger) that goes down on it holds it until that same
/// pointer goes up, so several fingers can hold several buttons at once. Press listeners run when the
/// first pointer goes down, release listeners when the last one goes up, click listeners when a
/// pointer goes up still over the button. While not interactable it ignores pointers and shows the
/// disabled tint.
class Button final : public Component {
public:
    bool interactable = true;                       ///< scene
    Ref<Image> targetGraphic;                       ///< scene; the image that shows the tint
    Color normalColor = Color::white();             ///< scene
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};   ///< scene
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f}; ///< scene

    std::vector<std::function<void()>> onClick;   ///< scene bindings
    std::vector<std::function<void()>> onPress;   ///< scene bindings (pointer down)
    std::vector<std::function<void()>> onRelease; ///< scene bindings (pointer up)

    /// A pointer went down on the button (called by the UI input system after hit testing).
    void pointerDown(int pointerId);
    /// A pointer that went down on the button went up; `over` tells whether it was still over it.
    void pointerUp(int pointerId, bool over);
    /// Releases every pointer (focus lost, button hidden) without clicking.
    void releaseAll();
    /// True while at least one pointer holds the button.
    bool pressed() const { return !_pointers.empty(); }
    bool heldBy(int pointerId) const;
    /// The tint the target graphic shows now.
    Color currentTint() const;

private:
    std::vector<int> _pointers;
};

} // namespace engine::ui
