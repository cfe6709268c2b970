#pragma once

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine::ui {

/// Base of drawn UI elements: a colour whose alpha fades the element, and whether it catches pointers.
class Graphic : public Component {
public:
    Color color = Color::white(); ///< scene
    bool raycastTarget = true;    ///< scene; takes pointer presses (hit testing)

    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }
};

} // namespace engine::ui
