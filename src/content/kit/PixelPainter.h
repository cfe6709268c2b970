#pragma once

#include <memory>
#include <vector>

#include "engine/Color.h"
#include "engine/RgbaImage.h"
#include "engine/Sprite.h"
#include "engine/Vec.h"

namespace content {

/// Paints smooth shapes into a picture for sprites drawn in code (emoji faces, particle stars, coins,
/// hearts): every shape is blended over what is there with edges one pixel soft, from its distance to
/// the pixel centres. Coordinates are pixels, x right and y down from the top-left corner.
class PixelPainter {
public:
    /// A transparent picture of the given size.
    PixelPainter(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }

    /// A filled circle.
    void circle(engine::Vec2 centre, float radius, engine::Color color);
    /// A filled ellipse with radii along its own axes, turned by `degrees` (clockwise on screen).
    void ellipse(engine::Vec2 centre, engine::Vec2 radii, float degrees, engine::Color color);
    /// A circle whose colour runs from `inner` at the centre to `outer` at the rim.
    void radialCircle(engine::Vec2 centre, float radius, engine::Color inner, engine::Color outer);
    /// A straight stroke with round ends.
    void line(engine::Vec2 a, engine::Vec2 b, float width, engine::Color color);
    /// A stroked circular arc with round ends, from `fromDegrees` to `toDegrees` (0 is +x, angles grow
    /// clockwise on screen since y points down).
    void arc(engine::Vec2 centre, float radius, float width, float fromDegrees, float toDegrees,
             engine::Color color);
    /// A filled polygon (any simple outline, either winding).
    void polygon(const std::vector<engine::Vec2>& points, engine::Color color);
    /// A filled rectangle with rounded corners.
    void roundedRect(engine::Vec2 min, engine::Vec2 max, float radius, engine::Color color);

    /// The picture as 8-bit RGBA with straight alpha.
    engine::RgbaImage image() const;
    /// A sprite of the whole picture (its own texture).
    std::shared_ptr<engine::Sprite> sprite() const;

private:
    /// Blends `color` at `coverage` (0..1) over pixel (x, y).
    void blend(int x, int y, engine::Color color, float coverage);
    /// Runs `distance` (signed, pixels, negative inside) over the pixels of a box and blends the shape.
    template <class Distance>
    void fill(engine::Vec2 min, engine::Vec2 max, engine::Color color, Distance distance);

    int _width;
    int _height;
    std::vector<float> _rgba; // premultiplied
};

} // namespace content
