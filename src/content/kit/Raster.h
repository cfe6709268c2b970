#pragma once

#include <functional>
#include <vector>

#include "engine/Color.h"
#include "engine/RgbaImage.h"
#include "engine/Vec.h"

namespace content {

/// A small anti-aliased painter of flat shapes into an RGBA picture, for the game's procedural icons,
/// shadows and gradients. Shapes are signed distance functions in design units (negative inside), so
/// every edge is smoothed over exactly one pixel, outlines are the same shape grown, and soft shadows
/// the same shape blurred. Design units map to pixels by `scale`; y runs down, as in the picture.
class Raster {
public:
    /// Signed distance from a point to a shape's outline, in design units; below 0 inside.
    using Shape = std::function<float(engine::Vec2)>;

    /// How a shape is coloured: `from` at point `a` blending linearly to `to` at point `b` (a single
    /// colour when both are equal).
    struct Paint {
        engine::Color from = engine::Color::white();
        engine::Color to = engine::Color::white();
        engine::Vec2 a{0.f};
        engine::Vec2 b{0.f, 1.f};
        Paint() = default;
        Paint(engine::Color c) : from(c), to(c) {} // NOLINT: a plain colour is a paint
        Paint(engine::Color top, engine::Color bottom, engine::Vec2 pa, engine::Vec2 pb)
            : from(top), to(bottom), a(pa), b(pb) {}
    };

    /// A transparent picture of `width` x `height` pixels; `scale` pixels per design unit.
    Raster(int width, int height, float scale);

    /// Paints a shape over what is there. `grow` widens it (an outline drawn under the shape),
    /// `soft` blurs its edge over that many design units (a shadow), `offset` moves it.
    void fill(const Shape& shape, const Paint& paint, float grow = 0.f, float soft = 0.f,
              engine::Vec2 offset = engine::Vec2(0.f));
    /// Clears what lies inside the shape (a cut-out), with the same smooth edge.
    void erase(const Shape& shape, float grow = 0.f);
    /// The picture with straight alpha; fully transparent pixels take the colour of their painted
    /// neighbours, so linear filtering never bleeds black into the edges.
    engine::RgbaImage image() const;

    int width() const { return _width; }
    int height() const { return _height; }

    // Shapes.
    static Shape circle(engine::Vec2 centre, float radius);
    /// A rectangle from `min` to `max` with rounded corners.
    static Shape box(engine::Vec2 min, engine::Vec2 max, float radius);
    /// A closed polygon (any winding, concave allowed).
    static Shape polygon(std::vector<engine::Vec2> points);
    /// A line from a to b, `radius` thick on each side, with round ends.
    static Shape capsule(engine::Vec2 a, engine::Vec2 b, float radius);
    /// A stroke along a circle's arc from angle a0 to a1 (radians, 0 along +x, turning towards +y
    /// which is down), with round ends.
    static Shape arc(engine::Vec2 centre, float radius, float halfWidth, float a0, float a1);
    /// A star of `points` tips between the outer and inner radius, the first tip at `turn` radians
    /// (0 points up).
    static Shape star(engine::Vec2 centre, float outer, float inner, int points = 5, float turn = 0.f);
    /// A shape with its corners rounded by `r` (it grows by r: give it a shape shrunk by r).
    static Shape rounded(Shape s, float r);
    static Shape unite(Shape a, Shape b);
    static Shape subtract(Shape a, Shape cut);
    static Shape intersect(Shape a, Shape b);

private:
    int _width;
    int _height;
    float _scale;
    std::vector<float> _rgba; // premultiplied
};

} // namespace content
