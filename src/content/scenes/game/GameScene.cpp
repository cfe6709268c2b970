#include "content/scenes/game/GameScene.h"

#include "content/kit/SceneKit.h"
#include "content/kit/ShowUnless.h"
#include "content/panels/AdBannerPanel.h"
#include "content/props/ConeIcons.h"
#include "content/props/ConeLineup.h"
#include "content/props/CreamPeak.h"
#include "content/props/CustomerFigures.h"
#include "content/props/DecorationModels.h"
#include "content/props/MachineBody.h"
#include "content/props/SceneEffects.h"
#include "content/props/ServingLayout.h"
#include "content/props/ShopBackdrop.h"
#include "content/props/ShopLook.h"
#include "content/props/ShopUpgrades.h"
#include "content/props/TargetIceCreams.h"
#include "content/scenes/CoordinatorNodes.h"
#include "content/scenes/game/BannerRoom.h"
#include "content/scenes/game/CnRecording.h"
#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "cream/PourSound.h"
#include "cream/skin/CreamSkin.h"
#include "engine/Camera.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "game/config/GameConfig.h"
#include "game/gameManager.h"
#include "presentation/pickUp.h"
#include "shop/shopManager.h"

namespace content {

using engine::Node;

namespace {

// Where things stand (content::ServingLayout): the cream lands from y = 0 up on the dispenser's axis, the
// cone's rim just below, the counter top under the cone's tip.
constexpr float kCounterTop = ServingLayout::counterTop;
constexpr float kNozzleHeight = ServingLayout::nozzleHeight;
constexpr float kCreamThickness = ServingLayout::creamThickness;
constexpr float kFirstRadius = ServingLayout::coneRimRadius; // every configured stack starts here
// Rings along the strands at least this far apart: the fluted rings have 25 points, and at this spacing
// the spiral still shows no corners at 1080 x 1920 (the landed-cream test pours every stack so).
constexpr float kRingSpacing = 0.2f;
// Every frame: the falling stream keeps up with the nozzle; strands at rest stop rebuilding.
constexpr int kRebuildFrames = 1;
// Cream falls from the nozzle at this speed (the sandbox's slower fall makes the nozzle wait for it).
constexpr float kPourSpeed = 100.f;

} // namespace

GameScene::Handles GameScene::build(engine::Scene& s, const GameSceneContext& ctx) {
    Handles h;
    const game::config::GameConfig& config = *ctx.config;
    const game::config::StringTable& texts = *ctx.strings;

    // The coordinators and the haptics switch: a copy made by a later load removes itself.
    CoordinatorNodes::build(s, ctx.chinese);

    // The shop, its counter and the machine; what stands still goes on the still layer.
    // The main view draws every layer: the target display stands far outside it (x = -200), and the
    // gallery view rebuilds a photographed ice cream from the target templates at the serving spot.
    const ShopLook::Handles look = ShopLook::build(s, kCounterTop);
    h.mainCam = look.camera;
    h.look = look.settings;
    const ShopBackdrop::Handles backdrop = ShopBackdrop::build(s, kCounterTop);
    SceneKit::setLayerDeep(*backdrop.root, stillLayer);
    h.backdrop = backdrop.root;
    h.ground = backdrop.ground;
    DispenserRig::Settings rig;
    rig.flavorTable = &config.flavors;
    rig.height = kNozzleHeight;
    rig.thickness = kCreamThickness;
    rig.longitudinalResolution = kRingSpacing;
    rig.startRadius = kFirstRadius;
    rig.pourInitialSpeed = kPourSpeed;
    h.rig = DispenserRig::build(s, rig);
    if (auto* skin = h.rig.strandTemplate->getComponent<cream::CreamSkin>())
        skin->updateFrequency = kRebuildFrames;
    // The cone's contact shadow lies under the whole ice cream; strands cast none of their own.
    if (auto* r = h.rig.strandTemplate->getComponent<engine::MeshRenderer>())
        r->castShadows = false;
    SceneKit::setLayerDeep(*MachineBody::build(s, h.rig, kNozzleHeight, kCreamThickness).housing, stillLayer);
    s.createNode("pourSound").addComponent<cream::PourSound>().dispenser = *h.rig.dispenser;
    // The soft peak laid on the last strand's end when the stack is complete.
    auto& peak = s.createNode("creamPeak").addComponent<CreamPeak>();
    peak.dispenser = *h.rig.dispenser;
    peak.machine = *h.rig.machine;
    peak.thickness = kCreamThickness;

    // The serving spot: the cone holder, the photo cameras, the 36 cones and their templates, the target
    // ice creams, the decorations, the customers and the shop upgrades.
    const ServingLayout::Handles serving = ServingLayout::build(s);
    SceneKit::setLayerDeep(*serving.holder, stillLayer);
    h.targetCam = serving.targetCam;
    h.galleryCam = serving.galleryCam;
    h.cones = ConeLineup::build(s, ServingLayout::coneSettings());
    h.iceCreams = TargetIceCreams::build(s, config, {}).iceCreams;
    h.decorations = DecorationModels::build(s, {}).decorations;
    CustomerFigures::Settings people;
    // The hand takes the cone: the figure's pickup relay tells the controller.
    people.onPickup = [](Node& customer) {
        if (auto* relay = customer.getComponent<presentation::pickUp>())
            relay->pickup();
    };
    h.customers = CustomerFigures::build(s, people);
    for (const auto& f : h.customers.figures)
        f.root->addComponent<presentation::pickUp>();
    h.bgElements = ShopUpgrades::build(s, kCounterTop).bgElements;
    h.effects = SceneEffects::build(s, ServingLayout::servingSpot);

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
    h.shop = ConeShopPanel::build(s, texts, ConeIcons::get(s));
    h.match = MatchPanel::build(s, texts, ctx.chinese);
    h.box = MysteryBoxPanel::build(s, texts);
    h.gallery = GalleryPanel::build(s, texts);
    h.galleryView = GalleryViewPanel::build(s, texts);
    h.decoration = DecorationPanel::build(s, texts);
    h.rating = RatingPanel::build(s, texts);
    h.consent = ConsentPanel::build(s, texts);
    h.saveNotice = SaveNoticePanel::build(s, texts);
    if (ctx.dev) {
        h.devPanel = DevPanel::build(s, texts, kCounterTop);
        SceneKit::setLayerDeep(*h.devPanel.stage, stillLayer);
    }
    h.tutorials = {TutorialPanel::build(s, texts, TutorialPanel::Lesson::Pour),
                   TutorialPanel::build(s, texts, TutorialPanel::Lesson::Swirl)};
    // The bottom rows make room for the ad banner while it is up.
    auto& room = s.createNode("bannerRoom").addComponent<BannerRoom>();
    // Everything along the bottom rises together, just enough for the lowest row (the tap keys) to clear it.
    room.height = AdBannerPanel::height + 12.f - TapButtonPanel::keyBottom;
    for (Node* n : {h.game.tapBar, h.match.collectBtn ? &h.match.collectBtn->node() : nullptr,
                    h.match.tripleBtn ? &h.match.tripleBtn->node() : nullptr, h.box.nextBtn, h.box.openBtn,
                    h.box.doubleBtn, &h.decoration.homeBtn->node(), h.decoration.caption, h.menu.playHint})
        if (n)
            room.raised.emplace_back(*n);
    // The menu's hint steps aside while a tutorial overlay teaches the same.
    auto& hint = h.menu.root->addComponent<ShowUnless>();
    hint.target = h.menu.playHint;
    for (const auto& t : h.tutorials)
        hint.others.emplace_back(t.root);

    // The controller wakes once every field is set.
    h.manager = &s.createNode("gameManager");
    h.manager->setTag("manager");
    h.manager->setActive(false);
    h.gm = &h.manager->addComponent<game::gameManager>();
    assignFields(*h.gm, h, ctx);
    bindControls(*h.gm, h);
    h.shopManager->repeatableDraws = ctx.repeatableDraws;
    h.manager->setActive(true);
    return h;
}

std::function<void(engine::Scene&)> GameScene::factory(const GameSceneContext& context,
                                                       std::shared_ptr<Handles> handles) {
    return [context, handles](engine::Scene& s) {
        Handles made = build(s, context);
        if (handles)
            *handles = made;
    };
}

void GameScene::run(engine::Scene& scene, const GameSceneContext& context, std::shared_ptr<Handles> handles) {
    scene.setSceneFactory(factory(context, std::move(handles)));
    scene.load();
}

bool GameScene::toggleDevPanel(const Handles& h) {
    if (!h.devPanel.root)
        return false;
    h.devPanel.root->setActive(!h.devPanel.root->activeSelf());
    return true;
}

bool GameScene::back(const Handles& h) {
    for (engine::Node* panel : {h.gallery.root, h.shop.root})
        if (panel && panel->activeInHierarchy()) {
            panel->setActive(false);
            return true;
        }
    return false;
}

} // namespace content
