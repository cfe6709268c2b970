/*
 * Paints soft-edged shapes into a float buffer by measuring the signed distance from pixel centres
 * to an outline. Apart from radialCircle, whose colour varies from pixel to pixel, the shape
 * methods hand fill a bounding box and a distance lambda; fill turns distance into coverage for
 * blend. Blending goes over what is already there, so call order is stacking order. The buffer
 * stays premultiplied until image converts it to straight 8-bit values, which sprite wraps in a
 * new texture.
 */
#include "content/kit/PixelPainter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/Texture.h"

namespace content {

using engine::Color;
using engine::Vec2;

namespace {

// The projection of p is clamped to the segment, so points past an end measure to that end. When a
// equals b, t stays 0 and the result is the distance to that point.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::length(p - (a + ab * t));
}

} // namespace

PixelPainter::PixelPainter(int width, int height)
    : _width(width), _height(height), _rgba(size_t(width) * size_t(height) * 4, 0.f) {}

// Source-over on premultiplied values; pixels outside the picture are skipped. Half-covered opaque
// white over an empty pixel stores 0.5 in the four channels, which image later divides back to
// white at alpha 0.5.
void PixelPainter::blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= _width || y >= _height || coverage <= 0.f)
        return;
    float* p = &_rgba[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    const float a = std::clamp(c.a * coverage, 0.f, 1.f);
    p[0] = c.r * a + p[0] * (1.f - a);
    p[1] = c.g * a + p[1] * (1.f - a);
    p[2] = c.b * a + p[2] * (1.f - a);
    p[3] = a + p[3] * (1.f - a);
}

template <class Distance>
void PixelPainter::fill(Vec2 min, Vec2 max, Color color, Distance distance) {
    // The box grows by a pixel on each side to take in the soft edge, then is cut to the picture;
    // a box wholly outside leaves the loops empty.
    const int x0 = std::max(0, int(std::floor(min.x - 1.f))),
              x1 = std::min(_width - 1, int(std::ceil(max.x + 1.f)));
    const int y0 = std::max(0, int(std::floor(min.y - 1.f))),
              y1 = std::min(_height - 1, int(std::ceil(max.y + 1.f)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = distance(Vec2(float(x) + 0.5f, float(y) + 0.5f));
            // A distance of -0.5 or less gives full coverage, 0 gives half, and 0.5 or more gives
            // none.
            blend(x, y, color, std::clamp(0.5f - d, 0.f, 1.f));
        }
}

void PixelPainter::circle(Vec2 c, float r, Color color) {
    fill(c - Vec2(r), c + Vec2(r), color, [&](Vec2 p) { return glm::length(p - c) - r; });
}

void PixelPainter::ellipse(Vec2 c, Vec2 radii, float degrees, Color color) {
    const float a = glm::radians(degrees);
    const float cs = std::cos(a), sn = std::sin(a);
    const float reach = std::max(radii.x, radii.y);
    fill(c - Vec2(reach), c + Vec2(reach), color, [&](Vec2 p) {
        const Vec2 d = p - c;
        const Vec2 q(d.x * cs + d.y * sn, -d.x * sn + d.y * cs);
        // Distance in the ellipse's own units, scaled back by the local stretch: close enough for edges.
        const Vec2 n = q / radii;
        const float k = glm::length(n);
        // At the centre the gradient below would divide by zero; the nearest edge is the smaller
        // radius away.
        if (k < 1e-6f)
            return -std::min(radii.x, radii.y);
        // Dividing by the gradient's length turns k - 1 into pixels: with radii 10 and 5 and q at
        // (12, 0), k is 1.2, the gradient 0.1 and the distance 2.
        const Vec2 grad = n / (radii * k);
        return (k - 1.f) / std::max(glm::length(grad), 1e-6f);
    });
}

void PixelPainter::radialCircle(Vec2 c, float r, Color inner, Color outer) {
    const int x0 = std::max(0, int(c.x - r - 1.f)), x1 = std::min(_width - 1, int(c.x + r + 1.f));
    const int y0 = std::max(0, int(c.y - r - 1.f)), y1 = std::min(_height - 1, int(c.y + r + 1.f));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = glm::length(Vec2(float(x) + 0.5f, float(y) + 0.5f) - c);
            blend(x, y, Color::lerp(inner, outer, std::clamp(d / r, 0.f, 1.f)),
                  std::clamp(r + 0.5f - d, 0.f, 1.f));
        }
}

void PixelPainter::line(Vec2 a, Vec2 b, float width, Color color) {
    const float h = width * 0.5f;
    fill(glm::min(a, b) - Vec2(h), glm::max(a, b) + Vec2(h), color,
         [&](Vec2 p) { return segmentDistance(p, a, b) - h; });
}

void PixelPainter::arc(Vec2 c, float r, float width, float fromDegrees, float toDegrees, Color color) {
    const float h = width * 0.5f;
    const float from = glm::radians(std::min(fromDegrees, toDegrees));
    const float to = glm::radians(std::max(fromDegrees, toDegrees));
    const Vec2 ea = c + r * Vec2(std::cos(from), std::sin(from));
    const Vec2 eb = c + r * Vec2(std::cos(to), std::sin(to));
    fill(c - Vec2(r + h), c + Vec2(r + h), color, [&](Vec2 p) {
        const Vec2 d = p - c;
        // atan2 gives -180 to 180 degrees, so for an arc from 350 to 370 a point at 5 degrees is
        // raised to 365 and falls inside.
        float ang = std::atan2(d.y, d.x);
        // The angle of p brought into the arc's turn, so arcs across +x work too.
        while (ang < from)
            ang += glm::two_pi<float>();
        if (ang <= to)
            return std::abs(glm::length(d) - r) - h;
        return std::min(glm::length(p - ea), glm::length(p - eb)) - h;
    });
}

void PixelPainter::polygon(const std::vector<Vec2>& pts, Color color) {
    if (pts.size() < 3)
        return;
    Vec2 lo = pts[0], hi = pts[0];
    for (const Vec2& p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    fill(lo, hi, color, [&](Vec2 p) {
        float d = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vec2 a = pts[i], b = pts[j];
            d = std::min(d, segmentDistance(p, a, b));
            // Even-odd test: an edge toggles inside when it straddles p's height and crosses to
            // the right of p. Straddling rules out horizontal edges, so the divisor is nonzero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside ? -d : d;
    });
}

void PixelPainter::roundedRect(Vec2 min, Vec2 max, float radius, Color color) {
    const Vec2 c = (min + max) * 0.5f;
    const Vec2 half = (max - min) * 0.5f - Vec2(radius);
    fill(min, max, color, [&](Vec2 p) {
        const Vec2 q = glm::abs(p - c) - half;
        return glm::length(glm::max(q, Vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - radius;
    });
}

engine::RgbaImage PixelPainter::image() const {
    engine::RgbaImage img(_width, _height);
    auto& bytes = img.bytes();
    for (size_t i = 0; i < size_t(_width) * size_t(_height); ++i) {
        const float a = _rgba[i * 4 + 3];
        for (int k = 0; k < 3; ++k) {
            // Undoes the premultiplication; nearly empty pixels become black instead of being
            // divided by a tiny alpha.
            const float straight = a > 1e-6f ? _rgba[i * 4 + size_t(k)] / a : 0.f;
            bytes[i * 4 + size_t(k)] = uint8_t(std::lround(std::clamp(straight, 0.f, 1.f) * 255.f));
        }
        bytes[i * 4 + 3] = uint8_t(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
    }
    return img;
}

std::shared_ptr<engine::Sprite> PixelPainter::sprite() const {
    return std::make_shared<engine::Sprite>(std::make_shared<engine::Texture>(image()));
}

} // namespace content
