/*
 * Rasterises shapes given as signed distance functions in design units, negative inside. The
 * static builders return closures that own copies of their arguments, and the combining ones wrap
 * other closures, so a shape can be composed first and drawn later. The methods fill and erase
 * evaluate a shape at the centre of each pixel, scale the distance to pixels and update a
 * premultiplied float buffer, so their order matters. Finally image converts the buffer to
 * straight 8-bit colour and spreads colour into the transparent surroundings.
 */
#include "content/kit/Raster.h"

#include <algorithm>
#include <cmath>

namespace content {

using engine::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;

// A linear ramp centred on the outline: with a width of 4, distance -2 gives 1, 0 gives 0.5, 1
// gives 0.25 and 2 gives 0.
float coverage(float distancePx, float widthPx) {
    return std::clamp(0.5f - distancePx / widthPx, 0.f, 1.f);
}

} // namespace

// Sizes below 1 become 1 and a scale that is not positive becomes 1, so later divisions by it
// hold. The buffer is sized from the corrected members, which therefore have to be declared before
// it.
Raster::Raster(int width, int height, float scale)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _scale(scale > 0.f ? scale : 1.f),
      _rgba(size_t(_width) * size_t(_height) * 4, 0.f) {}

// Here grow, soft and offset are in design units: at scale 2, a soft of 3 spreads the edge over 6
// pixels. The offset moves the shape but not the gradient, which is still measured at p.
void Raster::fill(const Shape& shape, const Paint& paint, float grow, float soft, Vec2 offset) {
    const Vec2 axis = paint.b - paint.a;
    const float axisLen2 = glm::dot(axis, axis);
    const float widthPx = std::max(1.f, soft * _scale);
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            // The pixel's centre in design units.
            const Vec2 p((float(x) + 0.5f) / _scale, (float(y) + 0.5f) / _scale);
            const float d = (shape(p - offset) - grow) * _scale;
            const float cov = coverage(d, widthPx);
            if (cov <= 0.f)
                continue;
            // The gradient position is the projection on the axis from paint.a to paint.b, clamped
            // past both ends. If the two points coincide, t is 0 and paint.from fills the shape.
            float t = axisLen2 > 0.f ? glm::dot(p - paint.a, axis) / axisLen2 : 0.f;
            t = std::clamp(t, 0.f, 1.f);
            const engine::Color c = engine::Color::lerp(paint.from, paint.to, t);
            const float a = c.a * cov;
            float* px = &_rgba[(size_t(y) * size_t(_width) + size_t(x)) * 4];
            const float keep = 1.f - a;
            px[0] = c.r * a + px[0] * keep;
            px[1] = c.g * a + px[1] * keep;
            px[2] = c.b * a + px[2] * keep;
            px[3] = a + px[3] * keep;
        }
}

void Raster::erase(const Shape& shape, float grow) {
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            const Vec2 p((float(x) + 0.5f) / _scale, (float(y) + 0.5f) / _scale);
            const float cov = coverage((shape(p) - grow) * _scale, 1.f);
            if (cov <= 0.f)
                continue;
            float* px = &_rgba[(size_t(y) * size_t(_width) + size_t(x)) * 4];
            // Scaling alpha together with the premultiplied colour keeps their ratio, so a
            // half-erased pixel fades without changing hue.
            for (int k = 0; k < 4; ++k)
                px[k] *= 1.f - cov;
        }
}

engine::RgbaImage Raster::image() const {
    engine::RgbaImage out(_width, _height);
    std::vector<float> colour(size_t(_width) * size_t(_height) * 3, 0.f);
    std::vector<uint8_t> known(size_t(_width) * size_t(_height), 0);
    for (size_t i = 0; i < known.size(); ++i) {
        const float a = _rgba[i * 4 + 3];
        if (a > 1e-4f) {
            for (int k = 0; k < 3; ++k)
                colour[i * 3 + size_t(k)] = std::clamp(_rgba[i * 4 + size_t(k)] / a, 0.f, 1.f);
            known[i] = 1;
        }
    }
    // Transparent pixels next to painted ones take their colour (a few rings out), so filtering
    // between them blends colour, never black.
    for (int pass = 0; pass < 3; ++pass) {
        // New pixels are marked in a copy, and neighbours are read only if known before this pass.
        // Each pass thus extends the colour by one ring, whatever the scan order; marking in place
        // would smear it along the scan.
        std::vector<uint8_t> next = known;
        for (int y = 0; y < _height; ++y)
            for (int x = 0; x < _width; ++x) {
                const size_t i = size_t(y) * size_t(_width) + size_t(x);
                if (known[i])
                    continue;
                float sum[3] = {0.f, 0.f, 0.f};
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= _width || ny >= _height)
                            continue;
                        const size_t j = size_t(ny) * size_t(_width) + size_t(nx);
                        if (!known[j])
                            continue;
                        for (int k = 0; k < 3; ++k)
                            sum[k] += colour[j * 3 + size_t(k)];
                        ++n;
                    }
                if (n == 0)
                    continue;
                for (int k = 0; k < 3; ++k)
                    colour[i * 3 + size_t(k)] = sum[k] / float(n);
                next[i] = 1;
            }
        known = std::move(next);
    }
    for (size_t i = 0; i < known.size(); ++i) {
        uint8_t* px = out.bytes().data() + i * 4;
        for (int k = 0; k < 3; ++k)
            px[k] = uint8_t(std::lround(colour[i * 3 + size_t(k)] * 255.f));
        // Alpha comes from the buffer, so the pixels that borrowed a colour stay as transparent as
        // they were.
        px[3] = uint8_t(std::lround(std::clamp(_rgba[i * 4 + 3], 0.f, 1.f) * 255.f));
    }
    return out;
}

Raster::Shape Raster::circle(Vec2 c, float r) {
    return [c, r](Vec2 p) { return glm::length(p - c) - r; };
}

Raster::Shape Raster::box(Vec2 mn, Vec2 mx, float radius) {
    const Vec2 centre = 0.5f * (mn + mx);
    const Vec2 half = 0.5f * (mx - mn);
    // The radius is limited to half the shorter side: a 10 by 4 box with radius 5 gets 2, and its
    // short ends become semicircles.
    const float r = std::min({radius, half.x, half.y});
    return [centre, half, r](Vec2 p) {
        const Vec2 q = glm::abs(p - centre) - (half - Vec2(r));
        return glm::length(glm::max(q, Vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
    };
}

Raster::Shape Raster::polygon(std::vector<Vec2> v) {
    return [v = std::move(v)](Vec2 p) {
        const size_t n = v.size();
        // Too few points make a shape that is far outside everywhere, so it normally paints
        // nothing and leaves a union unchanged.
        if (n < 3)
            return 1e6f;
        // Squared distances are compared in the loop, leaving a single square root for the end.
        float d = glm::dot(p - v[0], p - v[0]);
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            const Vec2 e = v[j] - v[i];
            const Vec2 w = p - v[i];
            const float len2 = glm::dot(e, e);
            const Vec2 b = w - e * std::clamp(len2 > 0.f ? glm::dot(w, e) / len2 : 0.f, 0.f, 1.f);
            d = std::min(d, glm::dot(b, b));
            // Crossings of a ray towards +x decide inside (even-odd).
            if ((v[i].y > p.y) != (v[j].y > p.y) &&
                p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                inside = !inside;
        }
        return (inside ? -1.f : 1.f) * std::sqrt(d);
    };
}

Raster::Shape Raster::capsule(Vec2 a, Vec2 b, float r) {
    return [a, b, r](Vec2 p) {
        const Vec2 pa = p - a, ba = b - a;
        const float len2 = glm::dot(ba, ba);
        const float h = len2 > 0.f ? std::clamp(glm::dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
        return glm::length(pa - ba * h) - r;
    };
}

Raster::Shape Raster::arc(Vec2 c, float radius, float halfWidth, float a0, float a1) {
    if (a1 < a0)
        std::swap(a0, a1);
    const Vec2 e0 = c + radius * Vec2(std::cos(a0), std::sin(a0));
    const Vec2 e1 = c + radius * Vec2(std::cos(a1), std::sin(a1));
    return [=](Vec2 p) {
        const Vec2 d = p - c;
        float a = std::atan2(d.y, d.x);
        // The angle brought into [a0, a0 + 2 pi).
        while (a < a0)
            a += 2.f * kPi;
        // With the loop above this handles start angles on either side of atan2's range. For an
        // arc from 3 to 4 radians, a point at -2.5 becomes about 3.78 and lies on the arc.
        while (a >= a0 + 2.f * kPi)
            a -= 2.f * kPi;
        if (a <= a1)
            return std::abs(glm::length(d) - radius) - halfWidth;
        return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
    };
}

Raster::Shape Raster::star(Vec2 c, float outer, float inner, int points, float turn) {
    std::vector<Vec2> v;
    const int n = std::max(points, 2) * 2;
    for (int i = 0; i < n; ++i) {
        // Even steps are tips and odd ones notches. Five points give ten vertices 36 degrees
        // apart, and with turn 0 the first tip points towards -y.
        const float a = turn + float(i) * kPi / float(std::max(points, 2)) - kPi / 2.f;
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
    }
    return polygon(std::move(v));
}

Raster::Shape Raster::rounded(Shape s, float r) {
    // Lowering the distance by r moves the outline outwards by r, which rounds convex corners when
    // s returns true distances.
    return [s = std::move(s), r](Vec2 p) { return s(p) - r; };
}

Raster::Shape Raster::unite(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::min(a(p), b(p)); };
}

Raster::Shape Raster::subtract(Shape a, Shape cut) {
    // Negating cut swaps its inside and outside: where a is -3 and cut is -1, the result is 1,
    // outside. Near corners the value can be smaller than the true distance, which affects grown
    // or soft edges there.
    return [a = std::move(a), cut = std::move(cut)](Vec2 p) { return std::max(a(p), -cut(p)); };
}

Raster::Shape Raster::intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), b(p)); };
}

} // namespace content
