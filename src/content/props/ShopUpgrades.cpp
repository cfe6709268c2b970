/*
 * Builds ten shop decorations out of generated meshes and two painted pictures, each under its own
 * root node that starts inactive. build() runs a table of functions; each receives the Kit, with
 * the scene and the counter height, and a root to which it attaches its parts through
 * Kit::piece(). Meshes are requested from MeshBank by a string key, so a key has to contain every
 * value that can change the mesh's shape. Many meshes carry their colours in their vertices and
 * are drawn with a white material, while others are white and take their colour from the material.
 */
#include "content/props/ShopUpgrades.h"

#include <cmath>
#include <functional>
#include <memory>

#include <glm/gtc/constants.hpp>

#include "content/kit/MeshBank.h"
#include "content/kit/MeshBuilder.h"
#include "content/kit/MeshShapes.h"
#include "content/kit/PixelPainter.h"
#include "content/kit/SceneKit.h"
#include "content/kit/ShapeMeshes.h"
#include "content/kit/ShapeRandom.h"
#include "engine/Material.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
using Mat = std::shared_ptr<engine::Material>;

namespace {

constexpr float kTau = glm::two_pi<float>();

// Text that can't be parsed gives white instead of an error, so a mistyped colour shows up as a
// white part.
Color hex(const char* text) {
    return Color::fromHex(text).value_or(Color::white());
}

// The form used for vertex colours; alpha is set to 1 whatever the text says.
glm::vec4 v4(const char* text) {
    const Color c = hex(text);
    return {c.r, c.g, c.b, 1.f};
}

// Pass white for a mesh with coloured vertices, as plants() does, so the material doesn't tint
// them; pass the real colour for a plain mesh, as with the picture frames.
Mat paint(const char* color, float gloss = 0.3f) {
    return SceneKit::material("standard", hex(color), gloss);
}

/// A material that glows: drawn without light in a bright colour.
Mat glow(const char* color) {
    return SceneKit::material("unlit", hex(color));
}

/// A soft round halo to put behind a light, see-through at its rim.
Mat halo(const char* color) {
    // Painted on the first call and then shared by all halos, whatever their colour: the picture
    // is white and the tint comes from the material. A radius of 31 round the centre of a 64 pixel
    // square keeps the fade inside the picture, so the quad's outline doesn't show.
    static const std::shared_ptr<engine::Texture> texture = [] {
        PixelPainter p(64, 64);
        p.radialCircle({32.f, 32.f}, 31.f, Color(1.f, 1.f, 1.f, 0.75f), Color(1.f, 1.f, 1.f, 0.f));
        return std::make_shared<engine::Texture>(p.image());
    }();
    auto m = SceneKit::material("unlit", hex(color));
    m->setTexture("_MainTex", texture);
    // The alpha falls from 0.75 to 0 across the picture; without blending the quad would look like
    // a solid square.
    m->transparent = true;
    return m;
}

std::shared_ptr<engine::Mesh> quad(float w, float h) {
    // Both sizes are in the key, so quads of different size don't share a mesh. std::to_string
    // writes six decimals: 1.8 by 1.8 becomes "shop.quad1.800000x1.800000".
    return MeshBank::get("shop.quad" + std::to_string(w) + "x" + std::to_string(h), [=] {
        return MeshShapes::gradientQuad({w, h}, glm::vec4(1.f), glm::vec4(1.f), 1);
    });
}

// The white base leaves the picture's own colours unchanged, but unlike glow() the material is lit
// by the scene.
Mat pictureOf(const std::shared_ptr<engine::Texture>& picture, float gloss = 0.1f) {
    auto m = SceneKit::material("standard", Color::white(), gloss);
    m->setTexture("_MainTex", picture);
    return m;
}

/// A picture painted once per run: the painting is the slow part of the upgrades.
std::shared_ptr<engine::Texture> painted(const PixelPainter& p) {
    // Each call makes a new texture; the static locals in poster() and chalkMenu() are what limit
    // it to one per picture.
    return std::make_shared<engine::Texture>(p.image());
}

/// The poster: a soft serve on a waffle cone with sparkles, on pink.
PixelPainter posterArt() {
    // Later shapes cover earlier ones, so the order runs from the background to the foreground. y
    // grows downwards: the cone's tip is at 290, the cherry at 66.
    PixelPainter p(256, 320);
    p.roundedRect({0.f, 0.f}, {256.f, 320.f}, 10.f, hex("#FFF4E6"));
    p.roundedRect({12.f, 12.f}, {244.f, 308.f}, 8.f, hex("#FF9DB5"));
    // Multiplying by 5 modulo 7 scatters the dots without random numbers, so the poster looks the
    // same on each run: the first four land at y = 40, 190, 130 and 70.
    for (int i = 0; i < 9; ++i)
        p.circle({40.f + 22.f * float(i), 40.f + 30.f * float((i * 5) % 7)}, 5.f,
                 Color(1.f, 1.f, 1.f, 0.35f));
    // The cone.
    p.polygon({{88.f, 170.f}, {168.f, 170.f}, {128.f, 290.f}}, hex("#E0A35A"));
    for (int i = 0; i < 5; ++i) {
        p.line({92.f + 18.f * float(i), 170.f}, {128.f + 6.f * float(i) - 12.f, 285.f}, 3.f, hex("#B87634"));
        p.line({164.f - 18.f * float(i), 170.f}, {128.f - 6.f * float(i) + 12.f, 285.f}, 3.f, hex("#B87634"));
    }
    // The swirl: three soft turns and a tip, a cherry on top.
    p.ellipse({128.f, 160.f}, {62.f, 22.f}, 0.f, hex("#FFF8EE"));
    // Each turn is painted over the one below and hides its upper edge: the first reaches up to y
    // = 138, this one starts at 152.
    p.ellipse({128.f, 132.f}, {50.f, 20.f}, 0.f, hex("#FFE0EA"));
    p.ellipse({128.f, 106.f}, {36.f, 17.f}, 0.f, hex("#FFF8EE"));
    p.ellipse({128.f, 86.f}, {20.f, 14.f}, 0.f, hex("#FFE0EA"));
    // The shading lines shrink with the turns; their radii are 40, 31.6 and 23.8.
    for (float y : {160.f, 132.f, 106.f})
        p.arc({128.f, y - 26.f}, 40.f - (160.f - y) * 0.3f, 3.f, 60.f, 120.f,
              Color(0.85f, 0.6f, 0.65f, 0.6f));
    p.circle({128.f, 66.f}, 13.f, hex("#E5193A"));
    p.circle({124.f, 62.f}, 4.f, Color(1.f, 1.f, 1.f, 0.7f));
    p.arc({142.f, 54.f}, 14.f, 3.f, 180.f, 260.f, hex("#5E8A2E"));
    // Sparkles.
    for (const Vec2 c : {Vec2(52.f, 90.f), Vec2(204.f, 120.f), Vec2(196.f, 230.f), Vec2(58.f, 236.f)}) {
        p.line(c - Vec2(10.f, 0.f), c + Vec2(10.f, 0.f), 4.f, Color::white());
        p.line(c - Vec2(0.f, 10.f), c + Vec2(0.f, 10.f), 4.f, Color::white());
    }
    return p;
}

/// The chalk menu: a title scrawl, four rows of little cones and prices, a heart.
PixelPainter chalkArt() {
    PixelPainter p(256, 320);
    p.roundedRect({0.f, 0.f}, {256.f, 320.f}, 4.f, hex("#2E3B36"));
    const Color chalk(0.96f, 0.96f, 0.92f, 0.9f);
    // The title: a chalky wave.
    for (int i = 0; i < 14; ++i) {
        // A segment ends at sin(i + 1), which is where the next one starts, so the 14 pieces join
        // into one wave from x = 40 to 222.
        const float x = 40.f + 13.f * float(i);
        p.line({x, 46.f + 6.f * std::sin(float(i))}, {x + 13.f, 46.f + 6.f * std::sin(float(i + 1))}, 6.f,
               chalk);
    }
    const Color colors[4] = {hex("#FFB3C6"), hex("#FFE08A"), hex("#A8E6CF"), hex("#B5C7FF")};
    for (int row = 0; row < 4; ++row) {
        // The rows lie at y = 96, 148, 200 and 252. The scoop is painted after its cone and
        // overlaps the cone's top edge.
        const float y = 96.f + 52.f * float(row);
        p.polygon({{30.f, y - 4.f}, {50.f, y - 4.f}, {40.f, y + 20.f}}, hex("#E8B26A"));
        p.circle({40.f, y - 8.f}, 10.f, colors[row]);
        // Dashes 14 long at steps of 16 leave small gaps, like words in a line. Adding the row to
        // the sine's argument makes the rows wobble differently.
        for (int i = 0; i < 6; ++i)
            p.line({66.f + 16.f * float(i), y + 2.f * std::sin(float(i * 3 + row))},
                   {80.f + 16.f * float(i), y + 2.f * std::sin(float(i * 3 + row + 1))}, 4.f, chalk);
        for (int d = 0; d < 3; ++d)
            p.circle({190.f + 14.f * float(d), y}, 4.f, colors[row]);
    }
    p.polygon(
        {{200.f, 282.f}, {186.f, 268.f}, {190.f, 258.f}, {200.f, 264.f}, {210.f, 258.f}, {214.f, 268.f}},
        hex("#FF8FAB"));
    p.line({30.f, 290.f}, {160.f, 290.f}, 3.f, Color(1.f, 1.f, 1.f, 0.4f));
    return p;
}

/// A frame of four bars round a rectangle, standing in the x-y plane.
void frame(MeshBuilder& mb, float w, float h, float bar, float depth, glm::vec4 color) {
    // The bars are centred on the rectangle's edges and lengthened by one bar width, so they
    // overlap at the corners. With w = 1.7, h = 2.15 and bar = 0.12 the frame measures 1.82 by
    // 2.27 outside and leaves an opening of 1.58 by 2.03; a picture of the full w by h therefore
    // tucks its border under the bars.
    const auto side = ShapeMeshes::roundedBox({bar, h + bar, depth}, bar * 0.3f, 2);
    const auto top = ShapeMeshes::roundedBox({w + bar, bar, depth}, bar * 0.3f, 2);
    mb.add(*side, MeshBuilder::place({-w * 0.5f, 0.f, 0.f}), color);
    mb.add(*side, MeshBuilder::place({w * 0.5f, 0.f, 0.f}), color);
    mb.add(*top, MeshBuilder::place({0.f, h * 0.5f, 0.f}), color);
    mb.add(*top, MeshBuilder::place({0.f, -h * 0.5f, 0.f}), color);
}

// Holds a reference to the scene, so a Kit must not outlive it; build() keeps one on its stack for
// the length of the call.
struct Kit {
    engine::Scene& s;
    float counterTop;

    // Position and angles (in degrees) are relative to `root`, which may itself be a piece. The
    // node is returned so that further parts can be hung on it and follow its position and scale.
    Node& piece(Node& root, const std::string& name, std::shared_ptr<engine::Mesh> mesh, Mat m, Vec3 at,
                Vec3 euler = Vec3(0.f)) {
        Node& n = SceneKit::meshNode(s, name, &root, std::move(mesh), std::move(m), at);
        n.setLocalEulerAngles(euler);
        return n;
    }
};

void plants(Kit& k, Node& root) {
    // The profile climbs the outside, crosses the rim at 0.8 and comes back down inside to the
    // soil at 0.72, so the pot looks filled from above.
    const auto pot = MeshBank::get("shop.pot", [] {
        return ShapeMeshes::latheCrisp({{0.001f, 0.f, v4("#C8643C")},
                                        {0.32f, 0.f, v4("#C8643C")},
                                        {0.42f, 0.62f, v4("#D9774C")},
                                        {0.5f, 0.64f, v4("#E58A5C")},
                                        {0.5f, 0.8f, v4("#E58A5C")},
                                        {0.42f, 0.8f, v4("#B25230")},
                                        {0.38f, 0.72f, v4("#5B3A22")},
                                        {0.001f, 0.72f, v4("#5B3A22")}},
                                       28);
    });
    const auto leafy = MeshBank::get("shop.leafy", [] {
        MeshBuilder mb;
        // The fixed seed gives the same plant on every run. The draws are taken in sequence, so
        // adding or removing one reshapes the leaves that follow.
        ShapeRandom rnd(3u);
        const auto leaf = MeshShapes::sphere(1.f, 12, 6);
        for (int i = 0; i < 11; ++i) {
            // Leaves are about 32.7 degrees apart and shift by at most 11.5 degrees each way, so
            // neighbours can't swap places or point the same way.
            const float a = kTau * float(i) / 11.f + rnd.range(-0.2f, 0.2f);
            const float up = rnd.range(0.4f, 1.f);
            const Vec3 dir = glm::normalize(Vec3(std::cos(a) * 0.8f, up, std::sin(a) * 0.8f));
            // A unit sphere is flattened into a leaf 0.45 long from centre to tip, turned along
            // dir and moved out by 0.42. Its inner end therefore sits close to y = 0.7, just at
            // the soil.
            mb.add(*leaf,
                   MeshBuilder::place(Vec3(0.f, 0.7f, 0.f) + dir * 0.42f,
                                      engine::vec::fromTo({0.f, 1.f, 0.f}, dir), {0.17f, 0.45f, 0.07f}),
                   i % 2 ? v4("#5DBB63") : v4("#3FA34D"));
        }
        return mb.build();
    });
    const auto cactus = MeshBank::get("shop.cactus", [] {
        MeshBuilder mb;
        mb.add(*ShapeMeshes::capsule(0.28f, 0.55f, 16, 5, v4("#6CC27A")),
               MeshBuilder::place({0.f, 1.1f, 0.f}));
        // The arm starts beside the trunk, and the turn of -35 degrees about z leans its top
        // outwards to +x.
        mb.add(*ShapeMeshes::capsule(0.13f, 0.22f, 12, 4, v4("#6CC27A")),
               MeshBuilder::place({0.3f, 1.2f, 0.f}, engine::vec::angleAxis(-35.f, {0.f, 0.f, 1.f})));
        mb.add(*MeshShapes::sphere(0.12f, 12, 6, v4("#FF7BAC")), MeshBuilder::place({0.f, 1.66f, 0.f}));
        return mb.build();
    });
    const Mat pots = paint("#FFFFFF", 0.3f), green = paint("#FFFFFF", 0.35f);
    Node& left = k.piece(root, "potLeft", pot, pots, {-2.55f, k.counterTop, 1.2f});
    k.piece(left, "leaves", leafy, green, Vec3(0.f));
    Node& right = k.piece(root, "potRight", pot, pots, {2.75f, k.counterTop, 2.6f});
    // The scale also applies to the cactus added below. Its offset of -0.35 sinks the trunk into
    // the soil; the flower ends up (1.66 - 0.35) * 0.85, about 1.11, above the counter.
    right.setLocalScale(Vec3(0.85f));
    k.piece(right, "cactus", cactus, green, {0.f, -0.35f, 0.f});
}

/// A picture `w` x `h` in a frame of bars `bar` wide, hung on the wall at `at`.
void framedPicture(Kit& k, Node& root, const std::string& name, Vec2 size, float bar, const char* wood,
                   Vec3 at, const std::shared_ptr<engine::Texture>& art, float gloss) {
    // Width, height and bar decide the mesh, so the three are in the key; the depth follows from
    // the bar. The wood colour is left out because it comes from the material, so frames of equal
    // size can differ in wood.
    const auto mesh = MeshBank::get("shop.frame" + std::to_string(size.x) + "x" + std::to_string(size.y) +
                                        ":" + std::to_string(bar),
                                    [=] {
                                        MeshBuilder mb;
                                        frame(mb, size.x, size.y, bar, bar * 0.85f, v4("#FFFFFF"));
                                        return mb.build();
                                    });
    Node& f = k.piece(root, name + "Frame", mesh, paint(wood, 0.35f), at);
    // Slightly in front of the frame's middle plane but behind its face: with a bar of 0.12 the
    // face is at -0.051, so the picture lies about 0.03 deep in the frame.
    k.piece(f, name + "Picture", quad(size.x, size.y), pictureOf(art, gloss), {0.f, 0.f, -0.02f});
}

void poster(Kit& k, Node& root) {
    // Painted on the first call and kept until the program ends, so building the upgrades again
    // reuses it.
    static const auto art = painted(posterArt());
    framedPicture(k, root, "poster", {1.7f, 2.15f}, 0.12f, "#E8B26A", {-3.45f, 5.1f, 8.65f}, art, 0.1f);
}

void bunting(Kit& k, Node& root) {
    const auto mesh = MeshBank::get("shop.bunting", [] {
        const char* colors[] = {"#FF8FAB", "#FFD27A", "#8FD6FF", "#A6E39A", "#C9A7FF"};
        std::vector<Vec3> cord;
        // A parabola for the hanging cord: 5.35 at the ends (x = -3.4 and 3.4) and 4.85 in the
        // middle. Cord and flags both use it, which keeps the flags on the cord when the curve is
        // changed.
        const auto sag = [](float x) { return 5.35f - 0.5f * (1.f - (x / 3.4f) * (x / 3.4f)); };
        for (int i = 0; i <= 40; ++i) {
            const float x = -3.4f + 6.8f * float(i) / 40.f;
            cord.emplace_back(x, sag(x), -1.f);
        }
        MeshBuilder mb;
        mb.add(*ShapeMeshes::tube(cord, {0.025f}, 6, v4("#FFFFFF")));
        const auto flag = ShapeMeshes::prism({{-0.2f, 0.f}, {0.f, -0.42f}, {0.2f, 0.f}}, 0.03f);
        // Thirteen flags from x = -3.1 to 3.1 are about 0.52 apart and 0.4 wide, so they don't
        // touch.
        for (int i = 0; i < 13; ++i) {
            const float x = -3.1f + 6.2f * float(i) / 12.f;
            mb.add(*flag, MeshBuilder::place({x, sag(x) - 0.02f, -1.f}), v4(colors[i % 5]));
        }
        return mb.build();
    });
    k.piece(root, "bunting", mesh, paint("#FFFFFF", 0.2f), Vec3(0.f));
}

void chalkMenu(Kit& k, Node& root) {
    static const auto art = painted(chalkArt());
    framedPicture(k, root, "menu", {1.75f, 2.3f}, 0.14f, "#B07A4A", {3.45f, 4.95f, 8.65f}, art, 0.05f);
}

void lamps(Kit& k, Node& root) {
    const auto shade = MeshBank::get("shop.lampShade", [] {
        return ShapeMeshes::latheCrisp(
            {{0.62f, -0.5f}, {0.6f, -0.42f}, {0.22f, 0.f}, {0.08f, 0.08f}, {0.001f, 0.1f}}, 32);
    });
    // Both lamps share their meshes; only the shade's paint differs, teal on the left and coral on
    // the right.
    for (float side : {-1.f, 1.f}) {
        const Vec3 at(side * 3.3f, 6.45f, 4.f);
        Node& lamp = k.piece(root, "lamp", shade, paint(side < 0 ? "#7FD1C8" : "#FF9C8A", 0.5f), at);
        k.piece(lamp, "cord",
                MeshBank::get("shop.lampCord", [] { return ShapeMeshes::cylinder(0.025f, 4.f, 8); }),
                paint("#5B4A44", 0.2f), {0.f, 0.05f, 0.f});
        // The bulb reaches down to -0.6 and the shade's rim to -0.5, so its lower end peeps out
        // and the lamp looks lit from the front.
        k.piece(lamp, "bulb", MeshBank::get("shop.lampBulb", [] { return MeshShapes::sphere(0.2f, 16, 8); }),
                glow("#FFF1B8"), {0.f, -0.4f, 0.f});
        // The halo stands 0.3 nearer to the viewer than the bulb's centre, which clears the bulb's
        // radius of 0.2, so the bulb doesn't cut through it.
        Node& h = k.piece(lamp, "glow", quad(1.8f, 1.8f), halo("#FFE7A0"), {0.f, -0.5f, -0.3f});
        h.setLocalScale(Vec3(1.f));
    }
}

void cashRegister(Kit& k, Node& root) {
    const auto mesh = MeshBank::get("shop.register", [] {
        MeshBuilder mb;
        mb.add(*ShapeMeshes::roundedBox({1.15f, 0.55f, 0.8f}, 0.1f, 3, v4("#7FD1C8")),
               MeshBuilder::place({0.f, 0.28f, 0.f}));
        mb.add(*ShapeMeshes::roundedBox({1.f, 0.34f, 0.55f}, 0.08f, 3, v4("#6CC2B8")),
               MeshBuilder::place({0.f, 0.66f, 0.08f}, engine::vec::angleAxis(-25.f, {1.f, 0.f, 0.f})));
        const char* keys[] = {"#FFFFFF", "#FFD27A", "#FF8FAB", "#FFFFFF", "#FFFFFF", "#8FD6FF"};
        // Two rows of three: i % 3 picks the column and the integer division i / 3 the row. The
        // back row is 0.06 higher and 0.12 deeper, a slope of about 27 degrees, close to the 25
        // degree tilt of the panel under it.
        for (int i = 0; i < 6; ++i)
            mb.add(*ShapeMeshes::roundedBox({0.16f, 0.06f, 0.12f}, 0.03f, 1, v4(keys[i])),
                   MeshBuilder::place({-0.28f + 0.28f * float(i % 3), 0.83f + 0.06f * float(i / 3),
                                       -0.1f + 0.12f * float(i / 3)},
                                      engine::vec::angleAxis(-25.f, {1.f, 0.f, 0.f})));
        mb.add(*ShapeMeshes::roundedBox({0.5f, 0.32f, 0.06f}, 0.04f, 2, v4("#3A4A48")),
               MeshBuilder::place({0.f, 1.08f, 0.3f}, engine::vec::angleAxis(12.f, {1.f, 0.f, 0.f})));
        // The lit face is smaller than the dark screen and set 0.04 nearer to the viewer, so the
        // screen remains visible as a border.
        mb.add(*ShapeMeshes::roundedBox({0.42f, 0.2f, 0.02f}, 0.02f, 1, v4("#9FFFC8")),
               MeshBuilder::place({0.f, 1.09f, 0.26f}, engine::vec::angleAxis(12.f, {1.f, 0.f, 0.f})));
        mb.add(*MeshShapes::box({0.7f, 0.08f, 0.02f}, v4("#F4FFFD")),
               MeshBuilder::place({0.f, 0.3f, -0.41f}));
        return mb.build();
    });
    k.piece(root, "register", mesh, paint("#FFFFFF", 0.55f), {2.45f, k.counterTop, -0.8f}, {0.f, -18.f, 0.f});
}

void balloons(Kit& k, Node& root) {
    const char* colors[] = {"#FF6F91", "#FFC75F", "#5FB8FF", "#9BE37B", "#C29BFF"};
    // The strings meet above the left pot of plants(), at the same x and z; move the two together.
    const Vec3 tie(-2.55f, k.counterTop + 1.55f, 1.2f);
    const Vec3 tops[] = {{-3.05f, 2.0f, 0.5f},
                         {-2.45f, 2.45f, 0.8f},
                         {-2.05f, 1.75f, 0.3f},
                         {-2.75f, 1.25f, 0.1f},
                         {-3.25f, 0.8f, 0.6f}};
    const auto balloon = MeshBank::get("shop.balloon", [] {
        ShapeMeshes::Profile p;
        for (int i = 0; i <= 16; ++i) {
            const float a = glm::pi<float>() * (float(i) / 16.f - 0.5f);
            // The sine term makes the upper half fuller than the lower: the radius is about 0.386
            // at 30 degrees above the middle and 0.342 at 30 degrees below.
            const float r = 0.42f * std::cos(a) * (1.f + 0.12f * std::sin(a));
            // At the two poles the cosine is zero or, by rounding, slightly off it; the lower
            // limit keeps the radius positive.
            p.push_back({std::max(r, 0.001f), 0.52f * std::sin(a)});
        }
        auto mb = MeshBuilder();
        mb.add(*MeshShapes::lathe(p, 28));
        mb.add(*MeshShapes::lathe({{0.001f, -0.62f}, {0.07f, -0.6f}, {0.001f, -0.5f}}, 10));
        return mb.build();
    });
    for (int i = 0; i < 5; ++i) {
        k.piece(root, "balloon", balloon, paint(colors[i], 0.85f), tops[i]);
        // The path depends on the balloon's index and, through tie, on the counter height, so both
        // are in the key. Without the height, a shop with another counter could get strings of the
        // wrong length.
        const auto string =
            MeshBank::get("shop.balloonString" + std::to_string(i) + ":" + std::to_string(k.counterTop), [&] {
                std::vector<Vec3> path;
                for (int j = 0; j <= 12; ++j) {
                    const float t = float(j) / 12.f;
                    // The string starts 0.6 below the balloon's centre, at the widest ring of its
                    // knot. The index shifts the sway, so the five strings curve differently.
                    const Vec3 a = tops[i] + Vec3(0.f, -0.6f, 0.f);
                    path.push_back(glm::mix(a, tie, t) +
                                   Vec3(0.08f * std::sin(t * 6.f + float(i)), 0.f, 0.f));
                }
                return ShapeMeshes::tube(path, {0.012f}, 4);
            });
        k.piece(root, "string", string, paint("#FFFFFF", 0.2f), Vec3(0.f));
    }
}

void neonSign(Kit& k, Node& root) {
    const Vec3 at(3.5f, 2.8f, 8.6f);
    Node& board = k.piece(root, "neonBoard",
                          MeshBank::get("shop.neonBoard",
                                        [] {
                                            return ShapeMeshes::roundedBox({1.9f, 1.7f, 0.08f}, 0.12f, 3);
                                        }),
                          paint("#3B2A4A", 0.4f), at);
    // The scale also shrinks the tubes and the halo hung on the board, so the sizes and offsets
    // below are in the board's unscaled units.
    board.setLocalScale(Vec3(0.82f));
    // A cone and its swirl in pink light, a heart in blue.
    const auto cone = MeshBank::get("shop.neonCone", [] {
        // The first corner is repeated as the last point to close the triangle.
        return ShapeMeshes::tube(
            {{-0.42f, 0.15f, 0.f}, {0.f, -0.72f, 0.f}, {0.42f, 0.15f, 0.f}, {-0.42f, 0.15f, 0.f}}, {0.045f},
            8);
    });
    const auto swirl = MeshBank::get("shop.neonSwirl", [] {
        std::vector<Vec3> path;
        for (int i = 0; i <= 60; ++i) {
            // As t goes from 0 to 1 the path makes 2.2 turns, narrows from 0.4 to 0.1 and climbs
            // by 0.55. The small sine in y opens the turns into flat loops, as if seen from
            // slightly above.
            const float t = float(i) / 60.f;
            const float a = kTau * 2.2f * t;
            path.emplace_back(0.4f * (1.f - 0.75f * t) * std::cos(a), 0.22f + 0.55f * t + 0.08f * std::sin(a),
                              0.f);
        }
        return ShapeMeshes::tube(path, {0.045f}, 8);
    });
    const auto heart = MeshBank::get("shop.neonHeart", [] {
        std::vector<Vec3> path;
        for (const Vec2& q : ShapeMeshes::heartOutline(0.42f, 32))
            path.emplace_back(q.x + 0.62f, q.y + 0.35f, 0.f);
        // The outline is a list of separate points, so the first is added again to close the
        // heart.
        path.push_back(path.front());
        return ShapeMeshes::tube(path, {0.04f}, 8);
    });
    // The tubes' centres lie 0.08 in front of the board's middle; with a radius of 0.045 their
    // backs just touch its face at 0.04.
    k.piece(board, "neonCone", cone, glow("#FF7DB8"), {0.f, 0.f, -0.08f});
    k.piece(board, "neonSwirl", swirl, glow("#FFC2E0"), {-0.05f, 0.f, -0.08f});
    k.piece(board, "neonHeart", heart, glow("#7FF3FF"), {0.f, 0.f, -0.08f});
    // Larger than the board by 0.35 on each side, so the light spills over its edges.
    k.piece(board, "neonGlow", quad(2.6f, 2.4f), halo("#FF8FC8"), {0.f, 0.f, -0.12f});
}

void awning(Kit& k, Node& root) {
    const auto mesh = MeshBank::get("shop.awning", [] {
        MeshBuilder mb;
        const int stripes = 14;
        const float width = 7.6f, w = width / float(stripes);
        for (int i = 0; i < stripes; ++i) {
            const float x = -width * 0.5f + w * (float(i) + 0.5f);
            const glm::vec4 c = i % 2 ? v4("#FFFFFF") : v4("#FF7F96");
            mb.add(*MeshShapes::box({w, 0.05f, 1.4f}, c),
                   MeshBuilder::place({x, 6.05f, -1.75f}, engine::vec::angleAxis(28.f, {1.f, 0.f, 0.f})));
            std::vector<Vec2> scallop;
            // The angle runs from 180 to 360 degrees, the lower half of an ellipse: from (-w/2, 0)
            // through (0, -0.3) to (w/2, 0). It is as wide as its stripe, so neighbouring scallops
            // meet.
            for (int j = 0; j <= 12; ++j) {
                const float a = glm::pi<float>() * (1.f + float(j) / 12.f);
                scallop.emplace_back(0.5f * w * std::cos(a), 0.3f * std::sin(a));
            }
            mb.add(*ShapeMeshes::prism(scallop, 0.05f, c), MeshBuilder::place({x, 5.72f, -2.4f}));
        }
        // The capsule is turned by 90 degrees to lie along x, at the height of the scallops'
        // straight upper edge, and covers the line where they begin.
        mb.add(*ShapeMeshes::capsule(0.06f, width, 10, 3, v4("#FFFFFF")),
               MeshBuilder::place({0.f, 5.72f, -2.42f}, engine::vec::angleAxis(90.f, {0.f, 0.f, 1.f})));
        return mb.build();
    });
    k.piece(root, "awning", mesh, paint("#FFFFFF", 0.25f), Vec3(0.f));
}

void fairyLights(Kit& k, Node& root) {
    const char* colors[] = {"#FFE28A", "#FF9FC0", "#9FE8FF", "#B8F5A0"};
    // The absolute value turns the sine into a row of swags: the wire is highest, at -0.35, about
    // every 2.42 units and hangs down to -0.57 between. Wire and bulbs share the curve so that
    // they stay together.
    const auto wave = [](float x) { return -0.35f - 0.22f * std::abs(std::sin(x * 1.3f)); };
    const auto wire = MeshBank::get("shop.fairyWire", [&] {
        std::vector<Vec3> path;
        for (int i = 0; i <= 80; ++i) {
            const float x = -4.8f + 9.6f * float(i) / 80.f;
            path.emplace_back(x, wave(x), 8.5f);
        }
        return ShapeMeshes::tube(path, {0.015f}, 4);
    });
    k.piece(root, "wire", wire, paint("#4A5A3A", 0.2f), Vec3(0.f));
    const auto bulb = MeshBank::get("shop.fairyBulb", [] { return MeshShapes::sphere(0.09f, 10, 6); });
    for (int i = 0; i < 22; ++i) {
        const float x = -4.6f + 9.2f * float(i) / 21.f;
        // Hanging 0.1 below the wire with a radius of 0.09, a bulb just reaches it. The 22 bulbs
        // are about 0.44 apart.
        Node& b = k.piece(root, "bulb", bulb, glow(colors[i % 4]), {x, wave(x) - 0.1f, 8.48f});
        k.piece(b, "glow", quad(0.5f, 0.5f), halo(colors[i % 4]), {0.f, 0.f, -0.05f});
    }
}

} // namespace

ShopUpgrades::Handles ShopUpgrades::build(engine::Scene& s, float counterTop, int layer) {
    Kit k{s, counterTop};
    // The order here is the order of bgElements and names in the result, so moving an entry
    // changes the index under which a caller finds it.
    const std::pair<const char*, std::function<void(Kit&, Node&)>> pieces[] = {
        {"plants", plants}, {"poster", poster},           {"bunting", bunting},   {"chalkMenu", chalkMenu},
        {"lamps", lamps},   {"register", cashRegister},   {"balloons", balloons}, {"neonSign", neonSign},
        {"awning", awning}, {"fairyLights", fairyLights},
    };
    Handles h;
    Node& all = s.createNode("shopUpgrades");
    for (const auto& [name, make] : pieces) {
        Node& root = s.createNode(name, &all);
        make(k, root);
        // Runs after make(), because the parts have to exist before the layer can be passed down
        // to them.
        SceneKit::setLayerDeep(root, layer);
        // The whole set is built up front and hidden; activating a root later shows its finished
        // piece without building anything.
        root.setActive(false);
        // Root and name are added together, so the same index in both lists means the same
        // upgrade.
        h.bgElements.push_back(&root);
        h.names.emplace_back(name);
    }
    return h;
}

} // namespace content
