#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

/// A text label: UTF-8 text drawn in the Latin face, or in the Chinese face when the text holds CJK
/// characters, at a size in reference units, aligned in the node's rectangle.
class Text final : public Graphic {
public:
    enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

    std::string text;                    ///< scene or code
    float fontSize = 48.f;               ///< scene; in reference-canvas units
    Align alignment = Align::Center;     ///< scene
    bool bold = false;                   ///< scene
    Color outlineColor = Color::clear(); ///< scene; drawn behind the glyphs when its alpha is above 0
    float outlineWidth = 0.f;            ///< scene; in reference units

    /// Sets the text from a number ("12", "3.5").
    void setText(std::string value) { text = std::move(value); }
};

} // namespace engine::ui
