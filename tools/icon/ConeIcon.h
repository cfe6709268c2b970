#pragma once

#include "engine/RgbaImage.h"

namespace tools {

/// The program icon: a soft-serve cone with a three-tier swirl on a rounded square, drawn from shapes
/// (no picture files) in the game's colours, antialiased by sixteen samples per pixel. Each edition has
/// its own colours so the two can be told apart on a desktop.
class ConeIcon {
public:
    /// A colour with straight alpha, each channel 0 to 1.
    struct Rgba {
        float r = 0, g = 0, b = 0, a = 0;
    };
    /// The colours of one edition's icon.
    struct Palette {
        Rgba backgroundTop;    ///< the rounded square at its top edge
        Rgba backgroundBottom; ///< and at its bottom edge
        Rgba creamA;           ///< the two flavours of the swirl
        Rgba creamB;
    };

    /// The global edition's colours: the shop's peach wall, vanilla and strawberry.
    static Palette global();
    /// The Chinese edition's colours: a watermelon red square, vanilla and mango.
    static Palette chinese();

    /// The icon at size x size pixels.
    static engine::RgbaImage paint(int size, const Palette& palette);
};

} // namespace tools
