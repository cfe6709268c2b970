#include "content/scenes/sandbox/SandboxScene.h"

#include <stdexcept>

#include "content/kit/SceneKit.h"
#include "content/panels/HudPanel.h"
#include "content/panels/TapButtonPanel.h"
#include "content/props/ConeStand.h"
#include "content/props/CreamPeak.h"
#include "content/props/MachineBody.h"
#include "content/props/ShopBackdrop.h"
#include "content/props/ShopLook.h"
#include "content/scenes/sandbox/SandboxHud.h"
#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "cream/PourSound.h"
#include "cream/skin/CreamSkin.h"
#include "engine/Camera.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace content {

namespace {

// Where things stand, in world units: the cream lands from y = 0 up; the cone rim is just below it and
// the counter top under the cone's tip.
constexpr float kCounterTop = -3.45f;
constexpr float kNozzleHeight = 2.5f;
constexpr float kCreamThickness = 0.36f;
// Rings along the strands at least this far apart. Particles land about 0.06 to 0.1 apart, so this
// keeps every second to fourth one: the fluted rings have 25 points where round ones had 15, and this
// spacing keeps the cream's triangles where they were; the spiral's outline still shows no corners at
// 1080 x 1920 (the landed-cream test pours every configured stack with these settings).
constexpr float kRingSpacing = 0.2f;
// Every frame: the falling stream's tube keeps up with the nozzle (at 3 frames it trailed it by a
// fifth of a unit); strands at rest stop rebuilding, so only the moving cream costs anything.
constexpr int kRebuildFrames = 1;

static_assert(SandboxScene::stillLayer != cream::CreamDispenser::kStrandLayer, "the cream moves");

} // namespace

SandboxScene::SandboxScene(game::config::GameConfig config, game::config::StringTable strings, int level)
    : _config(std::move(config)), _strings(std::move(strings)), _level(level) {
    const auto& levels = _config.levels.levelData;
    if (level < 1 || size_t(level) > levels.size())
        throw std::out_of_range("level " + std::to_string(level) + " is not configured (levels 1 to " +
                                std::to_string(levels.size()) + ")");
    const auto& data = levels[size_t(level - 1)];
    cream::PourSetup setup;
    setup.stackRadii = _config.iceCreamOf(data).stackRadii;
    setup.flavors = data.flavors;
    setup.flavorTable = &_config.flavors;
    setup.height = kNozzleHeight;
    setup.thickness = kCreamThickness;
    setup.longitudinalResolution = kRingSpacing;
    // The nozzle turns from the first press: the first cream lands as the start of the first turn, not
    // in a heap under a waiting nozzle.
    setup.allowRotation = true;
    _pour = std::make_unique<cream::PourHarness>(setup);
    // Strands draw no blob of their own: the cone's contact shadow lies under the whole ice cream.
    if (auto* r = _pour->strandTemplate().getComponent<engine::MeshRenderer>())
        r->castShadows = false;
    // Fluted strands (the rig's default) rebuilt often enough to look live; the scene clocks their
    // rebuilds for the frame-time overlay.
    if (auto* skin = _pour->strandTemplate().getComponent<cream::CreamSkin>())
        skin->updateFrequency = kRebuildFrames;
    scene().timeUpdatesOf<cream::CreamSkin>();

    // The shop, counter, cone and machine housing stand still.
    engine::Scene& s = scene();
    _camera = ShopLook::build(s, kCounterTop).camera;
    SceneKit::setLayerDeep(*ShopBackdrop::build(s, kCounterTop).root, stillLayer);
    SceneKit::setLayerDeep(*ConeStand::build(s, setup.stackRadii.front(), kCreamThickness, kCounterTop).cone,
                           stillLayer);
    SceneKit::setLayerDeep(*MachineBody::build(s, _pour->rig(), kNozzleHeight, kCreamThickness).housing,
                           stillLayer);

    std::array<const game::config::flavorData*, 3> flavors{};
    for (int k = 0; k < 3; ++k)
        flavors[size_t(k)] = &_config.flavorOf(data, k);
    _buttons = TapButtonPanel::dress(s, _pour->tapButtons(), flavors, _pour->dispenser());
    buildHud();
    // The soft peak laid on the last strand's end when the stack is complete.
    auto& peak = s.createNode("creamPeak").addComponent<CreamPeak>();
    peak.dispenser = _pour->dispenser();
    peak.machine = _pour->machine();
    peak.thickness = kCreamThickness;
    // Sound: the flow of cream while any tap is held (the taps' own sounds are bound to their buttons).
    s.createNode("pourSound").addComponent<cream::PourSound>().dispenser = _pour->dispenser();
}

SandboxScene::~SandboxScene() = default;

void SandboxScene::closeUp() {
    // The top of the stack stands about one cream thickness per turn above the first landing plane.
    const float top = kCreamThickness * float(turns());
    const engine::Vec3 target(0.f, top * 0.55f, 0.f);
    const engine::Vec3 eye(0.5f, top + 2.4f, -7.6f);
    engine::Node& n = _camera->node();
    n.setPosition(eye);
    n.setRotation(engine::vec::fromTo(engine::vec::forward, target - eye));
}

int SandboxScene::turns() const {
    return int(_pour->setup().stackRadii.size()) - 1;
}

double SandboxScene::meshMs() const {
    return _pour->scene().timedUpdateMs();
}

bool SandboxScene::completed() const {
    return _pour->machine().iceCreamCompleted;
}

void SandboxScene::buildHud() {
    engine::Scene& s = scene();
    const HudPanel::Handles panel = HudPanel::build(s, _strings);
    _overlay = panel.overlay;
    _overlayText = panel.overlayText;

    // What moves on the screen as the pour goes on.
    const DispenserRig::Handles& rig = _pour->rig();
    const TapButtonPanel::Handles& keys = _pour->tapButtons();
    auto& hud = s.createNode("sandboxHud").addComponent<SandboxHud>();
    hud.dispenser = *rig.dispenser;
    hud.machine = *rig.machine;
    hud.progressFill = *panel.progressFill;
    hud.progressText = *panel.progressText;
    hud.doneText = _strings.text("sandbox.done");
    hud.turns = turns();
    hud.arm = *rig.arm;
    for (size_t k = 0; k < 3; ++k) {
        hud.buttons[k] = *keys.keys[k].button;
        hud.labels[k] = *keys.keys[k].label;
    }
}

} // namespace content
