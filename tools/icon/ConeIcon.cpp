#include "icon/ConeIcon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tools {
namespace {

using Rgba = ConeIcon::Rgba;

constexpr Rgba rgb(float r, float g, float b) {
    return {r, g, b, 1.f};
}

Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba scaled(Rgba c, float k) {
    return {std::min(c.r * k, 1.f), std::min(c.g * k, 1.f), std::min(c.b * k, 1.f), c.a};
}

/// `top` laid over `under` with the given opacity.
Rgba over(Rgba under, Rgba top, float opacity) {
    const float a = top.a * opacity;
    const float out = a + under.a * (1 - a);
    if (out <= 0)
        return {};
    const auto channel = [&](float t, float u) { return (t * a + u * under.a * (1 - a)) / out; };
    return {channel(top.r, under.r), channel(top.g, under.g), channel(top.b, under.b), out};
}

struct Vec {
    float x, y;
};

Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}

float dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}

float length(Vec a) {
    return std::sqrt(dot(a, a));
}

/// Signed distance to a square of half side `half` with corners rounded by `radius`, centred at (0.5, 0.5).
float roundedSquare(Vec p, float half, float radius) {
    const float qx = std::abs(p.x - 0.5f) - (half - radius);
    const float qy = std::abs(p.y - 0.5f) - (half - radius);
    return length({std::max(qx, 0.f), std::max(qy, 0.f)}) + std::min(std::max(qx, qy), 0.f) - radius;
}

float segmentDistance(Vec p, Vec a, Vec b) {
    const Vec ab = b - a, ap = p - a;
    const float t = std::clamp(dot(ap, ab) / dot(ab, ab), 0.f, 1.f);
    return length({ap.x - ab.x * t, ap.y - ab.y * t});
}

/// Signed distance to the triangle a, b, c (negative inside).
float triangle(Vec p, Vec a, Vec b, Vec c) {
    const float d = std::min({segmentDistance(p, a, b), segmentDistance(p, b, c), segmentDistance(p, c, a)});
    const auto side = [&](Vec u, Vec v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return inside ? -d : d;
}

/// Signed distance to a horizontal capsule (a stadium) centred at c, half width hw, radius r.
float capsule(Vec p, Vec c, float hw, float r) {
    return segmentDistance(p, {c.x - (hw - r), c.y}, {c.x + (hw - r), c.y}) - r;
}

/// Distance to a stroke from a (radius ra) to b (radius rb): the swirl's peak.
float taperedStroke(Vec p, Vec a, float ra, Vec b, float rb) {
    const Vec ab = b - a, ap = p - a;
    const float t = std::clamp(dot(ap, ab) / dot(ab, ab), 0.f, 1.f);
    return length({ap.x - ab.x * t, ap.y - ab.y * t}) - (ra + (rb - ra) * t);
}

struct Tier {
    Vec centre;
    float halfWidth;
    float radius;
};

constexpr Rgba outline = rgb(0.42f, 0.24f, 0.16f);
constexpr Rgba waffle = rgb(0.87f, 0.62f, 0.33f);
constexpr Rgba waffleLine = rgb(0.69f, 0.44f, 0.21f);
constexpr Rgba waffleRim = rgb(0.93f, 0.73f, 0.45f);
constexpr float stroke = 0.016f;

/// The cream's colour at p inside a shape whose vertical extent is [top, bottom]: two flavours in slanted
/// bands (the twist of the swirl), lighter at the top and darker at the bottom of each tier.
Rgba cream(Vec p, float top, float bottom, const ConeIcon::Palette& palette) {
    const float band = std::fmod(p.x * 1.f + p.y * 1.7f + 10.f, 0.2f) / 0.2f;
    const Rgba base = band < 0.5f ? palette.creamA : palette.creamB;
    const float h = std::clamp((p.y - top) / (bottom - top), 0.f, 1.f);
    return scaled(base, 1.06f - 0.24f * h * h);
}

Rgba sample(Vec p, const ConeIcon::Palette& palette) {
    const float square = roundedSquare(p, 0.46f, 0.2f);
    if (square > 0)
        return {};
    Rgba c =
        mix(palette.backgroundTop, palette.backgroundBottom, std::clamp((p.y - 0.04f) / 0.92f, 0.f, 1.f));
    if (square > -0.012f)
        c = scaled(c, 0.88f); // a rim, so the square stands out on a light desktop

    // A soft shadow under the cone's point.
    const float sx = (p.x - 0.5f) / 0.13f, sy = (p.y - 0.9f) / 0.028f;
    if (sx * sx + sy * sy < 1)
        c = over(c, rgb(0.3f, 0.12f, 0.1f), 0.2f);

    // The waffle cone: a triangle with a lattice, a lighter rim, shaded towards its left edge.
    const Vec apex{0.5f, 0.885f}, left{0.33f, 0.5f}, right{0.67f, 0.5f};
    const float cone = triangle(p, apex, left, right);
    if (cone < 0) {
        Rgba fill = waffle;
        const float u = std::fmod(p.x + p.y * 0.55f + 10.f, 0.075f),
                    v = std::fmod(-p.x + p.y * 0.55f + 10.f, 0.075f);
        if (u < 0.014f || v < 0.014f)
            fill = waffleLine;
        if (p.y < 0.545f)
            fill = waffleRim;
        fill = scaled(fill, 0.86f + 0.3f * std::clamp((p.x - 0.33f) / 0.34f, 0.f, 0.6f));
        c = cone > -stroke ? outline : fill;
    }

    // The swirl: three tiers, each narrower and above the last, then a dollop and its peak.
    const std::array<Tier, 3> tiers{{{{0.5f, 0.475f}, 0.215f, 0.072f},
                                     {{0.5f, 0.375f}, 0.17f, 0.066f},
                                     {{0.5f, 0.285f}, 0.118f, 0.058f}}};
    for (const Tier& tier : tiers) {
        const float d = capsule(p, tier.centre, tier.halfWidth, tier.radius);
        if (d >= 0)
            continue;
        if (d > -stroke) {
            c = outline;
            continue;
        }
        c = cream(p, tier.centre.y - tier.radius, tier.centre.y + tier.radius, palette);
        // A gloss on the tier's upper left.
        const float gx = (p.x - (tier.centre.x - tier.halfWidth * 0.5f)) / (tier.halfWidth * 0.24f);
        const float gy = (p.y - (tier.centre.y - tier.radius * 0.45f)) / (tier.radius * 0.22f);
        if (gx * gx + gy * gy < 1)
            c = over(c, rgb(1, 1, 1), 0.5f);
    }
    const float peak = std::min(taperedStroke(p, {0.5f, 0.222f}, 0.05f, {0.528f, 0.158f}, 0.022f),
                                length(p - Vec{0.5f, 0.222f}) - 0.05f);
    if (peak < 0)
        c = peak > -stroke ? outline : cream(p, 0.136f, 0.272f, palette);
    return c;
}

} // namespace

ConeIcon::Palette ConeIcon::global() {
    return {rgb(1.f, 0.88f, 0.78f), rgb(0.95f, 0.6f, 0.56f), rgb(0.976f, 0.902f, 0.769f),
            rgb(0.949f, 0.655f, 0.718f)};
}

ConeIcon::Palette ConeIcon::chinese() {
    return {rgb(0.99f, 0.5f, 0.47f), rgb(0.84f, 0.2f, 0.26f), rgb(0.976f, 0.902f, 0.769f),
            rgb(0.996f, 0.714f, 0.239f)};
}

engine::RgbaImage ConeIcon::paint(int size, const Palette& palette) {
    constexpr int grid = 4; // samples per pixel along each axis
    engine::RgbaImage image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Averaged with premultiplied alpha, so transparent samples add no colour at the edges.
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < grid; ++j)
                for (int i = 0; i < grid; ++i) {
                    const Rgba s = sample({(float(x) + (float(i) + 0.5f) / grid) / float(size),
                                           (float(y) + (float(j) + 0.5f) / grid) / float(size)},
                                          palette);
                    r += s.r * s.a;
                    g += s.g * s.a;
                    b += s.b * s.a;
                    a += s.a;
                }
            uint8_t* px = image.pixel(x, y);
            const auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
            px[0] = a > 0 ? byte(r / a) : 0;
            px[1] = a > 0 ? byte(g / a) : 0;
            px[2] = a > 0 ? byte(b / a) : 0;
            px[3] = byte(a / float(grid * grid));
        }
    return image;
}

} // namespace tools
