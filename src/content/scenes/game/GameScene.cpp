#include "content/scenes/game/GameScene.h"

#include "content/kit/SceneKit.h"
#include "content/kit/ShowUnless.h"
#include "content/props/ConeStand.h"
#include "content/props/MachineBody.h"
#include "content/props/ShopBackdrop.h"
#include "content/props/ShopLook.h"
#include "content/scenes/game/CnRecording.h"
#include "cream/CreamDispenser.h"
#include "cream/PourSound.h"
#include "cream/skin/CreamSkin.h"
#include "engine/Camera.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/config/GameConfig.h"
#include "game/galleryItem.h"
#include "game/gameManager.h"
#include "game/mysteryBox.h"
#include "platform/haptics/iOSHapticController.h"
#include "services/ads/advert.h"
#include "services/ads/cnAdvert.h"
#include "services/analytics/customAttribution.h"
#include "services/analytics/eventsScript.h"
#include "shop/cone.h"

namespace content {

using engine::Node;
using engine::Vec3;

namespace {

// Where things stand, in world units, as in the pour sandbox: the cream lands from y = 0 up, the cone's
// rim just below, the counter top under the cone's tip.
constexpr float kCounterTop = -3.45f;
constexpr float kNozzleHeight = 2.5f;
constexpr float kCreamThickness = 0.3f;
constexpr float kFirstRadius = 1.2f; // every configured stack starts at this radius
constexpr float kRingSpacing = 0.12f;
constexpr int kTubeSides = 14;
constexpr int kRebuildFrames = 3;
// Cream falls from the nozzle at this speed (the sandbox's slower fall makes the nozzle wait for it).
constexpr float kPourSpeed = 100.f;
// Seconds of play between interstitials.
constexpr float kInterstitialInterval = 30.f;

/// A camera that renders only when asked (into the picture it is given), looking from `eye` at `at`.
engine::Camera& pictureCamera(engine::Scene& s, const char* name, Vec3 eye, Vec3 at, uint32_t mask) {
    Node& n = s.createNode(name);
    n.setPosition(eye);
    n.setRotation(engine::vec::fromTo(engine::vec::forward, at - eye));
    auto& cam = n.addComponent<engine::Camera>();
    cam.fieldOfView = 32.f;
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 60.f;
    cam.cullingMask = mask;
    cam.backgroundColor = engine::Color(1.f, 0.95f, 0.9f, 1.f);
    cam.setEnabled(false);
    return cam;
}

} // namespace

GameScene::Handles GameScene::build(engine::Scene& s, const GameSceneContext& ctx) {
    Handles h;
    const game::config::GameConfig& config = *ctx.config;
    const game::config::StringTable& texts = *ctx.strings;

    // The coordinators and the haptics switch: a copy made by a later load removes itself.
    s.createNode("eventsScript").addComponent<services::eventsScript>();
    s.createNode("customAttribution").addComponent<services::customAttribution>();
    s.createNode("advert").addComponent<services::advert>().maxtimer = kInterstitialInterval;
    if (ctx.chinese)
        s.createNode("cnAdvert").addComponent<services::cnAdvert>();
    s.createNode("iOSHapticController").addComponent<platform::iOSHapticController>();

    // The shop, its counter and the machine; what stands still goes on the still layer.
    h.mainCam = ShopLook::build(s, kCounterTop).camera;
    h.mainCam->cullingMask &= ~(1u << game::gameManager::targetDisplayLayer);
    SceneKit::setLayerDeep(*ShopBackdrop::build(s, kCounterTop).root, stillLayer);
    DispenserRig::Settings rig;
    rig.flavorTable = &config.flavors;
    rig.height = kNozzleHeight;
    rig.thickness = kCreamThickness;
    rig.longitudinalResolution = kRingSpacing;
    rig.startRadius = kFirstRadius;
    rig.pourInitialSpeed = kPourSpeed;
    h.rig = DispenserRig::build(s, rig);
    if (auto* skin = h.rig.strandTemplate->getComponent<cream::CreamSkin>()) {
        skin->sides = kTubeSides;
        skin->updateFrequency = kRebuildFrames;
    }
    // The cone's contact shadow lies under the whole ice cream; strands cast none of their own.
    if (auto* r = h.rig.strandTemplate->getComponent<engine::MeshRenderer>())
        r->castShadows = false;
    SceneKit::setLayerDeep(*MachineBody::build(s, h.rig, kNozzleHeight).housing, stillLayer);
    s.createNode("pourSound").addComponent<cream::PourSound>().dispenser = *h.rig.dispenser;

    // The cone in its holder.
    Node& cone = *ConeStand::build(s, kFirstRadius, kCreamThickness, kCounterTop).cone;
    cone.addComponent<shop::cone>().holdingOffset = 0.5f;

    // The panels, the tap keys inside the game panel.
    h.frame = FramePanel::build(s);
    h.game = GamePanel::build(s, texts);
    h.taps = TapButtonPanel::build(s);
    GamePanel::attachTapBar(h.game, h.taps);
    for (size_t k = 0; k < 3; ++k)
        h.rig.dispenser->tapBtns[k] = h.taps.keys[k].button;
    TapButtonPanel::Dress dress;
    dress.otherLanguage = false;
    dress.ownCanvas = false;
    dress.labelsFollowKeys = true;
    dress.bindPour = false;
    dress.followTint = true;
    const auto& flavors = config.flavors.flavorData;
    h.tapButtons = TapButtonPanel::dress(s, h.taps, {&flavors.at(0), &flavors.at(1), &flavors.at(2)},
                                         *h.rig.dispenser, dress);
    h.menu = MenuPanel::build(s, texts);
    h.match = MatchPanel::build(s, texts, ctx.chinese);
    h.box = MysteryBoxPanel::build(s, texts);
    h.gallery = GalleryPanel::build(s, texts);
    h.galleryView = GalleryViewPanel::build(s, texts);
    h.decoration = DecorationPanel::build(s, texts);
    h.rating = RatingPanel::build(s, texts);
    h.consent = ConsentPanel::build(s, texts);
    h.tutorials = {TutorialPanel::build(s, texts, TutorialPanel::Lesson::Pour),
                   TutorialPanel::build(s, texts, TutorialPanel::Lesson::Swirl)};
    // The menu's hint steps aside while a tutorial overlay teaches the same.
    auto& hint = h.menu.root->addComponent<ShowUnless>();
    hint.target = h.menu.playHint;
    for (const auto& t : h.tutorials)
        hint.others.emplace_back(t.root);

    // The target display (at x = -200, on its own layer) and the decorated ice cream at the origin.
    const float x = game::gameManager::targetDisplayOffset;
    h.targetCam = &pictureCamera(s, "targetCam", {x, 0.6f, -15.f}, {x, -0.7f, 0.f},
                                 1u << game::gameManager::targetDisplayLayer);
    h.galleryCam =
        &pictureCamera(s, "galleryCam", {0.f, 0.9f, -15.f}, {0.f, -0.6f, 0.f}, h.mainCam->cullingMask);

    // The controller wakes once every field is set.
    h.manager = &s.createNode("gameManager");
    h.manager->setTag("manager");
    h.manager->setActive(false);
    h.gm = &h.manager->addComponent<game::gameManager>();
    h.gm->cones = {cone};
    assignFields(*h.gm, h, ctx);
    bindControls(*h.gm, h);
    h.manager->setActive(true);
    return h;
}

void GameScene::run(engine::Scene& scene, const GameSceneContext& context, std::shared_ptr<Handles> handles) {
    scene.setSceneFactory([context, handles](engine::Scene& s) {
        Handles made = build(s, context);
        if (handles)
            *handles = made;
    });
    scene.load();
}

bool GameScene::back(const Handles& h) {
    if (h.gallery.root && h.gallery.root->activeInHierarchy()) {
        h.gallery.root->setActive(false);
        return true;
    }
    return false;
}

} // namespace content
