/*
 * Builds the sandbox for one level entirely in the constructor and then leaves the running to
 * components. The pour harness is made first, because the cone, the machine, the tap buttons and
 * the HUD take sizes from its setup or attach meshes and widgets to nodes its dispenser already
 * has. In play, the press and release callbacks of a key start and stop a tap on the dispenser,
 * SkinStepper updates the strands' meshes, and the HUD driver works from the dispenser and machine
 * handed to it. The shop, the cone and the machine's housing go on a layer for things that stand
 * still.
 */
#include "content/SandboxScene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/MeshShapes.h"
#include "content/SandboxHud.h"
#include "content/SkinStepper.h"
#include "content/WaffleCone.h"
#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "cream/CreamRenderer.h"
#include "cream/PourSound.h"
#include "cream/skin/CreamSkin.h"
#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/RenderSettings.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;

namespace {

// Where things stand, in world units: the cream lands from y = 0 up; the cone rim is just below it and
// the counter top under the cone's tip.
constexpr float kCounterTop = -3.45f;
// Used for both the pour and the machine model, so changing it moves the housing, hub and arm
// along with the height the cream falls from.
constexpr float kNozzleHeight = 2.5f;
constexpr float kCreamThickness = 0.3f;
constexpr int kTubeSides = 14;
// Rings along the strands at least this far apart. Particles land about 0.06 to 0.1 apart, so this
// keeps every second or third one: half the rings of the pour's default, and the spiral's outline still
// shows no corners at 1080 x 1920. From about 0.15 on, the bend at the root of a strand folds a ring
// inwards on some stacks (the landed-cream test pours every configured stack with these settings).
constexpr float kRingSpacing = 0.12f;
constexpr int kRebuildFrames = 3;

#if SOFTSERVE_CHINESE
constexpr bool kChinese = true;
#else
constexpr bool kChinese = false;
#endif

glm::vec4 rgb(float r, float g, float b) {
    return {r, g, b, 1.f};
}

// Each call makes a new material. Meshes that should share one must be given the same pointer, as
// the two shelves are with shelfMat.
std::shared_ptr<engine::Material> material(const char* shader, Color color, float gloss = 0.3f) {
    auto m = std::make_shared<engine::Material>(shader);
    m->setColor(color);
    m->setFloat("_Glossiness", gloss);
    return m;
}

/// A node with a mesh drawn in a material; it casts no contact shadow unless asked.
Node& meshNode(engine::Scene& s, const std::string& name, Node* parent, std::shared_ptr<engine::Mesh> mesh,
               std::shared_ptr<engine::Material> mat, Vec3 position = Vec3(0.f), bool shadow = false) {
    Node& n = s.createNode(name, parent);
    n.setLocalPosition(position);
    n.addComponent<engine::MeshFilter>().mesh = std::move(mesh);
    auto& r = n.addComponent<engine::MeshRenderer>();
    r.material = std::move(mat);
    r.castShadows = shadow;
    return n;
}

static_assert(SandboxScene::stillLayer != cream::CreamDispenser::kStrandLayer, "the cream moves");

/// Puts the node and everything under it on the still layer.
void standsStill(Node& n) {
    // Reaches only the children that exist at the time of the call, so the builders call it after
    // their last piece is attached.
    n.setLayer(SandboxScene::stillLayer);
    for (int i = 0; i < n.childCount(); ++i)
        standsStill(n.child(i));
}

// Scales the colour and keeps alpha, so a factor below 1 darkens: a red of 0.9 at 0.68 becomes
// 0.612. Nothing is clamped, so a factor above 1 can leave the 0 to 1 range.
Color scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

/// A UI node placed in its parent by anchors, size and offset.
Node& uiNode(engine::Scene& s, const std::string& name, Node* parent, Vec2 anchorMin, Vec2 anchorMax,
             Vec2 pivot, Vec2 sizeDelta, Vec2 offset = Vec2(0.f)) {
    // Where both anchors are the same point, sizeDelta is the node's size. Where they span the
    // parent, it is added to that span, so {-18, -18} with a centred pivot leaves a margin of 9 on
    // every side.
    Node& n = s.createNode(name, parent);
    auto& rt = n.addComponent<ui::RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.sizeDelta = sizeDelta;
    n.setLocalPosition({offset.x, offset.y, 0.f});
    return n;
}

// Images ignore presses unless asked, so decoration laid over a key does not take the touch meant
// for its face.
ui::Image& roundedImage(Node& n, Color color, float radius, bool catches = false) {
    auto& img = n.addComponent<ui::Image>();
    img.color = color;
    img.cornerRadius = radius;
    img.raycastTarget = catches;
    return img;
}

ui::Text& label(Node& n, const std::string& text, float size, Color color, bool bold = true,
                Color outline = Color(0.24f, 0.12f, 0.07f, 0.55f), float outlineWidth = 3.f) {
    auto& t = n.addComponent<ui::Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    t.outlineColor = outline;
    t.outlineWidth = outlineWidth;
    t.raycastTarget = false;
    return t;
}

/// Soft wallpaper stripes: cream and blush bands with a soft edge, tinted by the wall's gradient.
std::shared_ptr<engine::Texture> wallpaper() {
    // The colour depends on x alone, so a few identical rows are enough.
    const int w = 256, h = 4;
    engine::RgbaImage img(w, h);
    for (int x = 0; x < w; ++x) {
        const float u = float(x) / float(w);
        // Four whole waves fit the width, so the right edge runs on into the left one without a
        // seam; band goes from 0 to 1.
        const float band = 0.5f + 0.5f * std::cos(u * 2.f * 3.14159265f * 4.f);
        // Steepens and clips the wave into flat bands: k is 0 (cream) up to a band of 0.35 and 1
        // (blush) from about 0.68, and the slope between them is the soft edge.
        const float k = std::clamp((band - 0.35f) * 3.f, 0.f, 1.f);
        const float r = 1.f, g = 0.93f - 0.05f * k, b = 0.88f - 0.06f * k;
        for (int y = 0; y < h; ++y) {
            uint8_t* p = img.pixel(x, y);
            // The casts truncate: a cream pixel comes out as 255, 237, 224 and a blush one as 255,
            // 224, 209.
            p[0] = uint8_t(255.f * r);
            p[1] = uint8_t(255.f * g);
            p[2] = uint8_t(255.f * b);
            p[3] = 255;
        }
    }
    return std::make_shared<engine::Texture>(std::move(img));
}

} // namespace

SandboxScene::SandboxScene(game::config::GameConfig config, int level)
    : _config(std::move(config)), _level(level) {
    const auto& levels = _config.levels.levelData;
    // Levels count from 1: with five configured, 1 to 5 pass and 0 or 6 throw before anything is
    // built. Testing for less than 1 first keeps a negative level away from the unsigned cast.
    if (level < 1 || size_t(level) > levels.size())
        throw std::out_of_range("level " + std::to_string(level) + " is not configured (levels 1 to " +
                                std::to_string(levels.size()) + ")");
    const auto& data = levels[size_t(level - 1)];
    cream::PourSetup setup;
    setup.stackRadii = _config.iceCreamOf(data).stackRadii;
    setup.flavors = data.flavors;
    // The setup gets a pointer, not a copy, so it must point into the member _config; the
    // parameter has been moved from and is gone after the constructor.
    setup.flavorTable = &_config.flavors;
    setup.height = kNozzleHeight;
    setup.thickness = kCreamThickness;
    setup.longitudinalResolution = kRingSpacing;
    _pour = std::make_unique<cream::PourHarness>(setup);
    // Strands draw no blob of their own: the cone's contact shadow lies under the whole ice cream.
    if (auto* r = _pour->strandTemplate().getComponent<engine::MeshRenderer>())
        r->castShadows = false;
    // Round, smooth tubes rebuilt often enough to look live; the stepper runs the skins (see SkinStepper).
    if (auto* skin = _pour->strandTemplate().getComponent<cream::CreamSkin>()) {
        skin->sides = kTubeSides;
        skin->updateFrequency = kRebuildFrames;
        skin->setEnabled(false);
    }
    // The template's skin is disabled above, so this component is what keeps the strands' meshes
    // going. Without its renderer it would step nothing.
    _skins = &scene().createNode("skinStepper").addComponent<SkinStepper>();
    _skins->renderer = _pour->renderer();

    buildLook();
    buildShop();
    buildCone();
    buildMachine();
    buildTapButtons();
    buildHud();
    // Sound: the flow of cream while any tap is held (the taps' own sounds are bound to their buttons).
    scene().createNode("pourSound").addComponent<cream::PourSound>().dispenser = _pour->dispenser();
}

SandboxScene::~SandboxScene() = default;

// A turn runs from one radius of the stack to the next, so five radii make four turns.
int SandboxScene::turns() const {
    return int(_pour->setup().stackRadii.size()) - 1;
}

// Covers the latest frame only, and is 0 until the stepper has run once.
double SandboxScene::meshMs() const {
    return _skins->lastMs();
}

bool SandboxScene::completed() const {
    return _pour->machine().iceCreamCompleted;
}

void SandboxScene::buildLook() {
    engine::Scene& s = scene();
    Node& camNode = s.createNode("mainCamera");
    _camera = &camNode.addComponent<engine::Camera>();
    _camera->fieldOfView = 31.f;
    _camera->nearClipPlane = 0.5f;
    _camera->farClipPlane = 80.f;
    _camera->backgroundColor = Color(0.98f, 0.84f, 0.74f, 1.f);
    // The camera stands on the negative z side, so a larger z is farther away: the wall at 9 is
    // behind the cream at 0, and the counter front at -1.9 is before it.
    const Vec3 eye(0.f, 3.1f, -20.5f);
    const Vec3 target(0.f, 0.55f, 0.f);
    camNode.setPosition(eye);
    // The target is 2.55 below the eye and 20.5 in front of it, which tilts the view down by about
    // 7 degrees.
    camNode.setRotation(engine::vec::fromTo(engine::vec::forward, target - eye));

    // Late-afternoon light through the shop window, from the upper left and in front.
    Node& sun = s.createNode("sun");
    // This is the direction the light travels, not the place it comes from: towards +x, down and
    // away from the camera.
    sun.setRotation(engine::vec::fromTo(engine::vec::forward, glm::normalize(Vec3(0.45f, -0.75f, 0.5f))));
    auto& light = sun.addComponent<engine::Light>();
    light.color = Color(1.f, 0.95f, 0.86f, 1.f);
    light.intensity = 1.f;

    auto& look = s.createNode("renderSettings").addComponent<engine::RenderSettings>();
    look.ambientSkyColor = Color(0.62f, 0.56f, 0.55f, 1.f);
    look.ambientGroundColor = Color(0.42f, 0.32f, 0.27f, 1.f);
    look.contactShadows = true;
    // The shadow plane has to match the counter's upper face. The slab in buildShop is 0.3 thick
    // and centred 0.15 below kCounterTop, so its top lies exactly here.
    look.shadowGroundY = kCounterTop;
    look.shadowStrength = 0.5f;
    look.fog = true;
    // The same colour as the camera's background, so that distant things fade into it without an
    // edge; change the two together.
    look.fogColor = Color(0.98f, 0.84f, 0.74f, 1.f);
    look.fogDensity = 0.012f;
}

void SandboxScene::buildShop() {
    engine::Scene& s = scene();
    Node& shop = s.createNode("shop");
    // The wall: a warm gradient, light pooling towards the top, with soft wallpaper stripes.
    auto wallMat = material("unlit", Color::white());
    // The wall is unlit, so the gradient and stripes show the same whatever the sun does.
    wallMat->setTexture("_MainTex", wallpaper());
    meshNode(s, "wall", &shop,
             MeshShapes::gradientQuad({40.f, 30.f}, rgb(0.93f, 0.62f, 0.5f), rgb(1.f, 0.86f, 0.74f), 12),
             wallMat, {0.f, 4.f, 9.f});
    // A wainscot band and a rail at counter height along the wall.
    meshNode(s, "wainscot", &shop, MeshShapes::box({40.f, 4.2f, 0.2f}, rgb(0.62f, 0.82f, 0.76f)),
             material("standard", Color::white(), 0.2f), {0.f, -2.9f, 8.8f});
    // The rail spans y = -0.84 to -0.66 and so covers the top edge of the wainscot, which ends at
    // -0.8.
    meshNode(s, "rail", &shop, MeshShapes::box({40.f, 0.18f, 0.35f}, rgb(0.98f, 0.95f, 0.9f)),
             material("standard", Color::white(), 0.5f), {0.f, -0.75f, 8.7f});
    // Shelves with jars of toppings behind the machine.
    auto shelfMat = material("standard", Color(0.78f, 0.54f, 0.36f, 1.f), 0.25f);
    const Color jarColors[] = {{0.95f, 0.45f, 0.55f, 1.f}, {0.55f, 0.8f, 0.95f, 1.f},
                               {0.98f, 0.8f, 0.35f, 1.f},  {0.6f, 0.85f, 0.5f, 1.f},
                               {0.9f, 0.6f, 0.85f, 1.f},   {0.98f, 0.62f, 0.35f, 1.f}};
    for (int row = 0; row < 2; ++row) {
        // The lower shelf goes on the +x side and the upper one on the -x side, which leaves the
        // middle free for the machine.
        const float y = row == 0 ? 0.9f : 2.2f;
        const float side = row == 0 ? 1.f : -1.f;
        meshNode(s, "shelf", &shop, MeshShapes::box({4.f, 0.16f, 1.f}, rgb(1.f, 1.f, 1.f)), shelfMat,
                 {side * 4.2f, y, 8.2f});
        for (int j = 0; j < 3; ++j) {
            // Jars stand at 2.9, 4.1 and 5.3 from the middle and are at most 0.96 wide, so they do
            // not touch each other and stay on the shelf, which spans 2.2 to 6.2.
            const float x = side * (2.9f + 1.2f * float(j));
            // Row 0 takes colours 0, 1 and 2; row 1 takes 4, 5 and, wrapped round from 6, colour
            // 0.
            const Color c = jarColors[(row * 4 + j) % 6];
            // A lathe profile lists {radius, height} from the bottom up. Its ends stop at 0.001 so
            // that no ring shrinks to a single point. The 0.08 added to y is half the shelf's
            // thickness, which stands the jar on top of it.
            meshNode(s, "jar", &shop,
                     MeshShapes::lathe({{0.001f, 0.f},
                                        {0.42f, 0.f},
                                        {0.48f, 0.12f},
                                        {0.48f, 0.8f},
                                        {0.36f, 0.95f},
                                        {0.38f, 1.1f},
                                        {0.001f, 1.12f}},
                                       28),
                     material("standard", c, 0.7f), {x, y + 0.08f, 8.1f});
        }
    }
    // The counter: a marble top over a pastel front with panels.
    meshNode(s, "counterTop", &shop, MeshShapes::box({30.f, 0.3f, 7.f}, rgb(0.92f, 0.86f, 0.82f)),
             material("standard", Color(0.86f, 0.8f, 0.76f, 1.f), 0.55f), {0.f, kCounterTop - 0.15f, 1.5f});
    // The strip spans 0.27 to 0.45 below the counter top: it overlaps the lower edge of the slab
    // and ends just where counterFront begins, hiding the join.
    meshNode(s, "counterEdge", &shop, MeshShapes::box({30.f, 0.18f, 0.25f}, rgb(0.95f, 0.55f, 0.62f)),
             material("standard", Color::white(), 0.4f), {0.f, kCounterTop - 0.36f, -2.05f});
    meshNode(s, "counterFront", &shop, MeshShapes::box({30.f, 6.f, 0.2f}, rgb(0.99f, 0.8f, 0.82f)),
             material("standard", Color::white(), 0.2f), {0.f, kCounterTop - 3.45f, -1.9f});
    // Nine panels, 2.2 wide and 2.8 apart, leave gaps of 0.6 and reach 12.3 to either side, inside
    // the front's 15. Their faces stand 0.08 before the front, so the surfaces do not coincide.
    for (int j = -4; j <= 4; ++j)
        meshNode(s, "counterPanel", &shop, MeshShapes::box({2.2f, 4.6f, 0.12f}, rgb(0.97f, 0.72f, 0.75f)),
                 material("standard", Color::white(), 0.2f), {float(j) * 2.8f, kCounterTop - 3.3f, -2.02f});
    standsStill(shop);
}

void SandboxScene::buildCone() {
    engine::Scene& s = scene();
    WaffleCone cone;
    // The rim follows the level's first stack radius: a radius of 0.9 gives a rim of 1.04. The
    // stack must hold at least one radius.
    cone.rimRadius = _pour->setup().stackRadii.front() + 0.14f;
    // With a thickness of 0.3 the rim lies at -0.135, slightly less than half a strand below the
    // height where cream lands.
    cone.rimY = -kCreamThickness * 0.45f;
    // The height is worked out backwards from where the tip should be, 0.33 above the counter:
    // -0.135 + 3.12 = 2.985. Moving the rim or the counter changes the cone's length and keeps
    // that gap.
    cone.height = cone.rimY - (kCounterTop + 0.33f);
    auto waffle = material("standard", Color::white(), 0.18f);
    // The cone and its holder make one shadow caster on the counter.
    Node& coneNode = meshNode(s, "cone", nullptr, cone.body(), waffle, Vec3(0.f), true);
    meshNode(s, "coneRim", &coneNode, cone.rim(), waffle, Vec3(0.f), true);
    const float tipY = cone.rimY - cone.height;
    // The profile climbs from the counter to a lip at tipY + 0.76, then turns inwards and back
    // down to tipY + 0.5, so the holder shows an inner wall round the cone instead of an open
    // edge.
    meshNode(s, "coneHolder", &coneNode,
             MeshShapes::lathe({{0.001f, kCounterTop},
                                {0.62f, kCounterTop},
                                {0.66f, kCounterTop + 0.06f},
                                {0.5f, tipY + 0.55f},
                                {0.56f, tipY + 0.72f},
                                {0.5f, tipY + 0.76f},
                                {0.3f, tipY + 0.5f}},
                               40),
             material("standard", Color(0.62f, 0.86f, 0.84f, 1.f), 0.8f), Vec3(0.f), true);
    standsStill(coneNode);
}

void SandboxScene::buildMachine() {
    engine::Scene& s = scene();
    cream::CreamDispenser& d = _pour->dispenser();
    const Color body(0.97f, 0.95f, 0.92f, 1.f);
    const Color trim(0.95f, 0.5f, 0.58f, 1.f);
    auto bodyMat = material("standard", body, 0.55f);
    auto trimMat = material("standard", trim, 0.6f);
    auto chrome = material("standard", Color(0.8f, 0.82f, 0.86f, 1.f), 0.95f);

    Node& machine = s.createNode("machine");
    // The housing's underside, at 3.25. The box is 3 high and centred 1.5 above this, so the cap
    // placed at baseY + 3 rests on its top.
    const float baseY = kNozzleHeight + 0.75f;
    meshNode(s, "housing", &machine, MeshShapes::box({3.6f, 3.f, 2.4f}, rgb(1.f, 1.f, 1.f)), bodyMat,
             {0.f, baseY + 1.5f, 0.4f});
    // The band is 0.1 wider and deeper than the housing, which keeps its faces 0.05 outside the
    // housing's so the two do not flicker through each other.
    meshNode(s, "housingBand", &machine, MeshShapes::box({3.7f, 0.32f, 2.5f}, rgb(1.f, 1.f, 1.f)), trimMat,
             {0.f, baseY + 0.25f, 0.4f});
    meshNode(s, "housingCap", &machine,
             MeshShapes::lathe({{1.9f, 0.f}, {1.9f, 0.18f}, {1.6f, 0.42f}, {0.001f, 0.5f}}, 48), trimMat,
             {0.f, baseY + 3.f, 0.4f});
    // The hub on the dispenser's axis that the arm swings from.
    meshNode(s, "hub", &machine,
             MeshShapes::lathe({{0.001f, -0.1f}, {0.28f, -0.1f}, {0.3f, 0.f}, {0.3f, 0.9f}, {0.4f, 1.f}}, 32),
             chrome, {0.f, kNozzleHeight + 0.28f, 0.f});
    // Done before the arm, nozzle and taps get their meshes. Those hang from the dispenser's own
    // nodes, not from machine, so they stay off the still layer.
    standsStill(machine);

    // The arm (the dispenser's second child) and the star nozzle (its first child, where cream appears).
    if (d.node().childCount() > 1) {
        Node& arm = d.node().child(1);
        arm.setLocalPosition({0.f, kNozzleHeight + 0.42f, 0.f});
        // The beam is 1 long and centred at 0.5, so it runs from the arm's pivot to x = 1. Turning
        // or stretching the arm therefore leaves the inner end at the hub.
        meshNode(s, "armBeam", &arm, MeshShapes::box({1.f, 0.16f, 0.26f}, rgb(1.f, 1.f, 1.f)), chrome,
                 {0.5f, 0.f, 0.f});
    }
    if (Node* nozzle = d.creamTap.get()) {
        // With only eight segments the nozzle looks faceted beside the rounder chrome parts. The
        // profile starts at -0.02, which puts the mouth at about the node's origin.
        nozzle->addComponent<engine::MeshFilter>().mesh = MeshShapes::lathe(
            {{0.06f, -0.02f}, {0.12f, 0.02f}, {0.2f, 0.22f}, {0.2f, 0.3f}, {0.24f, 0.34f}, {0.24f, 0.5f}}, 8);
        auto& r = nozzle->addComponent<engine::MeshRenderer>();
        r.material = chrome;
        r.castShadows = false;
    }

    // Tap handles: a lever on each tap pivot, the knob in the flavour's tap colour (set by the dispenser on
    // the first child's material).
    for (size_t k = 0; k < d.taps.size(); ++k) {
        Node* tap = d.taps[k].get();
        // An empty tap slot is passed over, and the other taps still get their parts.
        if (!tap)
            continue;
        if (tap->childCount() > 0) {
            Node& handle = tap->child(0);
            if (auto* mf = handle.getComponent<engine::MeshFilter>()) {
                std::vector<MeshShapes::ProfilePoint> knob;
                // Thirteen points go up a half circle from the bottom pole at height 0.38 to the
                // top at 0.86.
                for (int i = 0; i <= 12; ++i) {
                    const float a = 3.14159265f * (float(i) / 12.f - 0.5f);
                    // Above the middle the radius is multiplied by 1.4, which makes the knob
                    // top-heavy: 0.201 at the middle, but about 0.271 one step higher. The added
                    // 0.001 keeps the radius above zero at the poles.
                    knob.push_back({0.001f + 0.2f * std::cos(a) * (1.f + 0.4f * (a > 0 ? 1.f : 0.f)),
                                    0.62f + 0.24f * std::sin(a)});
                }
                // The stem goes in front because the profile runs from the bottom up. It ends at
                // 0.46, above the knob's lower pole at 0.38, so that pole is hidden inside it.
                knob.insert(knob.begin(), {{0.001f, 0.f}, {0.09f, 0.f}, {0.07f, 0.4f}, {0.12f, 0.46f}});
                mf->mesh = MeshShapes::lathe(knob, 24);
            }
            if (auto* mr = handle.getComponent<engine::MeshRenderer>()) {
                mr->castShadows = false;
                // Only the gloss changes here; the colour remains the dispenser's to set.
                if (mr->material)
                    mr->material->setFloat("_Glossiness", 0.75f);
            }
        }
        meshNode(s, "tapMount", tap,
                 MeshShapes::lathe({{0.001f, -0.12f}, {0.2f, -0.12f}, {0.2f, 0.1f}, {0.001f, 0.1f}}, 20),
                 chrome, Vec3(0.f));
        meshNode(s, "tapSpout", tap,
                 MeshShapes::lathe({{0.001f, -0.55f}, {0.1f, -0.55f}, {0.09f, -0.1f}, {0.001f, -0.1f}}, 16),
                 chrome, Vec3(0.f));
    }
}

void SandboxScene::buildTapButtons() {
    engine::Scene& s = scene();
    cream::CreamDispenser& d = _pour->dispenser();
    // The first button stands for all three: the canvas is found as its grandparent, with the
    // key's panel in between. If that chain is broken, no key is dressed.
    Node* firstButton = d.tapBtns[0].get();
    if (!firstButton || !firstButton->parent() || !firstButton->parent()->parent())
        return;
    Node& canvasNode = *firstButton->parent()->parent();
    // Portrait phones differ in height: the buttons keep the width of the screen.
    canvasNode.addComponent<ui::Canvas>().matchWidthOrHeight = 0.f;
    canvasNode.addComponent<ui::RectTransform>().setStretch();

    const auto& data = _config.levels.levelData[size_t(_level - 1)];
    // Three keys of 318 with two gaps of 34 take 1022 units across. The centres come out at -352,
    // 0 and 352 from the middle.
    const float width = 318.f, height = 232.f;
    for (int k = 0; k < 3; ++k) {
        Node* button = d.tapBtns[size_t(k)].get();
        if (!button)
            continue;
        Node& panel = *button->parent();
        // The level's flavours are indices into the flavour table, one per key: with {4, 0, 2} the
        // middle key shows entry 0. The level needs three of them, all present in the table.
        const auto& flavor = _config.flavors.flavorData[size_t(data.flavors[size_t(k)])];
        const Color face = flavor.tapBtnColor;

        auto& prt = panel.addComponent<ui::RectTransform>();
        prt.setFixed({0.5f, 0.f}, {width, height});
        prt.pivot = {0.5f, 0.f};
        panel.setLocalPosition({float(k - 1) * (width + 34.f), 78.f, 0.f});
        // The key's side, seen below its face; the face sinks into it when pressed.
        roundedImage(panel, scaled(face, 0.68f), 46.f);

        auto& brt = button->addComponent<ui::RectTransform>();
        brt.setStretch();
        // The face is 26 units shorter than its panel, so a part of the darker side remains in
        // view.
        brt.sizeDelta = {0.f, -26.f};
        brt.pivot = {0.5f, 0.5f};
        // The button's first child has to exist and carry an Image, as it becomes the face and the
        // button's target graphic.
        Node& image = button->child(0);
        auto& irt = image.addComponent<ui::RectTransform>();
        irt.setStretch();
        auto* img = image.getComponent<ui::Image>();
        img->cornerRadius = 46.f;
        // Presses land on the face; the sheen, the key hint and the texts over it are all set to
        // let them through.
        img->raycastTarget = true;
        // A soft sheen over the upper half of the face.
        Node& sheen =
            uiNode(s, "sheen", &image, {0.f, 0.5f}, {1.f, 1.f}, {0.5f, 1.f}, {-28.f, -22.f}, {0.f, -10.f});
        roundedImage(sheen, Color(1.f, 1.f, 1.f, 0.2f), 36.f);
        // Key hint in the corner.
        Node& hint =
            uiNode(s, "keyHint", &image, {1.f, 0.f}, {1.f, 0.f}, {1.f, 0.f}, {46.f, 46.f}, {-16.f, 14.f});
        // A radius of 23 is half of the hint's 46, which makes it a circle.
        roundedImage(hint, Color(1.f, 1.f, 1.f, 0.4f), 23.f);
        Node& hintText = uiNode(s, "keyHintText", &hint, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f});
        label(hintText, std::to_string(k + 1), 30.f, Color(1.f, 1.f, 1.f, 0.95f), true, scaled(face, 0.5f),
              2.f);

        auto& b = button->addComponent<ui::Button>();
        b.targetGraphic = *img;
        b.pressedColor = Color(0.86f, 0.86f, 0.86f, 1.f);
        // The callbacks run long after this loop has ended, so they hold copies of this pointer
        // and of k. A reference to k would dangle. The dispenser has to outlive the buttons.
        cream::CreamDispenser* dispenser = &d;
        b.onPress.push_back([dispenser, k] { dispenser->StartPouring(k); });
        b.onRelease.push_back([dispenser, k] { dispenser->StopPouring(k); });
        b.onPress.push_back([] { engine::Services::audio().play(engine::SoundId::TapPress); });
        b.onRelease.push_back([] { engine::Services::audio().play(engine::SoundId::TapRelease); });
        _buttons[size_t(k)] = &b;

        // The flavour name (set by the dispenser in the edition's language) and the other language below.
        if (panel.childCount() > 1) {
            Node& nameNode = panel.child(1);
            auto& lrt = nameNode.addComponent<ui::RectTransform>();
            // The name gets the top 58 percent of the panel: about 135 of 232 units, less 26, or
            // roughly 109 in height.
            lrt.anchorMin = {0.f, 0.42f};
            lrt.anchorMax = {1.f, 1.f};
            lrt.pivot = {0.5f, 0.5f};
            lrt.sizeDelta = {-16.f, -26.f};
            // Both names are outlined in the key's own hue at 42 percent, which keeps white
            // letters readable on a pale flavour.
            const Color ink = scaled(face, 0.42f);
            if (auto* t = nameNode.getComponent<ui::Text>()) {
                t->fontSize = 48.f;
                t->bold = true;
                t->color = Color::white();
                t->outlineColor = Color(ink.r, ink.g, ink.b, 0.9f);
                t->outlineWidth = 4.f;
                t->raycastTarget = false;
                t->alignment = ui::Text::Align::Center;
                // The rounded face, shrunk where a long flavour name would leave its key.
                t->face = ui::Text::Face::Display;
                t->fontSize = 58.f;
                t->bestFit = true;
                t->minFontSize = 26.f;
            }
            // Hangs from the bottom edge of the name by its own top edge, raised by 6, so its 62
            // units reach 56 below that edge.
            Node& second = uiNode(s, "flavorNameOther", &nameNode, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 1.f},
                                  {0.f, 62.f}, {0.f, 6.f});
            label(second, kChinese ? flavor.flavorName : flavor.flavorNameCN, 38.f,
                  Color(1.f, 1.f, 1.f, 0.95f), false, Color(ink.r, ink.g, ink.b, 0.75f), 2.f)
                .bestFit = true;
        }
    }
}

void SandboxScene::buildHud() {
    engine::Scene& s = scene();
    Node& hud = s.createNode("hud");
    auto& canvas = hud.addComponent<ui::Canvas>();
    canvas.sortOrder = 1;
    canvas.matchWidthOrHeight = 0.f;
    hud.addComponent<ui::RectTransform>().setStretch();

    // The shop sign at the top.
    Node& sign = uiNode(s, "sign", &hud, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {700.f, 172.f}, {0.f, -40.f});
    roundedImage(sign, Color(0.96f, 0.42f, 0.52f, 1.f), 60.f);
    // The face is 18 smaller both ways, which leaves a 9 unit border of the sign's pink around it;
    // its corners are tightened from 60 to 52 to run along with the outer ones.
    Node& signFace = uiNode(s, "signFace", &sign, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {-18.f, -18.f});
    roundedImage(signFace, Color(1.f, 0.97f, 0.93f, 1.f), 52.f);
    Node& title = uiNode(s, "signTitle", &signFace, {0.f, 0.45f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f});
    auto& titleText = label(title, kChinese ? "软冰淇淋小店" : "Soft Serve Shop", 80.f,
                            Color(0.93f, 0.36f, 0.47f, 1.f), true, Color(1.f, 1.f, 1.f, 1.f), 3.f);
    titleText.face = ui::Text::Face::Display;
    titleText.bestFit = true;
    Node& subtitle =
        uiNode(s, "signSubtitle", &signFace, {0.f, 0.f}, {1.f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 6.f});
    label(subtitle, kChinese ? "Soft Serve Shop · 倒冰淇淋" : "冰淇淋小店 · hold a tap to pour", 40.f,
          Color(0.55f, 0.33f, 0.25f, 1.f), false, Color::clear(), 0.f);

    // Stack progress: a pill that fills with the laid turns.
    Node& bar =
        uiNode(s, "progress", &hud, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {560.f, 60.f}, {0.f, -224.f});
    roundedImage(bar, Color(0.45f, 0.25f, 0.2f, 0.35f), 32.f);
    Node& fillNode = uiNode(s, "progressFill", &bar, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {-12.f, -12.f});
    auto& fill = roundedImage(fillNode, Color(1.f, 0.78f, 0.3f, 1.f), 26.f);
    fill.type = ui::Image::Type::Filled;
    fill.fillMethod = ui::Image::FillMethod::Horizontal;
    // The bar starts empty, and the image is then handed to the HUD driver below.
    fill.setFillAmount(0.f);
    Node& barText = uiNode(s, "progressText", &bar, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f});
    auto& progressText = label(barText, "", 40.f, Color::white());

    // The frame-time overlay (F3), hidden at start.
    _overlay =
        &uiNode(s, "frameTimes", &hud, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {470.f, 330.f}, {24.f, 330.f});
    roundedImage(*_overlay, Color(0.1f, 0.06f, 0.05f, 0.72f), 24.f);
    Node& overlayText =
        uiNode(s, "frameTimesText", _overlay, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {-36.f, -28.f});
    _overlayText = &label(overlayText, "", 32.f, Color(0.95f, 1.f, 0.9f, 1.f), false, Color::clear(), 0.f);
    _overlayText->alignment = ui::Text::Align::TopLeft;
    // The text is a child of this panel, so switching the panel's active state shows or hides
    // both.
    _overlay->setActive(false);

    cream::CreamDispenser& d = _pour->dispenser();
    Node& hudDriver = s.createNode("sandboxHud");
    _hud = &hudDriver.addComponent<SandboxHud>();
    _hud->dispenser = d;
    _hud->machine = _pour->machine();
    _hud->progressFill = fill;
    _hud->progressText = progressText;
    _hud->doneText = kChinese ? "完成!" : "Done!";
    // The total that the laid turns are measured against; it follows from the level's stack, so it
    // is handed over once.
    _hud->turns = turns();
    if (d.node().childCount() > 1)
        _hud->arm = d.node().child(1);
    for (size_t k = 0; k < 3; ++k) {
        Node* button = d.tapBtns[k].get();
        // The driver gets a key only when its name label exists too, so an entry is either a
        // complete pair or left unset. The label belongs to the panel and not to the button, which
        // is why both are passed.
        if (button && button->parent() && button->parent()->childCount() > 1) {
            _hud->buttons[k] = *button;
            _hud->labels[k] = button->parent()->child(1);
        }
    }
}

} // namespace content
