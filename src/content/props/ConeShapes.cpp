/*
 * Makes the meshes of a cone's parts from its Design and the frame's proportions. radiusAt() and
 * baseY() define one bare outline, and body, rim, tip, coat and topping are all measured from it,
 * so a change there moves the parts together. Each part is fetched from MeshBank under a key that
 * spells out what shapes it, and is built by the lambda passed along. In the surface functions u
 * runs 0 to 1 round the cone and v runs 0 to 1 from the part's lower edge to its upper one; a
 * positive press goes inward, a negative one outward.
 */
#include "content/props/ConeShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "content/kit/MeshBank.h"
#include "content/kit/MeshBuilder.h"
#include "content/kit/MeshShapes.h"
#include "content/kit/ShapeMeshes.h"
#include "content/kit/ShapeRandom.h"

namespace content {

using Design = ConeCatalog::Design;
using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kTau = glm::two_pi<float>();
/// How far a dip stands out from the body.
constexpr float kDipThickness = 0.034f;

/// 1 on a groove line of the grid, falling to 0 at `width` (in cell units) from it.
float grooveAt(float x, float width) {
    // Distance to the nearest whole number, so the lines repeat at every integer. With x = 2.04
    // and width 0.16, d is 0.04, t is 0.75 and the result about 0.84.
    const float d = std::abs(x - std::round(x));
    const float t = 1.f - std::min(d / width, 1.f);
    return t * t * (3.f - 2.f * t);
}

// The clamp matters to bandColor(), which passes values far below 0 for most of a band and relies
// on getting exactly 0 back.
float smooth01(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

// Drops the colour's own alpha: vertex colours made here are opaque.
glm::vec4 rgb(const engine::Color& c) {
    return {c.r, c.g, c.b, 1.f};
}

/// The colour of a list at a position 0..1 along it, the borders softened over `soft`.
glm::vec4 bandColor(const std::vector<engine::Color>& colors, float x, float soft) {
    // The list must not be empty, as the size is a divisor below. With four colours, x = 0.74 and
    // soft 0.15, f is 2.96: the position is 0.96 into colour 2, already about 82% blended into
    // colour 3.
    const int n = int(colors.size());
    const float f = x * float(n);
    const int i = int(std::floor(f));
    const float within = f - float(i);
    // The double modulo wraps both ways, so the last colour blends into the first and a pattern
    // that runs round the cone closes at the seam.
    const glm::vec4 a = rgb(colors[size_t(((i % n) + n) % n)]);
    const glm::vec4 b = rgb(colors[size_t((((i + 1) % n) + n) % n)]);
    return glm::mix(a, b, smooth01((within - (1.f - soft)) / soft));
}

// An FNV-1a hash, where unsigned overflow is part of the method. It depends only on the characters
// of the name, so a cone gets the same seed on every run.
uint32_t nameSeed(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h;
}

std::string colorsKey(const std::vector<engine::Color>& colors) {
    std::string k;
    for (const auto& c : colors)
        k += c.toHexKey();
    return k;
}

/// A piece's turn that lays its -z face on a surface of normal `n`, spun by `spin` degrees about it.
engine::Quat facing(Vec3 n, float spin) {
    // The right-hand turn applies first: -z swings onto n, then the spin goes about n and leaves
    // that axis in place. The normal must have unit length.
    return engine::vec::angleAxis(spin, n) * engine::vec::fromTo(Vec3(0.f, 0.f, -1.f), n);
}

} // namespace

float ConeShapes::radiusAt(const Design& d, float y) const {
    // The wall meets the rim 0.05 inside rimRadius. For a rimRadius of 1 the slant is 0.95, and a
    // cake cup widens from 0.855 at its foot line to 0.912 at the top.
    const float slant = _frame.rimRadius - 0.05f;
    if (d.body == ConeCatalog::Body::Cake) {
        const float base = baseY(d);
        const float top = _frame.bodyTop();
        const float cup = top - 0.95f;
        if (y >= cup)
            return slant * (0.9f + 0.06f * std::clamp((y - cup) / (top - cup), 0.f, 1.f));
        // The foot widens from 0.36 at the base to 0.9 of the slant, the very radius at which the
        // cup begins, so the wall has no step there.
        return 0.36f + (0.9f * slant - 0.36f) * std::clamp((y - base) / (cup - base), 0.f, 1.f);
    }
    // A straight line from 0 at tipY to the slant at rimY. Below the tip it holds at 0; above rimY
    // it keeps widening.
    return std::max(slant * (y - _frame.tipY) / (_frame.rimY - _frame.tipY), 0.f);
}

float ConeShapes::baseY(const Design& d) const {
    return d.body == ConeCatalog::Body::Cake ? _frame.tipY + 0.3f : _frame.tipY;
}

float ConeShapes::dipBottom(const Design& d) const {
    return _frame.bodyTop() - (d.coat == ConeCatalog::Coat::Drip ? 0.62f : 0.85f);
}

// Anything a builder reads that can differ between designs has to be in its key, here or appended
// by the caller, or two different cones would share one mesh. Body tint and gloss are left out on
// purpose: they belong to the material.
std::string ConeShapes::key(const char* part, const Design& d) const {
    return std::string("cone.") + part + ":" + std::to_string(int(d.body)) + ":" + std::to_string(d.cells) +
           ":" + std::to_string(int(d.pattern)) + colorsKey(d.patternColors) + ":" +
           std::to_string(_frame.rimRadius) + ":" + std::to_string(_frame.rimY) + ":" +
           std::to_string(_frame.tipY);
}

std::shared_ptr<Mesh> ConeShapes::body(const Design& d) const {
    // The builder holds this and d by reference, so it must run before body() returns.
    return MeshBank::get(key("body", d), [&] {
        using Body = ConeCatalog::Body;
        const float base = baseY(d), top = _frame.bodyTop();
        const auto yAt = [=](float, float v) { return base + v * (top - base); };
        const auto radius = [this, &d](float y) { return radiusAt(d, y); };
        // At least three cells, since the count is a divisor below and a facet ring needs three
        // sides.
        const int cells = std::max(d.cells, 3);
        const float slantLength = std::hypot(top - base, _frame.rimRadius);
        // The tint multiplies these: cells of batter, grooves browned, the tip a little darker.
        const glm::vec4 groove(0.72f, 0.6f, 0.5f, 1.f);
        const glm::vec4 tipShade(0.82f, 0.74f, 0.68f, 1.f);
        // Defaults for a body without relief: nothing pressed in, and a tip that darkens below v =
        // 0.35, reaching 49% of tipShade at the very bottom. The cases below replace what they
        // need.
        std::function<float(float, float)> press = [](float, float) { return 0.f; };
        std::function<glm::vec4(float, float)> shade = [=](float, float v) {
            return glm::mix(glm::vec4(1.f), tipShade, std::max(0.f, 0.35f - v) * 1.4f);
        };
        int around = 72, rows = 36;
        switch (d.body) {
        case Body::Waffle: {
            around = 96;
            rows = 44;
            // Makes a diamond as tall as it is wide at the top. With a radius of 1 there and 10
            // cells, a cell is 0.628 wide, so a slant of 2.5 takes about 4 cells.
            const float cellsUp = slantLength / (kTau * (_frame.rimRadius - 0.05f) / float(cells));
            const auto g = [=](float u, float v) {
                const float cu = u * float(cells), cv = v * cellsUp;
                // Two families of diagonal lines cross to form the grid. The cell count is a whole
                // number, so the lines meet again where u = 1 joins u = 0.
                return std::max(grooveAt(cu + cv, 0.16f), grooveAt(cu - cv, 0.16f));
            };
            // The grooves fade in over the lowest sixth, where the cone is too thin to take their
            // full depth.
            press = [=](float u, float v) { return 0.045f * g(u, v) * std::min(v * 6.f, 1.f); };
            shade = [=](float u, float v) {
                const glm::vec4 c = glm::mix(glm::vec4(1.f), groove, 0.85f * g(u, v));
                return glm::mix(c, c * tipShade, std::max(0.f, 0.35f - v) * 1.4f);
            };
            break;
        }
        // The 2.5 * v makes the ribs lean: from base to top each one drifts by 2.5 ribs, about 50
        // degrees round with 18 ribs. Relief and shade use the same phase, so change both together
        // or the colour slides off the ribs.
        case Body::Sugar:
            press = [=](float u, float v) {
                return 0.02f * (0.5f + 0.5f * std::cos(kTau * (float(cells) * u + 2.5f * v))) *
                       std::min(v * 5.f, 1.f);
            };
            shade = [=](float u, float v) {
                const float rib = 0.5f + 0.5f * std::cos(kTau * (float(cells) * u + 2.5f * v));
                return glm::vec4(glm::vec3(0.86f + 0.14f * rib) * (1.f - std::max(0.f, 0.3f - v) * 0.6f),
                                 1.f);
            };
            break;
        case Body::Cake: {
            rows = 40;
            // The height where foot becomes cup, as a share of v. Its 0.95 has to match the one in
            // radiusAt(), or the rings and flutes would part from the outline.
            const float cupV = (top - 0.95f - base) / (top - base);
            press = [=](float u, float v) {
                if (v >= cupV) {
                    // Three rings round the cup.
                    const float k = (v - cupV) / (1.f - cupV) * 3.f;
                    // k runs from 0 to 3 up the cup and a groove falls on each whole k, the first
                    // right on the line where the flutes end.
                    return 0.035f * grooveAt(k, 0.18f);
                }
                // One flute per cell, growing from nothing at the base to full depth at the cup
                // line.
                return 0.028f * (0.5f + 0.5f * std::cos(kTau * float(cells) * u)) * (v / cupV);
            };
            shade = [=](float u, float v) {
                if (v >= cupV) {
                    const float k = (v - cupV) / (1.f - cupV) * 3.f;
                    return glm::mix(glm::vec4(1.f), glm::vec4(0.8f, 0.74f, 0.7f, 1.f), grooveAt(k, 0.18f));
                }
                const float flute = 0.5f + 0.5f * std::cos(kTau * float(cells) * u);
                return glm::vec4(glm::vec3(0.84f + 0.16f * flute), 1.f);
            };
            break;
        }
        case Body::Faceted: {
            // 120 columns give a 12-sided cone 10 per facet, and 42 rows give each of the 6 bands
            // 7, so facet borders, even those shifted by half a facet, fall on grid lines and stay
            // sharp.
            around = 120;
            rows = 42;
            const int bands = 6;
            const auto facet = [=](float u, float v) {
                const float band = std::floor(v * float(bands));
                // Odd bands are turned by half a facet, so the facets sit like bricks.
                const float shift = std::fmod(band, 2.f) * 0.5f;
                const float f = u * float(cells) + shift;
                return f - std::floor(f) - 0.5f; // -0.5 .. 0.5 across a facet
            };
            const float slant = _frame.rimRadius - 0.05f;
            press = [=](float u, float v) {
                const float x = facet(u, v) * kTau / float(cells);
                const float r = slant * std::max(v, 0.05f);
                // Presses a round ring into a flat-sided polygon: nothing at a facet's borders,
                // the most in its middle. With 12 facets the middle goes in by 1 - cos(15
                // degrees), about 3.4% of the radius.
                return r * (1.f - std::cos(glm::pi<float>() / float(cells)) / std::cos(x));
            };
            shade = [=](float u, float v) {
                const float band = std::floor(v * float(bands));
                const float f = std::floor(u * float(cells) + std::fmod(band, 2.f) * 0.5f);
                // Neighbouring facets alternate between full and 0.86 brightness. The alternation
                // closes at the seam only for an even number of cells.
                const float lit = std::fmod(f + band, 2.f) < 1.f ? 1.f : 0.86f;
                return glm::vec4(glm::vec3(lit), 1.f);
            };
            break;
        }
        case Body::Smooth:
            break;
        }
        // The pattern multiplies the shade chosen above, so grooves and a darker tip still show
        // through it. The emptiness test protects bandColor().
        if (d.pattern != ConeCatalog::Pattern::None && !d.patternColors.empty()) {
            const auto base0 = shade;
            const auto colors = d.patternColors;
            if (d.pattern == ConeCatalog::Pattern::Stripes)
                shade = [=](float u, float v) {
                    // The 3 has to stay a whole number for the stripes to join at the seam. The
                    // 1.4 leans them by almost half a turn from base to top.
                    const float x = u * 3.f + v * 1.4f;
                    return base0(u, v) * bandColor(colors, x - std::floor(x), 0.12f);
                };
            else
                shade = [=](float u, float v) {
                    // Five small waves bend the band borders. Without the clamp a wave below 0
                    // would wrap round and show the last colour at the tip.
                    const float x = std::clamp(v + 0.025f * std::sin(kTau * u * 5.f), 0.f, 0.999f);
                    return base0(u, v) * bandColor(colors, x, 0.15f);
                };
        }
        return ShapeMeshes::revolve(around, rows, yAt, radius, press, shade);
    });
}

std::shared_ptr<Mesh> ConeShapes::rim(const Design& d) const {
    // The rim's shape is not part of key(), so it is added here.
    return MeshBank::get(key("rim", d) + std::to_string(int(d.rim)), [&] {
        const float R = _frame.rimRadius, top = _frame.rimY, bodyTop = _frame.bodyTop();
        const float bodyR = radiusAt(d, bodyTop);
        const glm::vec4 edge(0.9f, 0.9f, 0.9f, 1.f), lip(1.f), inside(0.76f, 0.72f, 0.7f, 1.f);
        ShapeMeshes::Profile profile;
        // Starts a little inside the body's wall and below its top, so the two pieces overlap.
        // From here the profile climbs the outside, goes over the lip and comes down inside.
        profile.push_back({bodyR - 0.01f, bodyTop - 0.05f, edge});
        switch (d.rim) {
        case ConeCatalog::Rim::Rolled:
        case ConeCatalog::Rim::Thin: {
            const float lipR = d.rim == ConeCatalog::Rim::Rolled ? 0.085f : 0.05f;
            // Half a circle from straight down, through straight out, to straight up. Its centre
            // lies lipR in from R and down from top, so the lip touches both but passes neither.
            for (int k = 0; k <= 12; ++k) {
                const float a = glm::pi<float>() * (-0.5f + float(k) / 12.f);
                profile.push_back({R - lipR + lipR * std::cos(a), top - lipR + lipR * std::sin(a),
                                   glm::mix(edge, lip, 0.5f + 0.5f * std::sin(a))});
            }
            profile.push_back({R - lipR * 2.1f, top - lipR * 0.8f, inside});
            break;
        }
        case ConeCatalog::Rim::Band:
            // A straight collar with two grooves, rounded over at the top.
            profile.push_back({R - 0.03f, bodyTop - 0.08f, edge});
            // Of these three heights only bodyTop + 0.03 lies within 0.01 of the tested line, so
            // that point is drawn in by 0.025 and the other two stay at R.
            for (float y : {bodyTop - 0.02f, bodyTop + 0.03f, bodyTop + 0.07f})
                profile.push_back({R - (std::abs(y - bodyTop - 0.025f) < 0.01f ? 0.025f : 0.f), y, lip});
            for (int k = 0; k <= 8; ++k) {
                const float a = glm::half_pi<float>() * float(k) / 8.f;
                const float rr = 0.05f;
                profile.push_back({R - rr + rr * std::cos(a), top - rr + rr * std::sin(a), lip});
            }
            profile.push_back({R - 0.13f, top - 0.02f, inside});
            break;
        }
        // Carries the profile on almost to the axis, closing the cone's mouth with a shallow floor
        // just under the rim.
        profile.push_back({R * 0.55f, top - 0.08f, inside});
        profile.push_back({0.001f, top - 0.09f, inside});
        return MeshShapes::lathe(profile, 72);
    });
}

std::shared_ptr<Mesh> ConeShapes::tip(const Design& d) const {
    return MeshBank::get(key("tip", d), [&] {
        // Used only to look up radii: the profile's own heights count from the base, because
        // ConeLineup places the tip's node at baseY().
        const float base = baseY(d);
        ShapeMeshes::Profile profile;
        if (d.body == ConeCatalog::Body::Cake) {
            // A flat foot with a rounded edge under the cake cone.
            const float r = radiusAt(d, base) + 0.02f;
            profile = {{0.001f, -0.01f}, {r - 0.04f, -0.01f}, {r, 0.02f}, {r, 0.07f}, {r - 0.02f, 0.09f}};
            return MeshShapes::lathe(profile, 48);
        }
        // A cap over the lowest part of the cone, a little proud of it, rounded at the point.
        const float h = 0.34f;
        profile.push_back({0.001f, -0.015f});
        for (int k = 1; k <= 8; ++k) {
            const float y = h * float(k) / 8.f;
            // The bulge grows to its full 0.018 within the first 0.06 of height, which rounds the
            // point; above that the cap stands an even 0.022 off the wall.
            const float bulge = 0.018f * std::sin(glm::pi<float>() * std::min(y / 0.06f, 1.f) * 0.5f);
            profile.push_back({radiusAt(d, base + y) + bulge + 0.004f, y});
        }
        // Draws the top edge back to 0.002 from the wall, so the cap ends without a visible step.
        profile.push_back({radiusAt(d, base + h) + 0.002f, h + 0.02f});
        return MeshShapes::lathe(profile, 48);
    });
}

std::shared_ptr<Mesh> ConeShapes::coat(const Design& d) const {
    using Coat = ConeCatalog::Coat;
    if (d.coat == Coat::None)
        return nullptr;
    if (d.coat == Coat::Sleeve) {
        // Both colours join the key because they are baked into the mesh. The dip further down
        // leaves its colour out, as its material supplies it.
        return MeshBank::get(key("sleeve", d) + d.coatColor.toHexKey() + d.coatSecond.toHexKey(), [&] {
            const float base = baseY(d), top = _frame.bodyTop();
            const float y0 = base + 0.14f * (top - base), y1 = base + 0.56f * (top - base);
            const glm::vec4 paper = rgb(d.coatColor), print = rgb(d.coatSecond);
            return ShapeMeshes::revolve(
                144, 10,
                [=](float u, float v) {
                    // A zigzag cut along the top edge.
                    const float zig = std::abs(std::fmod(u * 36.f, 1.f) - 0.5f) * 2.f;
                    return y0 + v * (y1 - y0 + 0.06f * zig);
                },
                [this, &d](float y) { return radiusAt(d, y) + 0.022f; }, [](float, float) { return 0.f; },
                [=](float u, float v) {
                    // 18 printed stripes round the sleeve, each as wide as the paper between them.
                    const float stripe = std::fmod(u * 18.f, 1.f) < 0.5f ? 1.f : 0.f;
                    const glm::vec4 c = glm::mix(paper, print, stripe * 0.85f);
                    return c * (0.9f + 0.1f * v);
                });
        });
    }
    return MeshBank::get(
        key("dip", d) + std::to_string(int(d.coat)) + std::to_string(nameSeed(d.name) % 7u), [&] {
            // Drips hang from the dip's lower edge at angles of their own.
            ShapeRandom rnd(nameSeed(d.name) % 7u + 11u);
            struct Drop {
                float angle, width, length;
            };
            std::vector<Drop> drops;
            const bool longDrips = d.coat == Coat::Drip;
            const int count = longDrips ? 9 : 11;
            // Each drop keeps to its own slice of the circle, away from the slice's borders, so
            // the drops spread all round without bunching up in one place.
            for (int i = 0; i < count; ++i)
                drops.push_back({kTau * (float(i) + rnd.range(0.1f, 0.9f)) / float(count),
                                 rnd.range(0.1f, 0.2f),
                                 longDrips ? rnd.range(0.18f, 0.7f) : rnd.range(0.05f, 0.2f)});
            // The drop below the edge in each column of the coat's grid, worked out once.
            constexpr int kColumns = 180;
            std::vector<float> dropOf(kColumns + 1, 0.f);
            for (int c = 0; c <= kColumns; ++c) {
                const float a = kTau * float(c) / float(kColumns);
                for (const Drop& dr : drops) {
                    float da = std::abs(a - dr.angle);
                    // Takes the shorter way round, so a drop near angle 0 also shows on the
                    // columns just before the seam.
                    da = std::min(da, kTau - da);
                    // Gives the drop the outline of half an ellipse. With width 0.2 and length
                    // 0.5, a column 0.12 away has k = 0.64 and hangs 0.8 * 0.5 = 0.4. Where drops
                    // overlap the longer one wins; they do not add up.
                    const float k = 1.f - (da / dr.width) * (da / dr.width);
                    if (k > 0.f)
                        dropOf[size_t(c)] = std::max(dropOf[size_t(c)], dr.length * std::sqrt(k));
                }
            }
            // Angles come from the same 180 columns, so rounding finds the matching entry. The
            // extra entry at the end serves the seam column at a full turn.
            const auto dripAt = [dropOf](float a) {
                return dropOf[size_t(std::lround(a / kTau * float(kColumns))) % dropOf.size()];
            };
            const float edge = dipBottom(d), top = _frame.bodyTop() + 0.03f;
            return ShapeMeshes::revolve(
                kColumns, 14,
                [=](float u, float v) {
                    const float low = edge - dripAt(kTau * u);
                    // The power crowds the rows towards the lower edge, where the roll needs them:
                    // the first of 14 rows lies at about 1.5% of the height, not 7%.
                    return low + (top - low) * std::pow(v, 1.6f);
                },
                [this, &d](float y) { return radiusAt(d, y); },
                [=](float u, float v) {
                    // The edge is rolled: the coat thins to nothing over its last few hundredths.
                    const float low = edge - dripAt(kTau * u);
                    // Must repeat the height formula above, or the roll would not follow the
                    // drips.
                    const float y = low + (top - low) * std::pow(v, 1.6f);
                    // Negative, so the coat stands out from the body: 0.004 at the very edge,
                    // 0.021 at 0.0125 above it, and the full 0.038 from 0.05 upwards.
                    return -kDipThickness * std::sqrt(std::clamp((y - low) / 0.05f, 0.f, 1.f)) - 0.004f;
                },
                [](float, float v) {
                    return glm::vec4(glm::vec3(0.86f + 0.14f * std::min(v * 4.f, 1.f)), 1.f);
                });
        });
}

std::shared_ptr<Mesh> ConeShapes::topping(const Design& d) const {
    using T = ConeCatalog::Topping;
    // No colours counts as no topping, as the colour picks below divide by the size of the list.
    if (d.topping == T::None || d.toppingColors.empty())
        return nullptr;
    return MeshBank::get(
        key("topping", d) + std::to_string(int(d.topping)) + std::to_string(int(d.coat)) +
            colorsKey(d.toppingColors) + d.name,
        [&] {
            // One generator feeds the whole mesh in order, so an extra draw anywhere changes the
            // pieces after it. The name is in the key because it is the seed.
            ShapeRandom rnd(nameSeed(d.name));
            MeshBuilder mb;
            const bool dipped = d.coat == ConeCatalog::Coat::Dip || d.coat == ConeCatalog::Coat::Drip;
            const float top = _frame.bodyTop(), base = baseY(d);
            // On a dip the pieces start 0.06 above its edge, just past the 0.05 over which the
            // coat is rolled thin, so they rest on its full thickness.
            float lo = dipped ? dipBottom(d) + 0.06f : base + 0.45f;
            float hi = top - 0.03f;
            if (d.topping == T::Sprinkles && !dipped)
                lo = top - 0.32f; // sprinkles of sugar round the top of a plain cone
            const float lift = dipped ? kDipThickness : 0.f;
            const auto pick = [&] {
                // The modulo keeps the index inside the list even if a draw came out as exactly 1.
                return rgb(d.toppingColors[size_t(rnd.next() * float(d.toppingColors.size())) %
                                           d.toppingColors.size()]);
            };
            // A point on the surface and the outward normal there.
            const auto at = [&](float a, float y, float out, Vec3& normal) {
                const float r = radiusAt(d, y) + lift + out;
                // The slope is measured across 0.02 of height. A wall that widens upward by 0.5
                // per unit gives a normal tilted down, with y about -0.45, which is how pieces lie
                // flat on the cone.
                const float slope = (radiusAt(d, y + 0.01f) - radiusAt(d, y - 0.01f)) / 0.02f;
                normal = glm::normalize(Vec3(std::cos(a), -slope, std::sin(a)));
                return Vec3(r * std::cos(a), y, r * std::sin(a));
            };
            // Scatter `count` pieces over the band, evenly spread with a jitter of their own.
            const auto scatter = [&](int count, const std::function<void(Vec3, Vec3)>& put) {
                // More pieces make more rows: 90 give 3, 110 give 4. The minimum of 1 covers
                // counts below 6, which would divide by zero further on.
                const int rows = std::max(1, int(std::sqrt(float(count) / 6.f)));
                for (int i = 0; i < count; ++i) {
                    const int row = i % rows;
                    // The jitter stays under half a slot, so pieces keep their order round the
                    // cone, while consecutive ones go to different rows.
                    const float a = kTau * (float(i) / float(count) + rnd.range(-0.4f, 0.4f) / float(count));
                    const float y = lo + (hi - lo) * ((float(row) + rnd.range(0.1f, 0.9f)) / float(rows));
                    Vec3 n;
                    const Vec3 p = at(a, y, 0.f, n);
                    put(p, n);
                }
            };
            switch (d.topping) {
            case T::Sprinkles: {
                const auto piece = ShapeMeshes::capsule(0.02f, 0.085f, 6, 2);
                scatter(dipped ? 90 : 70, [&](Vec3 p, Vec3 n) {
                    // A level direction along the surface. The normal from at() always has a
                    // sideways part, so this cross product is never zero.
                    const Vec3 side = glm::normalize(glm::cross(n, Vec3(0.f, 1.f, 0.f)));
                    // Half a turn covers every direction, as a sprinkle looks the same from both
                    // ends. Turning about the normal keeps it lying on the surface.
                    const float turn = rnd.range(0.f, 180.f);
                    const Vec3 dir = engine::vec::rotate(engine::vec::angleAxis(turn, n), side);
                    mb.add(*piece,
                           MeshBuilder::place(p + n * 0.012f, engine::vec::fromTo(Vec3(0.f, 1.f, 0.f), dir)),
                           pick());
                });
                break;
            }
            case T::Sugar: {
                const auto grain = ShapeMeshes::roundedBox(Vec3(1.f), 0.3f, 1);
                scatter(110, [&](Vec3 p, Vec3 n) {
                    // The spin below needs only 90 degrees, because a cube repeats itself after a
                    // quarter turn.
                    const float s = rnd.range(0.022f, 0.036f);
                    mb.add(*grain,
                           MeshBuilder::place(p + n * 0.01f, facing(n, rnd.range(0.f, 90.f)), Vec3(s)),
                           pick());
                });
                break;
            }
            case T::Nuts:
            case T::Crumbs: {
                const auto chunk = ShapeMeshes::roundedBox(Vec3(1.f), 0.22f, 1);
                scatter(d.topping == T::Nuts ? 46 : 52, [&](Vec3 p, Vec3 n) {
                    const Vec3 s(rnd.range(0.06f, 0.1f), rnd.range(0.045f, 0.07f), rnd.range(0.05f, 0.09f));
                    mb.add(*chunk, MeshBuilder::place(p + n * 0.015f, facing(n, rnd.range(0.f, 180.f)), s),
                           pick());
                });
                break;
            }
            case T::Chips: {
                const auto chip = MeshShapes::sphere(1.f, 10, 5);
                scatter(40, [&](Vec3 p, Vec3 n) {
                    const float s = rnd.range(0.04f, 0.055f);
                    // Centred on the surface and flattened along the normal, so each chip shows as
                    // a low dome.
                    mb.add(*chip, MeshBuilder::place(p, facing(n, 0.f), Vec3(s, s, s * 0.55f)), pick());
                });
                break;
            }
            case T::Drizzle: {
                // A zigzag of white chocolate round the dip and over its edge.
                std::vector<Vec3> path;
                const float yTop = top - 0.12f, yLow = dipBottom(d) - 0.3f;
                for (int i = 0; i <= 420; ++i) {
                    const float a = kTau * float(i) / 420.f * 1.f;
                    // Nine zigzags, a whole number, so the last point of the path meets the first.
                    const float wave = 0.5f + 0.5f * std::sin(a * 9.f);
                    const float y = yLow + (yTop - yLow) * wave;
                    Vec3 n;
                    // at() already adds the dip's thickness. Below the edge it is taken off again,
                    // so the line steps down from the coat to the bare body. This counts on a
                    // dipped cone; on a bare one there is no lift to cancel.
                    path.push_back(at(a, y, y > dipBottom(d) ? 0.012f : -kDipThickness + 0.012f, n));
                }
                mb.add(*ShapeMeshes::tube(path, {0.024f}, 6, pick()));
                break;
            }
            case T::Flakes:
            case T::Glitter: {
                const bool flakes = d.topping == T::Flakes;
                // Lowers the start for these two, even on a dip, so they cover nearly the whole
                // cone.
                lo = base + 0.35f;
                // Three cuts of the piece, each scattered in full: 78 flakes or 180 bits of
                // glitter altogether.
                for (int k = 0; k < 3; ++k) {
                    std::vector<Vec2> outline;
                    const int corners = flakes ? 6 : 4;
                    for (int c = 0; c < corners; ++c) {
                        const float a = kTau * float(c) / float(corners);
                        // Flakes get ragged corners; glitter alternates long and short ones, which
                        // makes a lozenge.
                        const float r = flakes ? rnd.range(0.6f, 1.f) : (c % 2 == 0 ? 1.f : 0.45f);
                        outline.emplace_back(r * std::cos(a), r * std::sin(a));
                    }
                    const auto flake = ShapeMeshes::prism(outline, 0.05f);
                    scatter(flakes ? 26 : 60, [&](Vec3 p, Vec3 n) {
                        const float s = flakes ? rnd.range(0.09f, 0.15f) : rnd.range(0.03f, 0.05f);
                        mb.add(*flake,
                               MeshBuilder::place(p + n * 0.006f, facing(n, rnd.range(0.f, 360.f)),
                                                  Vec3(s, s, 0.1f)),
                               pick());
                    });
                }
                break;
            }
            case T::Gems: {
                const auto gem = MeshShapes::sphere(1.f, 4, 2);
                const auto setting = ShapeMeshes::torus(1.f, 0.22f, 16, 6);
                const int count = 12;
                for (int i = 0; i < count; ++i) {
                    const float a = kTau * float(i) / float(count);
                    Vec3 n;
                    const Vec3 p = at(a, top - 0.42f, 0.f, n);
                    // Colours go in turn, not by chance, so 12 gems in four colours show each of
                    // them three times.
                    const glm::vec4 c = rgb(d.toppingColors[size_t(i) % d.toppingColors.size()]);
                    mb.add(*gem,
                           MeshBuilder::place(p + n * 0.03f, facing(n, 45.f), Vec3(0.085f, 0.085f, 0.06f)),
                           c);
                    mb.add(*setting,
                           MeshBuilder::place(p + n * 0.01f, engine::vec::fromTo(Vec3(0.f, 1.f, 0.f), n),
                                              Vec3(0.09f)),
                           glm::vec4(1.f, 0.86f, 0.45f, 1.f));
                }
                break;
            }
            case T::Pearls: {
                const auto pearl = MeshShapes::sphere(1.f, 10, 6);
                for (float y : {top - 0.06f, top - 0.62f}) {
                    const float r = radiusAt(d, y);
                    // Pearls are 0.1 across and get at least 0.105 each, so they nearly touch. A
                    // radius of 1 gives 59.
                    const int count = int(kTau * r / 0.105f);
                    for (int i = 0; i < count; ++i) {
                        // Only the lower ring passes the height test, and it is shifted by half a
                        // pearl.
                        const float a = kTau * (float(i) + (y < top - 0.3f ? 0.5f : 0.f)) / float(count);
                        Vec3 n;
                        const Vec3 p = at(a, y, 0.035f, n);
                        mb.add(*pearl, MeshBuilder::place(p, engine::Quat(1.f, 0.f, 0.f, 0.f), Vec3(0.05f)),
                               pick());
                    }
                }
                break;
            }
            case T::Stars:
            case T::Hearts: {
                const bool stars = d.topping == T::Stars;
                const auto shape = ShapeMeshes::prism(
                    stars ? ShapeMeshes::starOutline(5, 1.f, 0.45f) : ShapeMeshes::heartOutline(2.f), 0.35f);
                lo = base + 0.75f;
                const int rows = 3, perRow = 6;
                for (int row = 0; row < rows; ++row) {
                    const float y = lo + (hi - lo - 0.15f) * (float(row) + 0.5f) / float(rows);
                    for (int i = 0; i < perRow; ++i) {
                        // Odd rows shift by half a step, so pieces stand over the gaps of the row
                        // below.
                        const float a = kTau * (float(i) + 0.5f * float(row % 2)) / float(perRow);
                        Vec3 n;
                        const Vec3 p = at(a, y, 0.f, n);
                        // Upright on the cone: the piece's up along the slope.
                        const engine::Quat q = facing(n, 0.f);
                        const Vec3 upNow = engine::vec::rotate(q, Vec3(0.f, 1.f, 0.f));
                        // Straight up with its part along the normal removed. Both directions now
                        // lie in the surface, so the turn between them rights the piece without
                        // lifting it off.
                        const Vec3 slopeUp = glm::normalize(Vec3(0.f, 1.f, 0.f) - n * n.y);
                        const engine::Quat upright = engine::vec::fromTo(upNow, slopeUp) * q;
                        // Pieces grow with the cone's width: stars go from 0.09 in the lowest row
                        // to about 0.118 in the top one.
                        const float s = (stars ? 0.12f : 0.105f) * (0.75f + 0.35f * float(row) / float(rows));
                        mb.add(*shape, MeshBuilder::place(p + n * 0.02f, upright, Vec3(s, s, 0.12f)),
                               rgb(d.toppingColors[size_t(i + row) % d.toppingColors.size()]));
                    }
                }
                break;
            }
            case T::None:
                break;
            }
            return mb.build();
        });
}

} // namespace content
