/*
 * Models the decoration pieces in code from lathed, revolved, swept and extruded shapes. Each
 * function hands MeshBank a key and a builder; the builder computes outlines or profiles, turns
 * them into parts and, in all but the rosette, merges the placed parts through a MeshBuilder. A
 * key must therefore belong to one shape only and carry whatever the shape depends on, as the
 * sprinkle seed does. Scattered pieces draw from a seeded ShapeRandom, so adding or moving a draw
 * changes the pieces that come after it.
 */
#include "content/props/DecorationMeshes.h"

#include <algorithm>
#include <cmath>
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

using engine::Mesh;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kTau = glm::two_pi<float>();
const Quat kNoTurn(1.f, 0.f, 0.f, 0.f);

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0xE5193A gives 229/255, 25/255 and
// 58/255, about 0.90, 0.10 and 0.23.
glm::vec4 hexColor(uint32_t rgb) {
    return {float((rgb >> 16) & 255u) / 255.f, float((rgb >> 8) & 255u) / 255.f, float(rgb & 255u) / 255.f,
            1.f};
}

// Callers may pass an axis of whatever length, such as {1, 1, 0}, because it is normalised here; a
// zero axis has no direction and must not be passed.
Quat turn(float degrees, Vec3 axis) {
    return engine::vec::angleAxis(degrees, glm::normalize(axis));
}

/// A helix of `turns` turns round the y axis, for curls and stripes.
std::vector<Vec3> helix(float radius, float height, float turns, int steps) {
    // Holds steps + 1 points, both ends included, and steps must be above zero because t divides
    // by it. With 1.6 turns in 20 steps, neighbouring points lie 28.8 degrees apart.
    std::vector<Vec3> path;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        const float a = kTau * turns * t;
        path.emplace_back(radius * std::cos(a), height * t, radius * std::sin(a));
    }
    return path;
}

} // namespace

std::shared_ptr<Mesh> DecorationMeshes::cherry() {
    return MeshBank::get("deco.cherry", [] {
        MeshBuilder mb;
        const glm::vec4 red = hexColor(0xE5193A), deep = hexColor(0xA80D2A);
        // A round cherry with a dimple where the stem goes in.
        ShapeMeshes::Profile profile;
        // Walks from the bottom pole at -90 degrees to the top at +90. The sine factor in r makes
        // the lower half slightly wider than the upper one.
        for (int i = 0; i <= 14; ++i) {
            const float a = glm::pi<float>() * (float(i) / 14.f - 0.5f);
            const float r = 0.27f * std::cos(a) * (1.f - 0.06f * std::sin(a));
            // Only the last point is lowered, which makes the dimple: it ends at 0.46 while the
            // ring before it stands at about 0.494.
            const float y = 0.25f + 0.25f * std::sin(a) - (i == 14 ? 0.04f : 0.f);
            // At the poles the cosine can round to just below zero, so the radius is held at 0.001
            // or more.
            profile.push_back({std::max(r, 0.001f), y, glm::mix(deep, red, 0.5f + 0.5f * std::sin(a))});
        }
        mb.add(*MeshShapes::lathe(profile, 28));
        std::vector<Vec3> stem;
        for (int i = 0; i <= 10; ++i) {
            const float t = float(i) / 10.f;
            // The square on t lets the stem leave the cherry upright and lean further the higher
            // it gets, ending at x 0.12. It starts at 0.44, under the dimple's 0.46, so its lower
            // end stays hidden.
            stem.emplace_back(0.12f * t * t, 0.44f + 0.42f * t, 0.03f * t);
        }
        mb.add(*ShapeMeshes::tube(stem, {0.022f, 0.016f}, 6, hexColor(0x6B8E23)));
        return mb.build();
    });
}

std::shared_ptr<Mesh> DecorationMeshes::dollop() {
    return MeshBank::get("deco.dollop", [] {
        // The rosette's radius falls from 0.38 at the base to 0.02 at the tip. The max() keeps the
        // base of pow from going negative, which with the exponent 0.75 would give NaN.
        const glm::vec4 cream = hexColor(0xFFF8EC);
        return ShapeMeshes::revolve(
            64, 16, [](float, float v) { return 0.36f * v; },
            [](float y) { return 0.36f * std::pow(std::max(1.f - y / 0.36f, 0.f), 0.75f) + 0.02f; },
            [](float u, float v) {
                // Eight ridges run round the rosette. The 1.2 * v term shifts them by 1.2 / 8 of a
                // turn, 54 degrees, between base and tip, and (1 - v) flattens them out towards
                // the tip.
                return 0.05f * (0.5f + 0.5f * std::cos(kTau * (8.f * u + 1.2f * v))) * (1.f - v);
            },
            [cream](float u, float v) {
                // Repeats the wave of the relief above so that the bright bands lie on the raised
                // ridges; a change to one formula has to be made in the other.
                const float ridge = 0.5f + 0.5f * std::cos(kTau * (8.f * u + 1.2f * v));
                return cream * (0.9f + 0.1f * ridge);
            });
    });
}

std::shared_ptr<Mesh> DecorationMeshes::waferRoll() {
    return MeshBank::get("deco.waferRoll", [] {
        const glm::vec4 light = hexColor(0xF3CD8C), dark = hexColor(0xC98A45);
        MeshBuilder mb;
        const float length = 1.25f, r = 0.085f;
        mb.add(*ShapeMeshes::revolve(
            24, 30, [=](float, float v) { return length * v; }, [=](float) { return r; },
            [](float, float) { return 0.f; },
            [=](float u, float v) {
                // Adding v * 9 winds the stripe nine times along the roll, and fmod keeps the
                // fraction of the current winding. At u 0.6 and v 0.5 the sum is 5.1, the fraction
                // 0.1, and the spot is dark.
                const float stripe = std::fmod(u + v * 9.f, 1.f);
                return stripe < 0.16f ? dark : light;
            }));
        // The rolled end shows its spiral: a darker ring and a hollow.
        mb.add(*ShapeMeshes::torus(r * 0.8f, r * 0.22f, 18, 6, dark), MeshBuilder::place({0.f, length, 0.f}));
        // The hollow is a shallow dish, not a bore: it drops only 0.018, from radius 0.051 to the
        // middle, and darkens on the way to look deeper.
        mb.add(*MeshShapes::lathe(
            {{r * 0.6f, length - 0.002f, dark * 0.7f}, {0.001f, length - 0.02f, dark * 0.5f}}, 18));
        return mb.build();
    });
}

std::shared_ptr<Mesh> DecorationMeshes::waferFan() {
    return MeshBank::get("deco.waferFan", [] {
        const glm::vec4 light = hexColor(0xF6D49A), dark = hexColor(0xD39A55);
        MeshBuilder mb;
        // The fan's point at the origin comes first, followed by 13 points on a 60 degree arc
        // centred on +y.
        std::vector<Vec2> fan{{0.f, 0.f}};
        for (int i = 0; i <= 12; ++i) {
            const float a = glm::radians(60.f + 60.f * float(i) / 12.f);
            fan.emplace_back(0.62f * std::cos(a), 0.62f * std::sin(a));
        }
        // Starts after the first element so that the point keeps its place; the arc then runs from
        // 120 degrees down to 60.
        std::reverse(fan.begin() + 1, fan.end());
        mb.add(*ShapeMeshes::prism(fan, 0.06f, light));
        // The pressed grid on the front.
        const auto bar = MeshShapes::box({0.02f, 0.62f, 0.02f});
        // The right-hand placement acts first: it lifts the bar by half its length so its lower
        // end lies on the fan's point, and the turn then swings it about that point. Turned first,
        // the bars would not meet there. The angles run from -24 to 24 degrees, inside the fan's
        // 30 on either side.
        for (int i = -2; i <= 2; ++i)
            mb.add(*bar,
                   MeshBuilder::place({0.f, 0.f, -0.035f}, turn(float(i) * 12.f, {0.f, 0.f, 1.f}),
                                      Vec3(1.f, 1.f, 1.f)) *
                       MeshBuilder::place({0.f, 0.31f, 0.f}),
                   dark);
        // One arc of radius 1 serves all three grid lines. Scaling x and z by r sets the radius,
        // while y stays at 1 so the lines keep the same thickness in that direction.
        const auto arcBar = ShapeMeshes::torus(1.f, 0.012f, 24, 4, dark, 60.f);
        for (float r : {0.25f, 0.42f, 0.58f})
            mb.add(*arcBar,
                   MeshBuilder::place({0.f, 0.f, -0.035f},
                                      turn(-90.f, {1.f, 0.f, 0.f}) * turn(60.f, {0.f, 1.f, 0.f}),
                                      Vec3(r, 1.f, r)),
                   dark);
        return mb.build();
    });
}

std::shared_ptr<Mesh> DecorationMeshes::chocolateStick() {
    return MeshBank::get("deco.chocolateStick", [] {
        MeshBuilder mb;
        mb.add(*ShapeMeshes::capsule(0.045f, 1.3f, 12, 3, hexColor(0xE2B26C)),
               MeshBuilder::place({0.f, 0.67f, 0.f}));
        // The coat is 0.013 wider in radius than the biscuit, so their sides never coincide. By
        // the lengths given it spans 0.385 to 1.335 against the biscuit's 0.02 to 1.32, covering
        // the top and leaving the lower end bare.
        mb.add(*ShapeMeshes::capsule(0.058f, 0.95f, 12, 3, hexColor(0x4A2616)),
               MeshBuilder::place({0.f, 0.86f, 0.f}));
        return mb.build();
    });
}

std::shared_ptr<Mesh> DecorationMeshes::chocolateCurls() {
    return MeshBank::get("deco.chocolateCurls", [] {
        MeshBuilder mb;
        // The constant seed gives the same heap on every run.
        ShapeRandom rnd(17u);
        const glm::vec4 dark = hexColor(0x4A2616), milk = hexColor(0x7A4A2C);
        for (int i = 0; i < 7; ++i) {
            const float a = kTau * float(i) / 7.f;
            const float r = rnd.range(0.1f, 0.35f);
            // The turning axis is horizontal and at right angles to the curl's own radius, so each
            // curl tips over along that radius. A turn of 60 to 100 degrees leaves it lying nearly
            // flat.
            mb.add(*ShapeMeshes::tube(helix(0.05f, 0.22f, 1.6f, 20), {0.018f}, 6, i % 2 ? dark : milk),
                   MeshBuilder::place({r * std::cos(a), 0.f, r * std::sin(a)},
                                      turn(rnd.range(60.f, 100.f), {std::sin(a), 0.f, -std::cos(a)})));
        }
        return mb.build();
    });
}

std::shared_ptr<Mesh> DecorationMeshes::strawberryHalf() {
    return MeshBank::get("deco.strawberryHalf", [] {
        MeshBuilder mb;
        const glm::vec4 red = hexColor(0xE8283E), inside = hexColor(0xFFB8C0), core = hexColor(0xFFF0F0);
        // The outline of the berry: round shoulders, a soft point at the bottom.
        const auto width = [](float v) {
            // The sine's phase runs from 0.08 to 0.92 of pi, so it stays positive for v from 0 to
            // 1 and pow is well defined. The last factor narrows the bottom: the half width is
            // about 0.049 at v 0 and 0.089 at v 1.
            return 0.27f * std::pow(std::sin(glm::pi<float>() * (0.08f + 0.84f * v)), 0.8f) *
                   (0.55f + 0.45f * v);
        };
        // The skin divides y by this height to get v back, so the curved back and the flat face
        // follow the same width curve. The skin is 0.005 wider, which puts its edge just outside
        // the face.
        const float height = 0.52f;
        // The skin: half a body of revolution behind the cut.
        mb.add(*ShapeMeshes::revolve(
                   24, 16, [=](float, float v) { return height * v; },
                   [=](float y) { return width(y / height) + 0.005f; }, [](float, float) { return 0.f; },
                   [=](float, float v) { return red * (0.8f + 0.2f * v); }, 180.f),
               MeshBuilder::place(Vec3(0.f), turn(180.f, {0.f, 1.f, 0.f})));
        // The cut face: red rim, pale flesh and a white heart.
        std::vector<Vec2> outline;
        // Goes up the right side, then down the left. Both ends have some width, so the two loops
        // each include them without repeating a point: 34 points in all.
        for (int i = 0; i <= 16; ++i) {
            const float v = float(i) / 16.f;
            outline.emplace_back(width(v), height * v);
        }
        for (int i = 16; i >= 0; --i) {
            const float v = float(i) / 16.f;
            outline.emplace_back(-width(v), height * v);
        }
        std::vector<Vec2> flesh, heart;
        for (const Vec2& p : outline) {
            // Each inset is squeezed towards the middle and shifted up to stay within the one
            // around it. With the face reaching from 0 to 0.52, the flesh spans 0.04 to 0.508 and
            // the heart 0.12 to about 0.442.
            flesh.push_back(Vec2(p.x * 0.86f, 0.04f + p.y * 0.9f));
            heart.push_back(Vec2(p.x * 0.35f, 0.12f + p.y * 0.62f));
        }
        std::reverse(outline.begin(), outline.end());
        std::reverse(flesh.begin(), flesh.end());
        std::reverse(heart.begin(), heart.end());
        // Each layer sits further towards -z than the last, by 0.007 and then 0.006. The steps
        // keep the front faces from sharing a plane and flickering; being smaller than the 0.01
        // thickness, they leave no gap between layers.
        mb.add(*ShapeMeshes::prism(outline, 0.01f, red), MeshBuilder::place({0.f, 0.f, -0.005f}));
        mb.add(*ShapeMeshes::prism(flesh, 0.01f, inside), MeshBuilder::place({0.f, 0.f, -0.012f}));
        mb.add(*ShapeMeshes::prism(heart, 0.01f, core), MeshBuilder::place({0.f, 0.f, -0.018f}));
        // Leaves at the top.
        const auto leaf = ShapeMeshes::prism({{0.f, 0.f}, {0.05f, 0.05f}, {0.f, 0.16f}, {-0.05f, 0.05f}},
                                             0.02f, hexColor(0x3FA34D));
        // Each leaf is first tilted about x, then fanned about z to -70, -35, 0, 35 or 70 degrees.
        // Swapping the two turns would tilt all five about one shared axis instead.
        for (int i = 0; i < 5; ++i)
            mb.add(*leaf, MeshBuilder::place({0.f, height - 0.01f, 0.06f},
                                             turn(-70.f + 35.f * float(i), {0.f, 0.f, 1.f}) *
                                                 turn(-40.f, {1.f, 0.f, 0.f})));
        return mb.build();
    });
}

std::shared_ptr<Mesh> DecorationMeshes::mintLeaf() {
    return MeshBank::get("deco.mintLeaf", [] {
        MeshBuilder mb;
        std::vector<Vec2> outline;
        // An almond leaf with a toothed edge, counter-clockwise from the stalk.
        const int steps = 40;
        for (int i = 0; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            // Even steps widen the edge and odd ones narrow it, which makes the teeth; the inner
            // sine fades them out at both ends. At the middle, step 20 gives 0.242 and step 19
            // about 0.197.
            const float w = 0.22f * std::sin(glm::pi<float>() * t) *
                            (1.f + 0.1f * (i % 2 == 0 ? 1.f : -1.f) * std::sin(glm::pi<float>() * t));
            outline.emplace_back(w, 0.62f * t);
        }
        // Steps 0 and 40 are left out because the width is zero there and the right side already
        // holds those points. The width formula must match the one above, or the two edges stop
        // mirroring each other.
        for (int i = steps - 1; i >= 1; --i) {
            const float t = float(i) / float(steps);
            const float w = 0.22f * std::sin(glm::pi<float>() * t) *
                            (1.f + 0.1f * (i % 2 == 0 ? 1.f : -1.f) * std::sin(glm::pi<float>() * t));
            outline.emplace_back(-w, 0.62f * t);
        }
        mb.add(*ShapeMeshes::prism(outline, 0.025f, hexColor(0x47B85F)));
        // The veins are deeper than the 0.025 blade, 0.032 here and 0.03 for the side ones, so
        // they show on its faces instead of vanishing inside.
        mb.add(*MeshShapes::box({0.022f, 0.58f, 0.032f}), MeshBuilder::place({0.f, 0.3f, 0.f}),
               hexColor(0x7FD88E));
        for (int i = 1; i <= 4; ++i)
            for (int side = -1; side <= 1; side += 2)
                mb.add(*MeshShapes::box({0.012f, 0.14f, 0.03f}),
                       MeshBuilder::place({float(side) * 0.05f, 0.1f + 0.11f * float(i), 0.f},
                                          turn(float(side) * -55.f, {0.f, 0.f, 1.f})),
                       hexColor(0x7FD88E));
        return mb.build();
    });
}

std::shared_ptr<Mesh> DecorationMeshes::cookie() {
    return MeshBank::get("deco.cookie", [] {
        MeshBuilder mb;
        ShapeRandom rnd(5u);
        const float r = 0.42f;
        // The profile is turned round y, which gives a cookie lying flat; the 90 degree turn about
        // x stands it up so that its faces look along z.
        mb.add(*ShapeMeshes::latheCrisp({{0.001f, -0.05f, hexColor(0xD9924A)},
                                         {r - 0.03f, -0.05f, hexColor(0xD9924A)},
                                         {r, -0.02f, hexColor(0xC47E3A)},
                                         {r, 0.02f, hexColor(0xC47E3A)},
                                         {r - 0.03f, 0.05f, hexColor(0xE8A65C)},
                                         {0.001f, 0.05f, hexColor(0xE8A65C)}},
                                        36),
               MeshBuilder::place(Vec3(0.f), turn(90.f, {1.f, 0.f, 0.f})));
        const auto chip = ShapeMeshes::roundedBox(Vec3(1.f), 0.3f, 1);
        for (int i = 0; i < 18; ++i) {
            // The square root spreads the chips evenly over the area; a plain random distance
            // would crowd them in the middle. A draw of 0.25 gives half of the 0.34 limit, 0.17.
            const float a = rnd.range(0.f, kTau), d = std::sqrt(rnd.next()) * (r - 0.08f);
            // Even chips go on the -z face and odd ones on the +z face, nine each, centred on the
            // surface so that they are partly sunk.
            const float side = i % 2 == 0 ? -1.f : 1.f;
            mb.add(*chip,
                   MeshBuilder::place({d * std::cos(a), d * std::sin(a), side * 0.05f},
                                      turn(rnd.range(0.f, 90.f), {1.f, 1.f, 0.f}),
                                      Vec3(rnd.range(0.06f, 0.09f), rnd.range(0.05f, 0.08f), 0.05f)),
                   hexColor(0x3B2013));
        }
        return mb.build();
    });
}

std::shared_ptr<Mesh> DecorationMeshes::crumbs() {
    return MeshBank::get("deco.crumbs", [] {
        MeshBuilder mb;
        ShapeRandom rnd(23u);
        const auto chunk = ShapeMeshes::roundedBox(Vec3(1.f), 0.25f, 1);
        for (int i = 0; i < 26; ++i) {
            // Keeps the crumbs in a ring from 0.45 to 0.85, clear of the centre where the cookie
            // stands. The turning axis below has a y of 1, so it can never be zero.
            const float a = rnd.range(0.f, kTau), d = rnd.range(0.45f, 0.85f);
            mb.add(*chunk,
                   MeshBuilder::place(
                       {d * std::cos(a), rnd.range(-0.1f, 0.02f), d * std::sin(a)},
                       turn(rnd.range(0.f, 180.f), {rnd.next(), 1.f, rnd.next()}),
                       Vec3(rnd.range(0.05f, 0.1f), rnd.range(0.04f, 0.07f), rnd.range(0.05f, 0.09f))),
                   i % 3 == 0 ? hexColor(0x3B2013) : hexColor(0xD9924A));
        }
        return mb.build();
    });
}

std::shared_ptr<Mesh> DecorationMeshes::starCandy() {
    return MeshBank::get("deco.starCandy", [] {
        // A puffy star: a flat star with a smaller, raised star on each face.
        MeshBuilder mb;
        mb.add(*ShapeMeshes::prism(ShapeMeshes::starOutline(5, 0.2f, 0.1f), 0.08f));
        // The smaller star shows only because it is thicker: 0.13 against 0.08 brings it 0.025 out
        // of each face.
        mb.add(*ShapeMeshes::prism(ShapeMeshes::starOutline(5, 0.14f, 0.075f), 0.13f), glm::mat4(1.f),
               glm::vec4(1.08f, 1.08f, 1.08f, 1.f));
        return mb.build();
    });
}

std::shared_ptr<Mesh> DecorationMeshes::starPop() {
    return MeshBank::get("deco.starPop", [] {
        MeshBuilder mb;
        mb.add(*ShapeMeshes::capsule(0.025f, 0.75f, 8, 2, hexColor(0xFFFFFF)),
               MeshBuilder::place({0.f, 0.39f, 0.f}));
        mb.add(*ShapeMeshes::prism(ShapeMeshes::starOutline(5, 0.36f, 0.17f), 0.1f, hexColor(0xFFD23F)),
               MeshBuilder::place({0.f, 0.98f, 0.f}));
        mb.add(*ShapeMeshes::prism(ShapeMeshes::starOutline(5, 0.24f, 0.12f), 0.15f, hexColor(0xFFE680)),
               MeshBuilder::place({0.f, 0.98f, 0.f}));
        return mb.build();
    });
}

std::shared_ptr<Mesh> DecorationMeshes::sprinklePatch(uint32_t seed) {
    // The seed is part of the key because it decides the layout; under one shared key all seeds
    // would get the same patch.
    return MeshBank::get("deco.sprinkles" + std::to_string(seed), [seed] {
        MeshBuilder mb;
        ShapeRandom rnd(seed);
        const auto piece = ShapeMeshes::capsule(0.026f, 0.11f, 6, 2);
        for (int i = 0; i < 20; ++i) {
            // Over a sixth of the turn, across the tube's top and upper sides.
            const float a = rnd.range(-0.52f, 0.52f);
            // Offset across a tube of radius 0.3 whose centre line runs at radius 0.7. The angle's
            // 0.52 either way is just under 30 degrees, so six patches go round the turn almost
            // without a gap.
            const float across = rnd.range(-0.26f, 0.26f);
            const float r = 0.7f + across;
            // Height of the tube's surface at this offset, measured from its crest and raised by
            // 0.015. An offset of 0 gives 0.015, and 0.26 gives about -0.135. The max() guards the
            // root should the range ever grow past 0.3.
            const float y = std::sqrt(std::max(0.09f - across * across, 0.f)) - 0.3f + 0.015f;
            // Taking off 0.7 moves the origin from the turn's centre to the tube's crest, so
            // whoever places the patch must put it back out at radius 0.7.
            const Vec3 at(r * std::cos(a) - 0.7f, y, r * std::sin(a));
            mb.add(*piece, MeshBuilder::place(at, turn(90.f, {std::cos(rnd.range(0.f, kTau)), 0.f,
                                                              std::sin(rnd.range(0.f, kTau))})));
        }
        return mb.build();
    });
}

} // namespace content
