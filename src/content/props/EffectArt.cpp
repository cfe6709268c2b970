/*
 * Paints six small particle sprites with PixelPainter, each inside a lambda that initialises a
 * function-local static. The first call of a method does the painting and later calls return the
 * same shared sprite, so a change made through one returned pointer is seen by every holder.
 * Shapes are layered back to front, and outlines from ShapeMeshes pass through onScreen first
 * because the painter's y axis points down.
 */
#include "content/props/EffectArt.h"

#include <vector>

#include "content/kit/PixelPainter.h"
#include "content/kit/ShapeMeshes.h"

namespace content {

using engine::Color;
using engine::Vec2;

namespace {

// Moves an outline drawn round the origin to a pixel centre and flips y. With centre (32, 33), an
// outline point (0, 14) lands at (32, 19), so an upward tip stays upward in the picture.
std::vector<Vec2> onScreen(const std::vector<Vec2>& outline, Vec2 centre) {
    std::vector<Vec2> pts;
    for (const Vec2& q : outline)
        pts.emplace_back(centre.x + q.x, centre.y - q.y);
    return pts;
}

} // namespace

std::shared_ptr<engine::Sprite> EffectArt::coin() {
    static const auto sprite = [] {
        PixelPainter p(64, 64);
        p.circle({32.f, 33.f}, 30.f, Color(0.78f, 0.5f, 0.05f, 1.f));
        // The lit disc is 2 pixels smaller than the dark one and shifted up and left, so the dark
        // rim shows mostly at the lower right: 4 pixels at the right edge (62 against 58) and 5 at
        // the bottom (63 against 58).
        p.radialCircle({30.f, 30.f}, 28.f, Color(1.f, 0.93f, 0.5f, 1.f), Color(1.f, 0.74f, 0.15f, 1.f));
        p.circle({32.f, 32.f}, 20.f, Color(0.95f, 0.66f, 0.1f, 1.f));
        p.polygon(onScreen(ShapeMeshes::starOutline(5, 14.f, 6.5f), {32.f, 33.f}),
                  Color(1.f, 0.9f, 0.45f, 1.f));
        p.ellipse({22.f, 16.f}, {9.f, 4.f}, -30.f, Color(1.f, 1.f, 1.f, 0.6f));
        return p.sprite();
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> EffectArt::star() {
    static const auto sprite = [] {
        PixelPainter p(64, 64);
        p.polygon(onScreen(ShapeMeshes::starOutline(5, 30.f, 13.f), {32.f, 34.f}),
                  Color(0.95f, 0.95f, 0.95f, 1.f));
        // The pure white star is smaller and sits above the grey one, leaving a shaded edge that
        // stays darker under any tint.
        p.polygon(onScreen(ShapeMeshes::starOutline(5, 22.f, 10.f), {31.f, 32.f}), Color::white());
        return p.sprite();
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> EffectArt::heart() {
    static const auto sprite = [] {
        PixelPainter p(64, 64);
        p.polygon(onScreen(ShapeMeshes::heartOutline(58.f, 40), {32.f, 32.f}),
                  Color(0.93f, 0.93f, 0.93f, 1.f));
        p.ellipse({20.f, 20.f}, {7.f, 4.f}, -35.f, Color::white());
        return p.sprite();
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> EffectArt::sparkle() {
    static const auto sprite = [] {
        PixelPainter p(64, 64);
        p.radialCircle({32.f, 32.f}, 30.f, Color(1.f, 1.f, 1.f, 0.45f), Color(1.f, 1.f, 1.f, 0.f));
        p.polygon({{32.f, 2.f},
                   {37.f, 27.f},
                   {62.f, 32.f},
                   {37.f, 37.f},
                   {32.f, 62.f},
                   {27.f, 37.f},
                   {2.f, 32.f},
                   {27.f, 27.f}},
                  Color::white());
        return p.sprite();
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> EffectArt::confetti() {
    static const auto sprite = [] {
        PixelPainter p(32, 48);
        p.roundedRect({3.f, 3.f}, {29.f, 45.f}, 5.f, Color::white());
        return p.sprite();
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> EffectArt::note() {
    static const auto sprite = [] {
        PixelPainter p(96, 52);
        // The bill carries its own greens, so white start colours are needed to show them
        // unchanged.
        p.roundedRect({2.f, 2.f}, {94.f, 50.f}, 6.f, Color(0.36f, 0.72f, 0.42f, 1.f));
        p.roundedRect({8.f, 8.f}, {88.f, 44.f}, 4.f, Color(0.55f, 0.86f, 0.58f, 1.f));
        p.circle({48.f, 26.f}, 12.f, Color(0.36f, 0.72f, 0.42f, 1.f));
        p.circle({48.f, 26.f}, 8.f, Color(0.8f, 0.97f, 0.8f, 1.f));
        return p.sprite();
    }();
    return sprite;
}

} // namespace content
