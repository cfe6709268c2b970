/*
 * Assembles cartoon figures as node trees of simple meshes, with y up and the faces turned to -z.
 * `build()` makes the parent node and one shared animator controller, then walks the table of
 * looks and for each entry joins body, head, face, arms and two speech bubbles before adding the
 * components that recolour and animate them. `FigureKit` carries the state of the figure in
 * progress: the scene, its root and head, the current skin material and the renderers that wear
 * it. The dressing functions add what is special to a look through that kit, so they run after the
 * head and the skin are set. Figures and bubbles stay inactive while they are put together.
 */
#include "content/props/CustomerFigures.h"

#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "content/kit/MeshBank.h"
#include "content/kit/MeshShapes.h"
#include "content/kit/SceneKit.h"
#include "content/kit/ShapeMeshes.h"
#include "content/props/CustomerClips.h"
#include "content/props/EmojiArt.h"
#include "content/props/WorldImage.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "presentation/randomCustomer.h"
#include "presentation/randomEmoji.h"
#include "presentation/skinColorChanger.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::Vec3;
using Mat = std::shared_ptr<engine::Material>;
using MeshPtr = std::shared_ptr<engine::Mesh>;

namespace {

/// The head's centre above its pivot, and its radius.
constexpr Vec3 kHeadCentre{0.f, 1.05f, 0.f};
constexpr float kHeadRadius = 1.f;
// Radius of the palm ball. The arms are also shortened by a part of it, so that their ends stay
// hidden inside the palm.
constexpr float kHandRadius = 0.3f;

// Text that does not parse as a colour gives white instead of failing, so a mistyped colour shows
// up as a white part.
Color hex(const char* text) {
    return Color::fromHex(text).value_or(Color::white());
}

Mat paint(const char* hexColor, float gloss = 0.3f) {
    return SceneKit::material("standard", hex(hexColor), gloss);
}

// Has radius 1, so the scale given to a part is directly its half-size along each axis: (0.12,
// 0.17, 0.07) makes an eye 0.24 wide and 0.34 high.
MeshPtr ball() {
    return MeshBank::get("figure.ball", [] { return MeshShapes::sphere(1.f, 28, 14); });
}

// The same unit ball with fewer segments, for details such as buttons and freckles.
MeshPtr smallBall() {
    return MeshBank::get("figure.smallBall", [] { return MeshShapes::sphere(1.f, 14, 8); });
}

MeshPtr body() {
    return MeshBank::get("figure.body", [] {
        // A soft bean from the shoulders down past the bottom of the screen, a little wider below.
        // Walked upwards, so the normals face out.
        return MeshShapes::lathe({{1.22f, -5.2f},
                                  {1.18f, -3.6f},
                                  {1.1f, -2.2f},
                                  {1.06f, -1.3f},
                                  {0.98f, -0.8f},
                                  {0.78f, -0.5f},
                                  {0.42f, -0.36f},
                                  {0.001f, -0.32f}},
                                 36);
    });
}

// `length` counts the round ends, so they are taken off before the capsule is made: limb(1.6,
// 0.24) has a straight part of 1.6 - 0.48 = 1.12. The straight part never drops below 0.01, so a
// limb shorter than its own thickness comes out longer than asked. Both sizes are in the key
// because different limbs need different meshes.
MeshPtr limb(float length, float radius) {
    return MeshBank::get("figure.limb" + std::to_string(length) + ":" + std::to_string(radius), [=] {
        return ShapeMeshes::capsule(radius, std::max(length - 2.f * radius, 0.01f), 16, 5);
    });
}

MeshPtr smileMesh() {
    return MeshBank::get("figure.smile", [] {
        // The lower part of a circle in the face's plane, with round ends.
        std::vector<Vec3> arc;
        for (int i = 0; i <= 16; ++i) {
            // Runs from 1.15 pi to 1.85 pi, through the bottom of the circle at 1.5 pi. The middle
            // point (i = 8) is at y = -0.25 + 0.18 = -0.07 and the ends are at about y = 0.07, so
            // the corners of the mouth turn up.
            const float a = 3.14159265f * (1.15f + 0.7f * float(i) / 16.f);
            arc.emplace_back(0.25f * std::cos(a), 0.25f * std::sin(a) + 0.18f, 0.f);
        }
        return ShapeMeshes::tube(arc, {0.045f}, 8);
    });
}

MeshPtr grinMesh() {
    return MeshBank::get("figure.grin", [] {
        std::vector<engine::Vec2> mouth;
        for (int i = 0; i <= 20; ++i) {
            // The lower half of an ellipse, from (-0.27, 0) through (0, -0.22) to (0.27, 0). The
            // outline closes straight from the last point to the first, which makes the flat upper
            // edge of the open mouth.
            const float a = 3.14159265f * (1.f + float(i) / 20.f);
            mouth.emplace_back(0.27f * std::cos(a), 0.22f * std::sin(a));
        }
        return ShapeMeshes::prism(mouth, 0.06f);
    });
}

/// Puts the parts of one figure together.
class FigureKit {
public:
    // Keeps references to the scene and the root, so both must outlive the kit; `build()` makes a
    // new kit for each figure.
    FigureKit(engine::Scene& s, Node& root) : _s(s), root(root) {}

    // `at`, `scale` and `euler` are local to `parent`. The returned node can be the parent of
    // further parts, as the grin is for the tongue.
    Node& part(const std::string& name, Node* parent, MeshPtr mesh, Mat m, Vec3 at, Vec3 scale = Vec3(1.f),
               Vec3 euler = Vec3(0.f)) {
        Node& n = SceneKit::meshNode(_s, name, parent, std::move(mesh), std::move(m), at);
        n.setLocalScale(scale);
        n.setLocalEulerAngles(euler);
        return n;
    }
    /// A part that wears the figure's skin (or fur).
    Node& skinPart(const std::string& name, Node* parent, MeshPtr mesh, Vec3 at, Vec3 scale = Vec3(1.f),
                   Vec3 euler = Vec3(0.f)) {
        // Uses the skin material as it is at this moment, so `skin` must be set before the first
        // call. The renderer is noted as well, because the colour changer gets exactly this list;
        // skin added with plain `part()` would keep its first colour.
        Node& n = part(name, parent, std::move(mesh), skin, at, scale, euler);
        skinParts.emplace_back(n.getComponent<engine::MeshRenderer>());
        return n;
    }
    /// A point on the face: (x, y) across the head's front, `out` beyond its surface, in the head's space.
    Vec3 face(float x, float y, float out = 0.f) const {
        // The depth follows from the unit sphere: (0.33, 0.06) gives z = sqrt(1 - 0.1089 -
        // 0.0036), about 0.94, and the minus sign below puts the point on the front. The clamp
        // keeps the root real when x and y lie outside the unit circle; such a point gets z = 0
        // and is no longer on the head's surface. `out` scales the whole direction, so a negative
        // value sinks a part into the head.
        const float z = std::sqrt(std::max(1.f - x * x - y * y, 0.f));
        return kHeadCentre + (kHeadRadius + out) * Vec3(x, y, -z);
    }
    /// The turn that lays a part's -z face on the face at (x, y).
    Vec3 faceTurn(float x, float y) const {
        // The direction from the head's centre to the point is the surface normal there. It cannot
        // be zero, since at x = y = 0 the depth is 1.
        const Vec3 n = glm::normalize(face(x, y) - kHeadCentre);
        return engine::vec::eulerAngles(engine::vec::fromTo(Vec3(0.f, 0.f, -1.f), n));
    }

    engine::Scene& _s;
    Node& root;
    // Null until `build()` makes the head; the face and dressing functions hang their parts on it.
    Node* head = nullptr;
    Node* eyes = nullptr;
    Mat skin;
    // Grows with each `skinPart()` call, so it is complete only once the arms and palms are made.
    std::vector<engine::Ref<engine::MeshRenderer>> skinParts;
};

/// What makes one figure itself.
struct Look {
    // Becomes the end of the root's node name, as in "customer_girl".
    const char* name;
    std::vector<const char*> skins; ///< skin tones or fur colours, the first the scene's own
    const char* clothes;            ///< the body's colour; none for a furry body
    // Makes the whole arm wear the skin material, without a sleeve, and the eyes a tenth larger.
    // It is separate from `clothes`: the bunny has furry arms and a coloured body.
    bool furryArms = false;
    // Called without a null test, so an entry in `looks()` has to name a function here.
    void (*dress)(FigureKit&) = nullptr;
};

// Needs `k.head`. The node names "eyes", "smile" and "grin" are the ones the clips look up under
// the head, so renaming one here would cut it off from its animation.
void eyesAndMouth(FigureKit& k, float eyeSize = 1.f) {
    const Mat ink = paint("#3A2418", 0.6f);
    const Mat white = paint("#FFFFFF", 0.2f);
    k.eyes = &k._s.createNode("eyes", k.head);
    k.eyes->setLocalPosition(kHeadCentre);
    for (float side : {-1.f, 1.f}) {
        // The eyes node sits at the head's centre, so the centre is taken off again to get a
        // position local to it. Moving or scaling that node therefore acts on both eyes about the
        // middle of the head.
        const Vec3 at = k.face(side * 0.33f, 0.06f, -0.02f) - kHeadCentre;
        k.part("eye", k.eyes, ball(), ink, at, Vec3(0.12f, 0.17f, 0.07f) * eyeSize);
        // The offset is not mirrored by `side`, so both highlights sit on the same side of their
        // eye, as if lit by one light.
        k.part("shine", k.eyes, smallBall(), white, at + Vec3(-0.04f, 0.06f, -0.06f) * eyeSize,
               Vec3(0.04f) * eyeSize);
        k.part("cheek", k.head, smallBall(), paint("#FF9AA6", 0.2f), k.face(side * 0.58f, -0.22f, -0.03f),
               Vec3(0.17f, 0.1f, 0.06f), k.faceTurn(side * 0.58f, -0.22f));
    }
    k.part("smile", k.head, smileMesh(), ink, k.face(0.f, -0.3f, -0.01f), Vec3(1.f), Vec3(-12.f, 0.f, 0.f));
    Node& grin = k.part("grin", k.head, grinMesh(), paint("#A8303A", 0.4f), k.face(0.f, -0.3f, 0.f),
                        Vec3(1.f), Vec3(-12.f, 0.f, 0.f));
    k.part("tongue", &grin, smallBall(), paint("#FF7F8E", 0.4f), {0.f, -0.12f, -0.035f},
           Vec3(0.14f, 0.07f, 0.03f));
    // The two mouths share one place, so just the smile shows at first. The tongue is a child of
    // the grin and is hidden along with it.
    grin.setActive(false);
}

void girl(FigureKit& k) {
    const Mat hair = paint("#6B3A1F", 0.45f);
    k.skinPart("nose", k.head, smallBall(), k.face(0.f, -0.06f, 0.f), Vec3(0.09f));
    // Nearly as large as the head but moved up and back (+z), so it covers the crown and the back
    // while the face stays free.
    k.part("hair", k.head, ball(), hair, kHeadCentre + Vec3(0.f, 0.24f, 0.14f), Vec3(1.03f, 0.92f, 1.f));
    for (float side : {-1.f, 1.f})
        k.part("fringe", k.head, ball(), hair, k.face(side * 0.3f, 0.6f, -0.16f), Vec3(0.42f, 0.2f, 0.24f),
               Vec3(0.f, 0.f, side * 22.f));
    for (float side : {-1.f, 1.f})
        k.part("bun", k.head, ball(), hair, kHeadCentre + Vec3(side * 0.78f, 0.82f, 0.15f), Vec3(0.4f));
    const Mat bow = paint("#FF5C8A", 0.5f);
    // One triangle serves for both wings: its tip is at the origin, and a scale of -1 or 1 in x
    // mirrors it, so the two tips meet under the knot.
    for (float side : {-1.f, 1.f})
        k.part(
            "bow", k.head,
            MeshBank::get("figure.bowWing",
                          [] {
                              return ShapeMeshes::prism({{0.f, 0.f}, {0.34f, -0.2f}, {0.34f, 0.2f}}, 0.12f);
                          }),
            bow, kHeadCentre + Vec3(-0.55f, 1.22f, -0.25f), Vec3(side, 1.f, 1.f), Vec3(0.f, 20.f, 15.f));
    k.part("bowKnot", k.head, smallBall(), bow, kHeadCentre + Vec3(-0.55f, 1.22f, -0.25f), Vec3(0.1f));
    k.part("collar", &k.root,
           MeshBank::get("figure.collar", [] { return ShapeMeshes::torus(0.5f, 0.12f, 28, 8); }),
           paint("#FFFFFF", 0.2f), {0.f, -0.42f, 0.f}, Vec3(1.f, 0.6f, 1.f));
    // The heights are -1.05, -1.55 and -2.05. The body is about 1.02 to 1.09 in radius there, so a
    // button of radius 0.09 centred at z = -1.08 stands out of the cloth.
    for (int i = 0; i < 3; ++i)
        k.part("button", &k.root, smallBall(), paint("#FFFFFF", 0.5f),
               {0.f, -1.05f - 0.5f * float(i), -1.08f}, Vec3(0.09f));
}

void boy(FigureKit& k) {
    const Mat cap = paint("#3D8BE0", 0.35f);
    const Mat hair = paint("#4A2C1A", 0.4f);
    k.skinPart("nose", k.head, smallBall(), k.face(0.f, -0.06f, 0.f), Vec3(0.1f));
    for (float side : {-1.f, 1.f})
        k.part("hairTuft", k.head, ball(), hair, kHeadCentre + Vec3(side * 0.86f, 0.22f, 0.1f),
               Vec3(0.22f, 0.36f, 0.42f));
    k.part("cap", k.head,
           MeshBank::get(
               "figure.capDome",
               [] {
                   ShapeMeshes::Profile p;
                   // A quarter arc from the rim (1.07, 0) up to the top at about 0.98. The rim
                   // radius is larger than the head's, which lets the dome clear it, and 0.001
                   // keeps the last ring from shrinking to nothing. The order is upwards, as for
                   // the body, so the normals face out.
                   for (int i = 0; i <= 10; ++i) {
                       const float a = 1.5707963f * float(i) / 10.f;
                       p.push_back({std::max(1.07f * std::cos(a), 0.001f), 1.07f * std::sin(a) * 0.92f});
                   }
                   return MeshShapes::lathe(p, 32);
               }),
           cap, kHeadCentre + Vec3(0.f, 0.18f, 0.f), Vec3(1.f), Vec3(-8.f, 0.f, 0.f));
    k.part("brim", k.head,
           MeshBank::get("figure.capBrim", [] { return ShapeMeshes::cylinder(0.62f, 0.06f, 28); }), cap,
           kHeadCentre + Vec3(0.f, 0.3f, -1.05f), Vec3(1.15f, 1.f, 0.8f), Vec3(-16.f, 0.f, 0.f));
    k.part("capButton", k.head, smallBall(), paint("#FFFFFF", 0.4f), kHeadCentre + Vec3(0.f, 1.18f, -0.1f),
           Vec3(0.1f));
    const Mat freckle = paint("#B8754F", 0.2f);
    // Three on each cheek, at x = 0.46, 0.54 and 0.62; `i % 2` lowers the middle one from -0.1 to
    // -0.15, which makes a small zigzag instead of a line.
    for (float side : {-1.f, 1.f})
        for (int i = 0; i < 3; ++i)
            k.part("freckle", k.head, smallBall(), freckle,
                   k.face(side * (0.46f + 0.08f * float(i)), -0.1f - 0.05f * float(i % 2), 0.f),
                   Vec3(0.025f));
    k.part("star", &k.root,
           MeshBank::get("figure.shirtStar",
                         [] { return ShapeMeshes::prism(ShapeMeshes::starOutline(5, 0.34f, 0.15f), 0.06f); }),
           paint("#FFFFFF", 0.3f), {0.f, -1.75f, -1.07f}, Vec3(1.f), Vec3(0.f, 0.f, 0.f));
}

void grandpa(FigureKit& k) {
    const Mat white = paint("#F4F1EC", 0.3f);
    k.skinPart("nose", k.head, smallBall(), k.face(0.f, -0.06f, 0.f), Vec3(0.13f, 0.11f, 0.11f));
    for (float side : {-1.f, 1.f}) {
        k.part("hairTuft", k.head, ball(), white, kHeadCentre + Vec3(side * 0.9f, 0.15f, 0.15f),
               Vec3(0.24f, 0.34f, 0.44f));
        k.part("brow", k.head, smallBall(), white, k.face(side * 0.33f, 0.3f, 0.f), Vec3(0.17f, 0.06f, 0.06f),
               Vec3(0.f, 0.f, side * -8.f));
        k.part("moustache", k.head, ball(), white, k.face(side * 0.15f, -0.2f, 0.02f), Vec3(0.2f, 0.1f, 0.1f),
               Vec3(0.f, 0.f, side * 18.f));
        const Mat rim = paint("#7A4A2A", 0.6f);
        k.part("glasses", k.head,
               MeshBank::get("figure.glassRim", [] { return ShapeMeshes::torus(0.2f, 0.035f, 24, 6); }), rim,
               k.face(side * 0.33f, 0.06f, 0.06f), Vec3(1.f),
               Vec3(-90.f, 0.f, 0.f) + k.faceTurn(side * 0.33f, 0.06f) * 0.f);
    }
    k.part("bridge", k.head, MeshShapes::box({0.24f, 0.04f, 0.04f}), paint("#7A4A2A", 0.6f),
           k.face(0.f, 0.1f, 0.08f));
    for (int i = 0; i < 4; ++i)
        k.part("button", &k.root, smallBall(), paint("#5B3A22", 0.5f),
               {0.f, -1.25f - 0.45f * float(i), -1.09f}, Vec3(0.08f));
    // As with the girl's bow, one outline is mirrored through the x scale; the small x offset
    // leaves a gap between the two halves.
    for (float side : {-1.f, 1.f})
        k.part(
            "collar", &k.root,
            MeshBank::get("figure.shirtCollar",
                          [] {
                              return ShapeMeshes::prism({{0.f, 0.f}, {0.36f, 0.1f}, {0.08f, -0.36f}}, 0.05f);
                          }),
            paint("#FFFFFF", 0.2f), {side * 0.08f, -0.55f, -0.82f}, Vec3(side, 1.f, 1.f),
            Vec3(-30.f, 0.f, 0.f));
}

void bear(FigureKit& k) {
    for (float side : {-1.f, 1.f}) {
        k.skinPart("ear", k.head, ball(), kHeadCentre + Vec3(side * 0.72f, 0.78f, 0.05f),
                   Vec3(0.36f, 0.36f, 0.22f));
        // The ear's front reaches z = 0.05 - 0.22 = -0.17 and this patch reaches -0.12 - 0.08 =
        // -0.2, so it shows by 0.03 in front of the fur.
        k.part("innerEar", k.head, ball(), paint("#E9B9A0", 0.2f),
               kHeadCentre + Vec3(side * 0.72f, 0.78f, -0.12f), Vec3(0.2f, 0.2f, 0.08f));
    }
    // Its centre is sunk 0.22 into the head so that just a rounded snout stands out; the nose is
    // then set 0.07 beyond the face to sit on top of it.
    k.part("muzzle", k.head, ball(), paint("#F6E3C8", 0.25f), k.face(0.f, -0.25f, -0.22f),
           Vec3(0.44f, 0.33f, 0.3f));
    k.part("nose", k.head, ball(), paint("#2E1E16", 0.7f), k.face(0.f, -0.1f, 0.07f),
           Vec3(0.16f, 0.11f, 0.1f));
    // Mostly buried in the body: it reaches z = -0.82 - 0.35 = -1.17, where the body's radius is
    // about 1.12, so a shallow light patch remains visible.
    k.part("belly", &k.root, ball(), paint("#F6E3C8", 0.2f), {0.f, -2.5f, -0.82f}, Vec3(0.75f, 1.2f, 0.35f));
    const Mat bow = paint("#E8384F", 0.5f);
    for (float side : {-1.f, 1.f})
        k.part(
            "bowTie", &k.root,
            MeshBank::get("figure.bowTie",
                          [] {
                              return ShapeMeshes::prism({{0.f, 0.f}, {0.36f, -0.22f}, {0.36f, 0.22f}}, 0.14f);
                          }),
            bow, {0.f, -0.55f, -0.88f}, Vec3(side, 1.f, 1.f));
    k.part("bowKnot", &k.root, smallBall(), bow, {0.f, -0.55f, -0.95f}, Vec3(0.11f));
}

void cat(FigureKit& k) {
    // A cone with a nearly flat underside, 0.62 high. It is used at two sizes, flattened in depth
    // by the scale, for the ear and its pink inside.
    const auto ear = MeshBank::get("figure.catEar", [] {
        return MeshShapes::lathe({{0.001f, -0.02f}, {0.38f, 0.f}, {0.001f, 0.62f}}, 20);
    });
    for (float side : {-1.f, 1.f}) {
        k.skinPart("ear", k.head, ear, kHeadCentre + Vec3(side * 0.55f, 0.68f, 0.1f), Vec3(1.f, 1.f, 0.5f),
                   Vec3(0.f, 0.f, side * -24.f));
        k.part("innerEar", k.head, ear, paint("#F7B3C2", 0.2f),
               kHeadCentre + Vec3(side * 0.55f, 0.72f, -0.04f), Vec3(0.6f, 0.7f, 0.2f),
               Vec3(0.f, 0.f, side * -24.f));
        k.part("muzzle", k.head, ball(), paint("#FFF8F0", 0.2f), k.face(side * 0.14f, -0.26f, -0.12f),
               Vec3(0.2f, 0.16f, 0.16f));
        // The last angle is 10, 0 and -10 degrees for the three whiskers at side 1 and the reverse
        // at side -1, so they spread like a fan and mirror each other.
        for (int i = 0; i < 3; ++i)
            k.part("whisker", k.head, MeshShapes::box({0.5f, 0.02f, 0.02f}), paint("#5B4A44", 0.3f),
                   k.face(side * 0.5f, -0.2f - 0.07f * float(i), 0.02f), Vec3(1.f),
                   Vec3(0.f, side * 20.f, side * (float(i) - 1.f) * -10.f));
    }
    k.part("nose", k.head,
           MeshBank::get("figure.catNose",
                         [] {
                             return ShapeMeshes::prism({{-0.1f, 0.05f}, {0.1f, 0.05f}, {0.f, -0.07f}}, 0.06f);
                         }),
           paint("#F0708A", 0.5f), k.face(0.f, -0.12f, 0.02f), Vec3(1.f), Vec3(-10.f, 0.f, 0.f));
    k.part("collar", &k.root,
           MeshBank::get("figure.catCollar", [] { return ShapeMeshes::torus(0.55f, 0.1f, 28, 8); }),
           paint("#3FA7E0", 0.5f), {0.f, -0.45f, 0.f}, Vec3(1.f, 0.7f, 1.f));
    k.part("bell", &k.root, ball(), paint("#FFD23F", 0.9f), {0.f, -0.62f, -0.6f}, Vec3(0.14f));
}

void bunny(FigureKit& k) {
    const Mat pink = paint("#F7B3C8", 0.25f);
    for (float side : {-1.f, 1.f}) {
        // The limb is centred on its position, so before the tilt it spans 0.75 to 2.35 above the
        // head's centre; the lower end is hidden inside the head of radius 1.
        k.skinPart("ear", k.head, limb(1.6f, 0.24f), kHeadCentre + Vec3(side * 0.36f, 1.55f, 0.1f),
                   Vec3(1.f, 1.f, 0.45f), Vec3(0.f, 0.f, side * -12.f));
        k.part("innerEar", k.head, limb(1.2f, 0.13f), pink, kHeadCentre + Vec3(side * 0.39f, 1.5f, 0.f),
               Vec3(1.f, 1.f, 0.3f), Vec3(0.f, 0.f, side * -12.f));
    }
    k.part("nose", k.head, ball(), paint("#F4879E", 0.5f), k.face(0.f, -0.1f, 0.03f),
           Vec3(0.1f, 0.08f, 0.08f));
    k.part("teeth", k.head, ShapeMeshes::roundedBox({0.2f, 0.16f, 0.06f}, 0.03f, 2), paint("#FFFFFF", 0.3f),
           k.face(0.f, -0.42f, 0.02f), Vec3(1.f), Vec3(-20.f, 0.f, 0.f));
    const Mat strap = paint("#8E72D6", 0.3f);
    // A strap spans y = -1.85 to -0.55 before its tilt, so the button at -1.75 lies near its lower
    // end.
    for (float side : {-1.f, 1.f}) {
        k.part("strap", &k.root, MeshShapes::box({0.22f, 1.3f, 0.08f}), strap, {side * 0.5f, -1.2f, -0.98f},
               Vec3(1.f), Vec3(-12.f, 0.f, 0.f));
        k.part("button", &k.root, smallBall(), paint("#FFD23F", 0.6f), {side * 0.5f, -1.75f, -1.08f},
               Vec3(0.09f));
    }
    k.part("pocket", &k.root, ShapeMeshes::roundedBox({0.8f, 0.55f, 0.08f}, 0.08f, 2), strap,
           {0.f, -2.4f, -1.12f});
}

// Built once, on the first call, and kept for the whole run, so references to its entries stay
// valid. The order of the entries is the order of the figures, both under the customers node and
// in `Handles::figures`. A list of skins must not be empty, because `build()` takes its first
// colour.
const std::vector<Look>& looks() {
    static const std::vector<const char*> people = {"#FFD8BF", "#F2C09C", "#D79E76", "#A86F48", "#7A4D32"};
    static const std::vector<Look> all = {
        {"girl", people, "#FF8FA3", false, girl},
        {"boy", people, "#FFC94A", false, boy},
        {"grandpa", people, "#86BE8C", false, grandpa},
        {"bear", {"#B8784A", "#D9A066", "#8E5C3C", "#F0E4D6"}, nullptr, true, bear},
        {"cat", {"#F5A65B", "#B9B9C6", "#FFF3E4", "#6F6F7A"}, nullptr, true, cat},
        {"bunny", {"#FFFFFF", "#F3E2D2", "#CDBBB2", "#EFD3DE"}, "#B9A2E6", true, bunny},
    };
    return all;
}

/// A speech bubble with an emoji picture on it, inactive.
Node& bubble(engine::Scene& s, Node& root, const std::string& name, const Color& rim,
             const std::vector<std::shared_ptr<engine::Sprite>>& emojis, presentation::randomEmoji*& emoji) {
    Node& b = s.createNode(name, &root);
    // Off from the start, so its emoji is drawn when it first shows, with its pictures in place.
    b.setActive(false);
    b.setLocalPosition({-0.55f, 3.05f, -0.5f});
    const Mat white = SceneKit::material("standard", Color::white(), 0.25f);
    SceneKit::meshNode(s, "cloud", &b, ball(), white).setLocalScale({0.8f, 0.72f, 0.2f});
    SceneKit::meshNode(s, "tail", &b, ball(), white, {0.32f, -0.66f, 0.f})
        .setLocalScale({0.16f, 0.16f, 0.1f});
    SceneKit::meshNode(s, "tailTip", &b, ball(), white, {0.46f, -0.9f, 0.f})
        .setLocalScale({0.08f, 0.08f, 0.06f});
    SceneKit::meshNode(
        s, "rim", &b, MeshBank::get("figure.bubbleRim", [] { return ShapeMeshes::torus(1.f, 0.04f, 40, 6); }),
        SceneKit::material("standard", rim, 0.4f), {0.f, 0.f, -0.05f})
        .setLocalEulerAngles({-90.f, 0.f, 0.f});
    // Reaches the rim as the child made last, so no other node may be added to the bubble between
    // the rim and this line. The scale is along the ring's own axes, before its quarter turn: x =
    // 0.8 and z = 0.72 match the cloud's width and height, while y is the ring's thickness.
    b.child(b.childCount() - 1).setLocalScale({0.8f, 1.f, 0.72f});
    auto quad = SceneKit::material("unlit", Color::white());
    quad->transparent = true;
    // The cloud is 0.2 deep on its front side, so z = -0.22 holds the picture 0.02 in front of it
    // and the two do not cut into each other.
    Node& pic = SceneKit::meshNode(
        s, "emoji", &b,
        MeshBank::get("figure.emojiQuad",
                      [] {
                          return MeshShapes::gradientQuad({1.05f, 1.05f}, glm::vec4(1.f), glm::vec4(1.f), 1);
                      }),
        quad, {0.f, 0.f, -0.22f});
    auto& img = pic.addComponent<engine::ui::Image>();
    // The picture is decoration and must not catch pointer hits.
    img.raycastTarget = false;
    emoji = &pic.addComponent<presentation::randomEmoji>();
    emoji->emojis = emojis;
    pic.addComponent<WorldImage>();
    return b;
}

} // namespace

// The settings give the walk and the grab point; the shoulders keep the defaults of `Rig`. The
// pointers in the result refer to nodes and components created in `scene`, so they are of use only
// as long as those exist.
CustomerFigures::Handles CustomerFigures::build(engine::Scene& s, const Settings& settings) {
    Handles h;
    h.customers = &s.createNode("customers");
    h.chooser = &h.customers->addComponent<presentation::randomCustomer>();
    CustomerClips::Rig rig;
    rig.entry = settings.entry;
    rig.atCounter = settings.atCounter;
    rig.exit = settings.exit;
    rig.grab = settings.grab;
    // Comes from the same rig as the controller, and the arms below are built with it. Changing
    // the shoulders or the grab point for one of them alone would make the hand miss the cone.
    const float arm = CustomerClips::armLength(rig);
    const auto controller = CustomerClips::controller(rig, settings.onPickup);

    for (const Look& look : looks()) {
        Figure f;
        f.root = &s.createNode(std::string("customer_") + look.name, h.customers);
        // Off while it is put together: randomCustomer shows it, and its components start then.
        f.root->setActive(false);
        f.root->setLocalPosition(settings.entry);
        FigureKit k(s, *f.root);
        // Keeps the order of the colours in the look. The first is worn from the start, and the
        // full list goes to the colour changer at the end.
        std::vector<Mat> skins;
        for (const char* c : look.skins)
            skins.push_back(paint(c, 0.25f));
        k.skin = skins.front();
        const Mat clothes = look.clothes ? paint(look.clothes, 0.25f) : nullptr;

        // Without clothes (bear and cat) the body joins the skin parts and changes colour with the
        // face and arms; otherwise it keeps its own material.
        if (clothes)
            k.part("body", f.root, body(), clothes, Vec3(0.f));
        else
            k.skinPart("body", f.root, body(), Vec3(0.f));
        k.head = &s.createNode("head", f.root);
        // Puts the head's centre at -0.45 + 1.05 = 0.6 and its lowest point at -0.4, just below
        // the body's top at -0.32, so the two overlap and no neck is needed.
        k.head->setLocalPosition({0.f, -0.45f, 0.f});
        k.skinPart("face", k.head, ball(), kHeadCentre, Vec3(kHeadRadius));
        eyesAndMouth(k, look.furryArms ? 1.1f : 1.f);
        look.dress(k);

        for (int which = 0; which < 2; ++which) {
            const bool nearArm = which == 0;
            // These names are part of the clips' paths. The other hand is called "farHand", which
            // leaves "hand" to the arm that takes the cone.
            Node& pivot = s.createNode(nearArm ? "armNear" : "armFar", f.root);
            pivot.setLocalPosition(nearArm ? rig.shoulderNear : rig.shoulderFar);
            // Stops the limb 0.18 short of the palm's centre, which is inside the palm's radius of
            // 0.3. An arm of 2 gives a limb of 1.82.
            const float length = arm - kHandRadius * 0.6f;
            if (look.furryArms || !clothes) {
                k.skinPart("arm", &pivot, limb(length, 0.21f), {0.f, -length * 0.5f, 0.f});
            } else {
                // The sleeve covers the limb down to about 0.41 of its length and the bare arm
                // starts at about 0.23, so they overlap; the sleeve is the wider one and hides the
                // joint.
                k.part("sleeve", &pivot, limb(length * 0.42f, 0.26f), clothes, {0.f, -length * 0.2f, 0.f});
                k.skinPart("arm", &pivot, limb(length * 0.75f, 0.19f), {0.f, -length * 0.6f, 0.f});
            }
            Node& hand = s.createNode(nearArm ? "hand" : "farHand", &pivot);
            // The full arm length, not the shortened limb, because this node is the point that has
            // to meet the grab point.
            hand.setLocalPosition({0.f, -arm, 0.f});
            k.skinPart("palm", &hand, ball(), Vec3(0.f), Vec3(kHandRadius));
            if (nearArm) {
                hand.setTag("hand");
                f.hand = &hand;
            }
        }
        // The last argument is filled by the call with the component that draws the emoji. Both
        // bubbles hang in the same place beside the head.
        f.bubble = &bubble(s, *f.root, "bubble", hex("#FFB84D"), EmojiArt::pleased(), f.emoji);
        f.wowBubble = &bubble(s, *f.root, "wowBubble", hex("#FF5C8A"), EmojiArt::delighted(), f.wowEmoji);

        f.skin = &f.root->addComponent<presentation::skinColorChanger>();
        f.skin->skinMats = skins;
        // Has to come after the arm loop, since the arms and palms are still adding renderers to
        // the list until then.
        f.skin->smr = k.skinParts;
        f.animator = &f.root->addComponent<engine::anim::Animator>();
        // One controller serves all the figures, which works because they share the rig and the
        // node names.
        f.animator->controller = controller;
        // Done once the tree is complete, so that the bubbles and hands get the layer too.
        SceneKit::setLayerDeep(*f.root, settings.layer);
        h.figures.push_back(f);
    }
    return h;
}

} // namespace content
