#pragma once

#include "engine/Component.h"

namespace engine::ui {

/// Fades and locks a whole UI subtree: its alpha multiplies every element below, and while it is not
/// interactable the buttons below ignore pointers.
class CanvasGroup final : public Component {
public:
    float alpha = 1.f;          ///< scene
    bool interactable = true;   ///< scene
    bool blocksRaycasts = true; ///< scene

    float getAlpha() const { return alpha; }
    void setAlpha(float a) { alpha = a; }
};

} // namespace engine::ui
