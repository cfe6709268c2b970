#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

/// A text label: UTF-8 text drawn in its face (the plain body face, or the rounded display face of titles
/// and buttons), or in the Chinese face whenever the text holds CJK characters, at a size in reference
/// units, aligned in the node's rectangle. Text wider than the rectangle wraps at spaces; with best fit the
/// size also shrinks, down to a minimum, until the text fits the rectangle on one line or wrapped.
class Text final : public Graphic {
public:
    enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
    /// The typeface of Latin text: Body for reading, Display for titles and buttons.
    enum class Face { Body, Display };

    std::string text;                    ///< scene or code
    float fontSize = 48.f;               ///< scene; in reference-canvas units
    Align alignment = Align::Center;     ///< scene
    bool bold = false;                   ///< scene
    Color outlineColor = Color::clear(); ///< scene; drawn behind the glyphs when its alpha is above 0
    float outlineWidth = 0.f;            ///< scene; in reference units
    Face face = Face::Body;              ///< scene; CJK text keeps the Chinese face in either
    bool bestFit = false;                ///< scene; shrink fontSize until the text fits the rectangle
    float minFontSize = 16.f;            ///< scene; the smallest size best fit goes down to

    /// Sets the text from a number ("12", "3.5").
    void setText(std::string value) { text = std::move(value); }
};

} // namespace engine::ui
