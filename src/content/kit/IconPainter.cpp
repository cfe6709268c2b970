/*
 * Draws the screens' pictures from shapes on a 100-unit grid and keeps the finished sprites.
 * icon() looks in a map and on a miss has paint() scale a raster to the pixel size, run that
 * icon's painter and return the image, which spriteOf() wraps. The painters layer their fills from
 * back to front, so statement order decides what covers what; y grows downwards. shadow() and
 * gradient() keep maps of their own in the same way. The maps last until the program ends and have
 * no lock, so calls must not overlap between threads.
 */
#include "content/kit/IconPainter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "content/kit/Raster.h"
#include "engine/Texture.h"

namespace content {

using engine::Color;
using engine::Vec2;
using R = Raster;
using Icon = IconPainter::Icon;

namespace {

constexpr float kPi = 3.14159265358979f;
// Icons are designed on a 100 x 100 grid.
constexpr float kGrid = 100.f;

// This and the drop are translucent, so the button beneath tints them.
const Color kGlyphOutline{0.3f, 0.13f, 0.08f, 0.7f};
const Color kDrop{0.25f, 0.1f, 0.05f, 0.28f};

/// A white glyph with a dark rim and a soft drop, the look of every tool icon on a coloured button.
void glyph(Raster& r, const R::Shape& s) {
    // The drop grows by the same 5 units as the rim, so it follows the rimmed silhouette and shows
    // 4 units below it. Drop, rim and face must keep this order, since each later fill covers the
    // middle of the earlier one.
    r.fill(s, kDrop, 5.f, 4.f, {0.f, 4.f});
    r.fill(s, kGlyphOutline, 5.f);
    r.fill(s, R::Paint(Color::white(), Color(1.f, 0.93f, 0.87f), {0.f, 20.f}, {0.f, 85.f}));
}

/// A coloured shape with an outline in a darker tone and a soft drop.
void solid(Raster& r, const R::Shape& s, const R::Paint& paint, Color rim, float rimWidth = 4.f) {
    // The drop widens with rimWidth to match the rim. A shape ending at y = 90 with the default
    // rim has its drop reach 90 + 4 + 4 = 98 before blurring, so shapes must leave that room
    // inside the grid.
    r.fill(s, kDrop, rimWidth, 4.f, {0.f, 4.f});
    r.fill(s, rim, rimWidth);
    r.fill(s, paint);
}

// Callers pass roughly the shape's own top and bottom as y0 and y1, so the blend runs its full
// range on the shape instead of showing a slice of it.
R::Paint vertical(Color top, Color bottom, float y0 = 0.f, float y1 = kGrid) {
    return R::Paint(top, bottom, {0.f, y0}, {0.f, y1});
}

R::Shape starShape(Vec2 c, float outer, float inner) {
    // A star with softly rounded tips: a smaller star grown by the rounding.
    const float round = outer * 0.1f;
    // For outer = 43 the rounding is 4.3: the star is built with tips at 38.7 and grown back to
    // 43. The inner radius gives up half as much, so 20 becomes 17.85.
    return R::rounded(R::star(c, outer - round, inner - round * 0.5f), round);
}

void paintCoin(Raster& r) {
    const Vec2 c(50.f, 50.f);
    solid(r, R::circle(c, 40.f), vertical({1.f, 0.9f, 0.4f}, {0.97f, 0.6f, 0.12f}, 8.f, 92.f),
          {0.62f, 0.33f, 0.04f, 1.f});
    r.fill(R::arc(c, 30.5f, 2.8f, 0.f, 2.f * kPi), Color(0.84f, 0.5f, 0.08f, 0.85f));
    // The same star twice, the dark one 2 units lower, leaves a shaded edge under the bright one.
    r.fill(starShape({50.f, 52.f}, 19.f, 8.5f), Color(0.85f, 0.5f, 0.07f, 1.f));
    r.fill(starShape({50.f, 50.f}, 19.f, 8.5f),
           vertical({1.f, 0.95f, 0.6f}, {1.f, 0.78f, 0.25f}, 30.f, 70.f));
    // With y pointing down, angles run clockwise from the right, so 1.12 to 1.42 pi is the upper
    // left of the coin.
    r.fill(R::arc(c, 34.f, 3.f, 1.12f * kPi, 1.42f * kPi), Color(1.f, 1.f, 1.f, 0.85f));
}

void paintGem(Raster& r) {
    const std::vector<Vec2> outline{{27.f, 24.f}, {73.f, 24.f}, {92.f, 43.f}, {50.f, 90.f}, {8.f, 43.f}};
    solid(r, R::polygon(outline), vertical({0.62f, 0.93f, 1.f}, {0.3f, 0.45f, 0.95f}, 24.f, 90.f),
          {0.12f, 0.17f, 0.5f, 1.f});
    // Facets: the crown band lighter, the pavilion's sides in two tones.
    r.fill(R::polygon({{27.f, 24.f}, {73.f, 24.f}, {92.f, 43.f}, {8.f, 43.f}}),
           Color(0.78f, 0.97f, 1.f, 0.9f));
    // The side facets stop at x = 35 and x = 65 and meet in the bottom tip (50, 90), which leaves
    // the base gradient showing between them.
    r.fill(R::polygon({{8.f, 43.f}, {35.f, 43.f}, {50.f, 90.f}}), Color(0.36f, 0.62f, 1.f, 0.85f));
    r.fill(R::polygon({{65.f, 43.f}, {92.f, 43.f}, {50.f, 90.f}}), Color(0.22f, 0.36f, 0.86f, 0.85f));
    r.fill(R::polygon({{35.f, 43.f}, {50.f, 24.f}, {65.f, 43.f}}), Color(0.92f, 1.f, 1.f, 0.85f));
    r.fill(R::capsule({30.f, 30.f}, {40.f, 30.f}, 2.5f), Color(1.f, 1.f, 1.f, 0.9f));
}

void paintStar(Raster& r, bool lit) {
    const R::Shape s = starShape({50.f, 53.f}, 43.f, 20.f);
    // The slot skips solid(): two translucent stars, the smaller one 2 units lower, darken what
    // lies behind them, with no rim or drop.
    if (!lit) {
        r.fill(s, Color(0.45f, 0.2f, 0.12f, 0.35f));
        r.fill(starShape({50.f, 55.f}, 35.f, 16.f), Color(0.3f, 0.12f, 0.06f, 0.25f));
        return;
    }
    solid(r, s, vertical({1.f, 0.93f, 0.42f}, {1.f, 0.62f, 0.1f}, 8.f, 92.f), {0.74f, 0.38f, 0.04f, 1.f});
    r.fill(starShape({47.f, 49.f}, 24.f, 11.f), Color(1.f, 1.f, 0.85f, 0.45f));
}

void paintGallery(Raster& r) {
    const R::Shape frame =
        R::subtract(R::box({12.f, 20.f}, {88.f, 80.f}, 9.f), R::box({22.f, 30.f}, {78.f, 70.f}, 3.f));
    // The hills stand on y = 70, the lower edge of the frame's opening, so they join the frame.
    // Uniting the parts before glyph() gives one rim round the whole; separate glyphs would draw
    // rims across the joints.
    const R::Shape hills = R::polygon({{22.f, 70.f}, {41.f, 45.f}, {53.f, 59.f}, {62.f, 50.f}, {78.f, 70.f}});
    glyph(r, R::unite(R::unite(frame, hills), R::circle({64.f, 40.f}, 6.f)));
}

void paintShop(Raster& r) {
    R::Shape awning = R::box({12.f, 16.f}, {88.f, 36.f}, 5.f);
    // Five scallops share the awning's width: 76 / 5 = 15.2 apart with radius 7.6, so the centres
    // run from 19.6 to 80.4 and the outer edges land on 12 and 88.
    for (int k = 0; k < 5; ++k)
        awning = R::unite(awning, R::circle({19.6f + 15.2f * float(k), 36.f}, 7.6f));
    // The doorway is cut down to 90, past the wall's end at 86, so it is open at the bottom and
    // its lower rounded corners fall outside.
    const R::Shape body =
        R::subtract(R::box({18.f, 40.f}, {82.f, 86.f}, 5.f), R::box({42.f, 58.f}, {58.f, 90.f}, 3.f));
    // The stripes must come after this, or the white face would hide them. Clipping them to the
    // awning gives them its scalloped ends.
    glyph(r, R::unite(awning, body));
    // The awning's stripes.
    for (int k = 0; k < 5; k += 2)
        r.fill(R::intersect(R::box({12.f + 15.2f * float(k), 10.f}, {27.2f + 15.2f * float(k), 50.f}, 0.f),
                            awning),
               Color(0.96f, 0.42f, 0.52f, 1.f));
}

void paintCone(Raster& r) {
    const R::Shape cone = R::rounded(R::polygon({{30.f, 48.f}, {70.f, 48.f}, {50.f, 86.f}}), 3.f);
    solid(r, cone, vertical({0.96f, 0.74f, 0.42f}, {0.82f, 0.52f, 0.24f}, 48.f, 86.f),
          {0.48f, 0.26f, 0.1f, 1.f});
    for (int k = 0; k < 4; ++k) {
        const float t = float(k) * 11.f;
        r.fill(R::intersect(R::capsule({24.f + t, 46.f}, {48.f + t, 96.f}, 1.4f), cone),
               Color(0.6f, 0.34f, 0.14f, 0.7f));
        r.fill(R::intersect(R::capsule({76.f - t, 46.f}, {52.f - t, 96.f}, 1.4f), cone),
               Color(0.6f, 0.34f, 0.14f, 0.7f));
    }
    // Painted after the cone so that it hides the cone's top edge: the cone starts at y = 48 and
    // the scoop's skirt reaches down to 52.
    const R::Shape scoop = R::unite(R::circle({50.f, 36.f}, 23.f), R::box({24.f, 38.f}, {76.f, 52.f}, 7.f));
    solid(r, scoop, vertical({1.f, 0.78f, 0.85f}, {0.95f, 0.48f, 0.6f}, 12.f, 52.f),
          {0.62f, 0.2f, 0.3f, 1.f});
    r.fill(R::capsule({38.f, 24.f}, {44.f, 20.f}, 3.f), Color(1.f, 1.f, 1.f, 0.8f));
    solid(r, R::circle({52.f, 12.f}, 7.f), vertical({1.f, 0.35f, 0.35f}, {0.8f, 0.1f, 0.18f}, 5.f, 19.f),
          {0.45f, 0.05f, 0.1f, 1.f}, 3.f);
}

R::Shape phone() {
    return R::subtract(R::box({35.f, 16.f}, {65.f, 84.f}, 8.f), R::box({41.f, 25.f}, {59.f, 69.f}, 2.f));
}

void paintHaptics(Raster& r, bool on) {
    R::Shape s = R::unite(phone(), R::circle({50.f, 76.f}, 3.f));
    if (on) {
        for (float radius : {26.f, 37.f}) {
            s = R::unite(s, R::arc({50.f, 50.f}, radius, 3.4f, -0.2f * kPi, 0.2f * kPi));
            // The left wave is the right one turned by pi: -0.2 to 0.2 pi becomes 0.8 to 1.2 pi.
            s = R::unite(s, R::arc({50.f, 50.f}, radius, 3.4f, 0.8f * kPi, 1.2f * kPi));
        }
        glyph(r, s);
        return;
    }
    const R::Shape slash = R::capsule({18.f, 18.f}, {82.f, 82.f}, 5.f);
    // A band of radius 11 is cut out before the slash of radius 5 goes in, leaving 6 units clear
    // on either side. Without the cut the white slash would merge into the white phone.
    glyph(r, R::unite(R::subtract(s, R::capsule({18.f, 18.f}, {82.f, 82.f}, 11.f)), slash));
}

R::Shape speaker() {
    return R::rounded(
        R::polygon({{18.f, 39.f}, {33.f, 39.f}, {50.f, 22.f}, {50.f, 78.f}, {33.f, 61.f}, {18.f, 61.f}}),
        3.f);
}

void paintSound(Raster& r, bool on) {
    R::Shape s = speaker();
    if (on) {
        // Both arcs are centred on (50, 50), the middle of the speaker's mouth, so the waves
        // spread from there.
        s = R::unite(s, R::arc({50.f, 50.f}, 15.f, 4.f, -0.26f * kPi, 0.26f * kPi));
        s = R::unite(s, R::arc({50.f, 50.f}, 29.f, 4.f, -0.28f * kPi, 0.28f * kPi));
    } else {
        // The two strokes cross at (73, 50), level with the speaker's middle.
        s = R::unite(s, R::capsule({62.f, 38.f}, {84.f, 62.f}, 4.5f));
        s = R::unite(s, R::capsule({84.f, 38.f}, {62.f, 62.f}, 4.5f));
    }
    glyph(r, s);
}

void paintRestart(Raster& r) {
    const Vec2 c(50.f, 53.f);
    const float radius = 27.f;
    // The arc starts 0.45 rad past the top and runs clockwise to 0.75 rad short of it, a sweep of
    // 2 pi - 1.2, about 291 degrees. The gap makes room for the arrowhead.
    const float a0 = -0.5f * kPi + 0.45f, a1 = 1.5f * kPi - 0.75f;
    R::Shape s = R::arc(c, radius, 7.f, a0, a1);
    // The arrowhead at the end of the turn, pointing the way it goes.
    const Vec2 n(std::cos(a1), std::sin(a1));
    // Turning n a quarter gives the tangent towards growing angles. It carries the arrow's tip 15
    // units past the arc's end, about 15 / 27 = 0.56 rad, which is less than the 0.75 rad left
    // before the top.
    const Vec2 t(-n.y, n.x);
    const Vec2 p = c + radius * n;
    s = R::unite(s, R::rounded(R::polygon({p + t * 15.f, p - n * 14.f, p + n * 14.f}), 2.f));
    glyph(r, s);
}

void paintHome(Raster& r) {
    const R::Shape roof = R::rounded(R::polygon({{50.f, 14.f}, {88.f, 50.f}, {12.f, 50.f}}), 3.f);
    // The walls start at y = 44, above the roof's base at 50, so the union has no seam; the door
    // is cut past the floor at 86 to be open below.
    const R::Shape body = R::box({23.f, 44.f}, {77.f, 86.f}, 5.f);
    glyph(r, R::subtract(R::unite(roof, body), R::box({42.f, 60.f}, {58.f, 92.f}, 4.f)));
}

void paintBack(Raster& r) {
    glyph(r, R::rounded(R::polygon({{16.f, 50.f},
                                    {46.f, 22.f},
                                    {46.f, 39.f},
                                    {82.f, 39.f},
                                    {82.f, 61.f},
                                    {46.f, 61.f},
                                    {46.f, 78.f}}),
                        4.f));
}

void paintLock(Raster& r) {
    // The shackle: an arch whose legs run down into the body.
    const R::Shape shackle = R::unite(
        R::arc({50.f, 40.f}, 16.f, 5.5f, kPi, 2.f * kPi),
        R::unite(R::capsule({34.f, 40.f}, {34.f, 54.f}, 5.5f), R::capsule({66.f, 40.f}, {66.f, 54.f}, 5.5f)));
    // Painted before the body, which starts at y = 48 and so covers the ends of the legs and their
    // rims.
    solid(r, shackle, vertical({0.92f, 0.93f, 0.97f}, {0.7f, 0.72f, 0.8f}, 18.f, 54.f),
          {0.3f, 0.3f, 0.38f, 1.f});
    const R::Shape body = R::box({20.f, 48.f}, {80.f, 90.f}, 11.f);
    solid(r, body, vertical({1.f, 0.86f, 0.4f}, {0.93f, 0.58f, 0.14f}, 48.f, 90.f),
          {0.55f, 0.3f, 0.05f, 1.f});
    r.fill(R::box({26.f, 53.f}, {74.f, 60.f}, 3.5f), Color(1.f, 1.f, 1.f, 0.35f));
    // The slot begins at the circle's centre, so the two join into one keyhole.
    r.fill(R::unite(R::circle({50.f, 66.f}, 6.f), R::box({47.f, 66.f}, {53.f, 80.f}, 2.f)),
           Color(0.45f, 0.22f, 0.04f, 1.f));
}

void paintCheck(Raster& r) {
    // Both strokes end in (42, 72), so their round ends fill the corner of the tick.
    const R::Shape s =
        R::unite(R::capsule({22.f, 52.f}, {42.f, 72.f}, 8.f), R::capsule({42.f, 72.f}, {80.f, 28.f}, 8.f));
    solid(r, s, vertical({0.5f, 0.9f, 0.55f}, {0.2f, 0.66f, 0.36f}, 28.f, 80.f), {0.08f, 0.36f, 0.18f, 1.f});
}

void paintHand(Raster& r) {
    const Color skin0(1.f, 0.94f, 0.88f), skin1(0.98f, 0.8f, 0.68f);
    const Color rim(0.36f, 0.16f, 0.1f, 1.f);
    // The palm, the pointing index finger (its tip at (40, 86)), the folded fingers and the thumb.
    R::Shape hand = R::box({28.f, 16.f}, {80.f, 55.f}, 17.f);
    // The fingertip is the capsule's end plus its radius, 77 + 9 = 86; the folded fingers reach at
    // most 58 + 6.5 = 64.5.
    hand = R::unite(hand, R::capsule({40.f, 46.f}, {40.f, 77.f}, 9.f));
    // Each pair is a finger's x and the y of its lower end. The fingers start at y = 47, inside
    // the palm, so no gap opens between them and it.
    const float knuckle[3][2] = {{53.f, 58.f}, {63.f, 57.f}, {72.5f, 54.f}};
    for (const auto& k : knuckle)
        hand = R::unite(hand, R::capsule({k[0], 47.f}, {k[0], k[1]}, 6.5f));
    hand = R::unite(hand, R::capsule({30.f, 31.f}, {18.f, 45.f}, 7.5f));
    solid(r, hand, vertical(skin0, skin1, 16.f, 86.f), rim, 4.f);
    // The creases at x = 58 and 68 fall about midway between the folded fingers at 53, 63 and
    // 72.5.
    for (int k = 0; k < 2; ++k)
        r.fill(R::capsule({58.f + 10.f * float(k), 51.f}, {58.f + 10.f * float(k), 57.f}, 1.1f),
               Color(0.6f, 0.3f, 0.2f, 0.6f));
    r.fill(R::capsule({38.f, 74.f}, {38.f, 78.f}, 3.5f), Color(1.f, 0.84f, 0.84f, 0.9f));
    // The sleeve's cuff over the wrist.
    solid(r, R::box({30.f, 8.f}, {78.f, 20.f}, 5.f),
          vertical({0.45f, 0.72f, 0.98f}, {0.3f, 0.52f, 0.9f}, 8.f, 20.f), {0.1f, 0.22f, 0.5f, 1.f});
}

void paintVideo(Raster& r) {
    const R::Shape body = R::box({12.f, 28.f}, {66.f, 72.f}, 9.f);
    const R::Shape lens =
        R::rounded(R::polygon({{64.f, 44.f}, {86.f, 31.f}, {86.f, 69.f}, {64.f, 56.f}}), 3.f);
    glyph(r, R::unite(body, lens));
    // Filled after the glyph so that the play mark lies on top of the white body.
    r.fill(R::rounded(R::polygon({{32.f, 40.f}, {48.f, 50.f}, {32.f, 60.f}}), 2.f),
           Color(0.66f, 0.46f, 0.94f, 1.f));
}

void paintShare(Raster& r) {
    const Vec2 a(70.f, 26.f), b(30.f, 50.f), c(70.f, 74.f);
    R::Shape s = R::unite(R::capsule(a, b, 4.f), R::capsule(b, c, 4.f));
    for (Vec2 p : {a, b, c})
        s = R::unite(s, R::circle(p, 11.f));
    glyph(r, s);
}

void paintSparkle(Raster& r) {
    // A faint disc with a wide blur makes the glow; the crisp star goes over it, without the rim
    // and drop of the other icons.
    r.fill(R::circle({50.f, 50.f}, 22.f), Color(1.f, 1.f, 1.f, 0.35f), 0.f, 18.f);
    r.fill(R::rounded(R::star({50.f, 50.f}, 44.f, 9.f, 4), 2.f), Color::white());
}

const Color kBoxRim(0.28f, 0.12f, 0.42f, 1.f);
// Shared by the body and the lid, which are separate pictures, so their ribbons match when the two
// are put together.
const Color kRibbon0(1.f, 0.9f, 0.45f), kRibbon1(0.96f, 0.6f, 0.16f);

void paintBoxBody(Raster& r) {
    const R::Shape body = R::box({14.f, 28.f}, {86.f, 86.f}, 7.f);
    solid(r, body, vertical({0.74f, 0.55f, 0.98f}, {0.5f, 0.3f, 0.84f}, 28.f, 86.f), kBoxRim, 4.5f);
    // The dark band and the ribbon are drawn as plain rectangles and clipped to the body, which
    // keeps the band's ends within the rounded corners.
    r.fill(R::intersect(R::box({14.f, 28.f}, {86.f, 38.f}, 0.f), body), Color(0.3f, 0.12f, 0.45f, 0.35f));
    r.fill(R::intersect(R::box({43.f, 20.f}, {57.f, 96.f}, 0.f), body),
           vertical(kRibbon0, kRibbon1, 28.f, 86.f));
    r.fill(R::box({18.f, 42.f}, {26.f, 82.f}, 4.f), Color(1.f, 1.f, 1.f, 0.22f));
}

void paintBoxLid(Raster& r) {
    // The bow: two loops and a knot, above the lid.
    for (float side : {-1.f, 1.f}) {
        // The loops reach down to y = 64 and are painted before the lid, which starts at 60 and
        // hides their feet. The knot comes after both and fills the space between the loops.
        const R::Shape loop = R::subtract(R::circle({50.f + side * 15.f, 50.f}, 14.f),
                                          R::circle({50.f + side * 15.f, 51.f}, 6.f));
        solid(r, loop, vertical(kRibbon0, kRibbon1, 36.f, 64.f), {0.55f, 0.28f, 0.04f, 1.f}, 3.5f);
    }
    const R::Shape lid = R::box({10.f, 60.f}, {90.f, 86.f}, 7.f);
    solid(r, lid, vertical({0.82f, 0.66f, 1.f}, {0.6f, 0.4f, 0.9f}, 60.f, 86.f), kBoxRim, 4.5f);
    // The ribbon spans x = 43 to 57 here and on the body, so it runs on from one to the other when
    // both are shown at one scale and centred.
    r.fill(R::box({43.f, 60.f}, {57.f, 86.f}, 0.f), vertical(kRibbon0, kRibbon1, 60.f, 86.f));
    solid(r, R::circle({50.f, 58.f}, 8.f), vertical(kRibbon0, kRibbon1, 50.f, 66.f),
          {0.55f, 0.28f, 0.04f, 1.f}, 3.5f);
    r.fill(R::box({16.f, 64.f}, {38.f, 70.f}, 3.f), Color(1.f, 1.f, 1.f, 0.3f));
}

void paintRays(Raster& r) {
    const Vec2 c(50.f, 50.f);
    for (int k = 0; k < 12; ++k) {
        // A wedge comes every 30 degrees and is 2 * 0.13 rad wide, about 15 degrees, so light and
        // gap are about equal.
        const float a = float(k) * kPi / 6.f, w = 0.13f;
        const Vec2 d0(std::cos(a - w), std::sin(a - w)), d1(std::cos(a + w), std::sin(a + w));
        r.fill(R::polygon({c, c + 48.f * d0, c + 48.f * d1}), Color(1.f, 0.96f, 0.8f, 0.45f), -2.f, 6.f);
    }
    // The glow goes last, over the hub where the twelve translucent wedges meet.
    r.fill(R::circle(c, 16.f), Color(1.f, 0.98f, 0.9f, 0.7f), 0.f, 22.f);
}

std::map<std::tuple<int, int>, std::shared_ptr<engine::Sprite>>& iconCache() {
    static std::map<std::tuple<int, int>, std::shared_ptr<engine::Sprite>> cache;
    return cache;
}

// The image is taken by value and moved on, so a caller that gives up its own image copies no
// pixels here.
std::shared_ptr<engine::Sprite> spriteOf(engine::RgbaImage image) {
    return std::make_shared<engine::Sprite>(std::make_shared<engine::Texture>(std::move(image)));
}

} // namespace

engine::RgbaImage IconPainter::paint(Icon icon, int px) {
    // Raised to at least 4, so a zero or negative size still gives a picture.
    px = std::max(px, 4);
    // At px = 200 the scale is 2 pixels a unit, so the coin's radius of 40 becomes 80 pixels.
    Raster r(px, px, float(px) / kGrid);
    // There is no default case: a new icon needs a case here as well as its entry in
    // IconPainter::all, or its raster comes back unpainted.
    switch (icon) {
    case Icon::Coin:
        paintCoin(r);
        break;
    case Icon::Gem:
        paintGem(r);
        break;
    case Icon::Star:
        paintStar(r, true);
        break;
    case Icon::StarSlot:
        paintStar(r, false);
        break;
    case Icon::Gallery:
        paintGallery(r);
        break;
    case Icon::Shop:
        paintShop(r);
        break;
    case Icon::Cone:
        paintCone(r);
        break;
    case Icon::HapticsOn:
        paintHaptics(r, true);
        break;
    case Icon::HapticsOff:
        paintHaptics(r, false);
        break;
    case Icon::SoundOn:
        paintSound(r, true);
        break;
    case Icon::SoundOff:
        paintSound(r, false);
        break;
    case Icon::Restart:
        paintRestart(r);
        break;
    case Icon::Home:
        paintHome(r);
        break;
    case Icon::Back:
        paintBack(r);
        break;
    case Icon::Lock:
        paintLock(r);
        break;
    case Icon::Check:
        paintCheck(r);
        break;
    case Icon::Hand:
        paintHand(r);
        break;
    case Icon::Video:
        paintVideo(r);
        break;
    case Icon::Share:
        paintShare(r);
        break;
    case Icon::Sparkle:
        paintSparkle(r);
        break;
    case Icon::BoxBody:
        paintBoxBody(r);
        break;
    case Icon::BoxLid:
        paintBoxLid(r);
        break;
    case Icon::Rays:
        paintRays(r);
        break;
    }
    return r.image();
}

std::shared_ptr<engine::Sprite> IconPainter::icon(Icon icon, int px) {
    auto& cache = iconCache();
    const auto key = std::make_tuple(int(icon), px);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // The right side is evaluated before cache[key] makes the entry, so a painter that throws
    // leaves no empty sprite in the map.
    return cache[key] = spriteOf(paint(icon, px));
}

std::shared_ptr<engine::Sprite> IconPainter::shadow(float width, float height, float radius, float margin,
                                                    float blur, float drop) {
    static std::map<std::tuple<int, int, int, int, int, int>, std::shared_ptr<engine::Sprite>> cache;
    // Sizes are cut to whole units: widths of 200.2 and 200.9 both give 200 and share whichever
    // sprite was painted first.
    const auto key = std::make_tuple(int(width), int(height), int(radius), int(margin), int(blur), int(drop));
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // A quarter of the size: one pixel per four units.
    constexpr float scale = 0.25f;
    // The margin has to hold the blur and the drop, since the raster ends there. A width of 300
    // with a margin of 24 gives 348 units, or 87 pixels at this scale.
    const float w = width + 2.f * margin, h = height + 2.f * margin;
    Raster r(int(std::ceil(w * scale)), int(std::ceil(h * scale)), scale);
    r.fill(R::box({margin, margin}, {margin + width, margin + height}, radius),
           Color(0.32f, 0.12f, 0.06f, 1.f), 0.f, blur, {0.f, drop});
    return cache[key] = spriteOf(r.image());
}

std::shared_ptr<engine::Sprite> IconPainter::gradient(Color top, Color bottom) {
    static std::map<std::tuple<std::string, std::string>, std::shared_ptr<engine::Sprite>> cache;
    const auto key = std::make_tuple(top.toHexKey(), bottom.toHexKey());
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    engine::RgbaImage image(2, 64);
    for (int y = 0; y < 64; ++y) {
        // Dividing by 63, the last row's index, makes row 0 exactly `top` and row 63 exactly
        // `bottom`.
        const Color c = Color::lerp(top, bottom, float(y) / 63.f);
        for (int x = 0; x < 2; ++x) {
            uint8_t* p = image.pixel(x, y);
            // Clamped first because a byte would wrap: 1.2 * 255 = 306 would be stored as 50.
            p[0] = uint8_t(std::lround(std::clamp(c.r, 0.f, 1.f) * 255.f));
            p[1] = uint8_t(std::lround(std::clamp(c.g, 0.f, 1.f) * 255.f));
            p[2] = uint8_t(std::lround(std::clamp(c.b, 0.f, 1.f) * 255.f));
            p[3] = uint8_t(std::lround(std::clamp(c.a, 0.f, 1.f) * 255.f));
        }
    }
    return cache[key] = spriteOf(std::move(image));
}

} // namespace content
