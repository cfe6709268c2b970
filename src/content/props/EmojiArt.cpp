/*
 * Composes each emoji from small painting helpers placed relative to the picture's centre C, which
 * is 64 for a 128-pixel picture. A face recipe calls face() first and then eyes, mouth and extras,
 * since later shapes cover earlier ones. draw() runs a recipe on a fresh painter and turns the
 * result into a sprite. The two public methods build their lists on the first call and then hand
 * out references to the same static vectors, so the sprites are shared by all callers.
 */
#include "content/props/EmojiArt.h"

#include <cmath>
#include <functional>

#include "content/kit/PixelPainter.h"
#include "content/kit/ShapeMeshes.h"

namespace content {

using engine::Color;
using engine::Vec2;

namespace {

const Color kInk(0.36f, 0.2f, 0.1f, 1.f);
const Color kMouth(0.62f, 0.16f, 0.16f, 1.f);
const Color kTongue(1.f, 0.45f, 0.52f, 1.f);
const Color kHeart(0.95f, 0.2f, 0.33f, 1.f);
const Color kBlush(1.f, 0.45f, 0.5f, 0.55f);
constexpr float C = EmojiArt::size * 0.5f;

/// The round face: a warm yellow ball, lighter above, with a soft outline.
void face(PixelPainter& p) {
    // The translucent disc lies 2 pixels lower than the face, so only a thin crescent shows
    // beneath it. Its bottom is at 64 + 2 + 58 = 124, which still fits the 128-pixel picture.
    p.circle({C, C + 2.f}, 58.f, Color(0.8f, 0.45f, 0.08f, 0.35f));
    p.circle({C, C}, 58.f, Color(0.86f, 0.5f, 0.08f, 1.f));
    p.radialCircle({C - 8.f, C - 12.f}, 54.f, Color(1.f, 0.9f, 0.42f, 1.f), Color(1.f, 0.72f, 0.16f, 1.f));
    p.ellipse({C - 20.f, C - 34.f}, {16.f, 8.f}, -25.f, Color(1.f, 1.f, 1.f, 0.45f));
}

void ovalEyes(PixelPainter& p) {
    for (float side : {-1.f, 1.f}) {
        p.ellipse({C + side * 20.f, C - 10.f}, {7.5f, 11.f}, 0.f, kInk);
        // The glint is shifted left in both eyes instead of being mirrored by `side`, so the light
        // seems to come from one direction.
        p.circle({C + side * 20.f - 2.f, C - 14.f}, 2.8f, Color::white());
    }
}

void happyEyes(PixelPainter& p) {
    for (float side : {-1.f, 1.f})
        p.arc({C + side * 20.f, C - 6.f}, 10.f, 5.f, 200.f, 340.f, kInk);
}

void smile(PixelPainter& p) {
    p.arc({C, C + 4.f}, 26.f, 6.f, 25.f, 155.f, kInk);
}

// Traces the lower half of an ellipse from right to left: the first point is (92, 74), the middle
// one (64, 98) and the last (36, 74). The polygon's closing edge makes the flat upper lip.
void openMouth(PixelPainter& p, bool tongue) {
    std::vector<Vec2> mouth;
    for (int i = 0; i <= 24; ++i) {
        const float a = 3.14159265f * float(i) / 24.f;
        mouth.emplace_back(C + 28.f * std::cos(a), C + 10.f + 24.f * std::sin(a));
    }
    p.polygon(mouth, kMouth);
    if (tongue)
        p.ellipse({C, C + 27.f}, {14.f, 7.f}, 0.f, kTongue);
    // The teeth come last and stay inside the mouth: at their lower edge, C + 17, the mouth is
    // still about 26.8 pixels wide on each side of the centre, against 22 for the teeth.
    p.roundedRect({C - 22.f, C + 10.f}, {C + 22.f, C + 17.f}, 3.f, Color::white());
}

void blush(PixelPainter& p) {
    for (float side : {-1.f, 1.f})
        p.ellipse({C + side * 36.f, C + 10.f}, {10.f, 6.f}, 0.f, kBlush);
}

/// A heart polygon at a centre, `size` across.
void heart(PixelPainter& p, Vec2 centre, float size, Color color) {
    std::vector<Vec2> pts;
    for (const Vec2& q : ShapeMeshes::heartOutline(size, 40))
        pts.emplace_back(centre.x + q.x, centre.y - q.y);
    p.polygon(pts, color);
}

void star(PixelPainter& p, Vec2 centre, float outer, Color color) {
    std::vector<Vec2> pts;
    for (const Vec2& q : ShapeMeshes::starOutline(5, outer, outer * 0.48f))
        pts.emplace_back(centre.x + q.x, centre.y - q.y);
    p.polygon(pts, color);
}

// Runs `paint` once, before returning, so the recipe may safely draw on the local painter.
// Smoothing is set on the finished sprite's texture, so every emoji gets it without the recipes
// having to ask.
std::shared_ptr<engine::Sprite> draw(const std::function<void(PixelPainter&)>& paint) {
    PixelPainter p(EmojiArt::size, EmojiArt::size);
    paint(p);
    auto sprite = p.sprite();
    sprite->texture->smooth = true;
    return sprite;
}

} // namespace

const std::vector<std::shared_ptr<engine::Sprite>>& EmojiArt::pleased() {
    static const std::vector<std::shared_ptr<engine::Sprite>> faces = {
        draw([](PixelPainter& p) {
            face(p);
            ovalEyes(p);
            smile(p);
        }),
        draw([](PixelPainter& p) {
            face(p);
            happyEyes(p);
            openMouth(p, true);
        }),
        draw([](PixelPainter& p) {
            face(p);
            // A wink needs two different eyes, so the pieces of ovalEyes() and happyEyes() are
            // repeated here for one side each. A change to the eye shapes in those helpers has to
            // be made here too.
            p.ellipse({C - 20.f, C - 10.f}, {7.5f, 11.f}, 0.f, kInk);
            p.circle({C - 22.f, C - 14.f}, 2.8f, Color::white());
            p.arc({C + 20.f, C - 6.f}, 10.f, 5.f, 200.f, 340.f, kInk);
            smile(p);
            blush(p);
        }),
        draw([](PixelPainter& p) {
            face(p);
            happyEyes(p);
            smile(p);
            // The tongue follows the smile because it must cover the mouth line, which passes near
            // C + 28 at this x.
            p.ellipse({C + 10.f, C + 31.f}, {9.f, 11.f}, -15.f, kTongue);
        }),
        draw([](PixelPainter& p) {
            face(p);
            happyEyes(p);
            smile(p);
            blush(p);
        }),
    };
    return faces;
}

const std::vector<std::shared_ptr<engine::Sprite>>& EmojiArt::delighted() {
    static const std::vector<std::shared_ptr<engine::Sprite>> faces = {
        draw([](PixelPainter& p) {
            face(p);
            heart(p, {C - 21.f, C - 10.f}, 26.f, kHeart);
            heart(p, {C + 21.f, C - 10.f}, 26.f, kHeart);
            openMouth(p, false);
        }),
        draw([](PixelPainter& p) {
            face(p);
            star(p, {C - 21.f, C - 10.f}, 15.f, Color(1.f, 0.55f, 0.1f, 1.f));
            star(p, {C + 21.f, C - 10.f}, 15.f, Color(1.f, 0.55f, 0.1f, 1.f));
            openMouth(p, true);
        }),
        draw([](PixelPainter& p) {
            face(p);
            happyEyes(p);
            // A kiss: pursed lips and a heart flying off.
            p.arc({C - 2.f, C + 18.f}, 7.f, 5.f, -80.f, 80.f, kInk);
            // Both arcs bulge to the right and stand 13 pixels apart with a radius of 7, so their
            // ends meet and the lips read like a figure 3.
            p.arc({C - 2.f, C + 31.f}, 7.f, 5.f, -80.f, 80.f, kInk);
            heart(p, {C + 34.f, C + 24.f}, 24.f, kHeart);
            blush(p);
        }),
        draw([](PixelPainter& p) {
            // This picture has no face under it. The darker heart is 8 pixels wider and 2 lower
            // than the red one, which leaves a rim of about 4 pixels at each side.
            heart(p, {C, C + 2.f}, 118.f, Color(0.72f, 0.08f, 0.2f, 1.f));
            heart(p, {C, C}, 110.f, kHeart);
            p.ellipse({C - 24.f, C - 22.f}, {14.f, 8.f}, -35.f, Color(1.f, 1.f, 1.f, 0.6f));
        }),
        draw([](PixelPainter& p) {
            face(p);
            happyEyes(p);
            openMouth(p, true);
            // Tears of joy.
            for (float side : {-1.f, 1.f})
                p.ellipse({C + side * 40.f, C + 2.f}, {7.f, 12.f}, side * 20.f,
                          Color(0.45f, 0.75f, 1.f, 1.f));
        }),
    };
    return faces;
}

} // namespace content
