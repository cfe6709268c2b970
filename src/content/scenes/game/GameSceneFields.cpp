// The game scene's wiring: every field of the controller from the builders' handles, and every control
// bound to the operation it calls.

#include <functional>

#include "content/panels/MenuPanel.h"
#include "content/scenes/game/CnRecording.h"
#include "content/scenes/game/GameScene.h"
#include "cream/CreamDispenser.h"
#include "engine/Camera.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/RenderSettings.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedView.h"
#include "engine/ui/Text.h"
#include "game/SoundSetting.h"
#include "game/config/GameConfig.h"
#include "game/galleryItem.h"
#include "game/gameManager.h"
#include "game/mysteryBox.h"
#include "platform/CurrentSaveStore.h"
#include "presentation/dev.h"
#include "shop/cone.h"
#include "shop/shopManager.h"

namespace content {

using engine::Node;
using engine::Ref;

namespace {

/// A binding that calls `op` on a component through a weak handle: a reload takes the component away
/// first.
template <class T>
std::function<void()> weakCall(const Ref<T>& target, void (T::*op)()) {
    // The lambda holds its own copies of the handle and the operation, so it can outlive
    // bindControls. It tests the handle at each click, not once at binding.
    return [target, op] {
        if (target)
            (target.get()->*op)();
    };
}

} // namespace

// Called by build() while the manager node is still inactive, so the controller sees no
// half-filled state when it wakes. Handles are dereferenced here without a test, so the builders
// must have run first. Lists are appended to, not replaced: a second call on the same controller
// would double them.
void GameScene::assignFields(game::gameManager& gm, const Handles& h, const GameSceneContext& ctx) {
    gm.dispenerScript = *h.rig.dispenser;
    // The controller keeps pointers into the context's configuration, here and for the ice creams
    // and strings below, so that data must outlive it.
    gm._levelConfig = &ctx.config->levels;
    gm._iceCreamConfig = &ctx.config->iceCreams;
    gm.levelLabel = *h.menu.levelLabel;
    gm.levelProgressBar = *h.game.levelProgressBar;
    gm.targetImg = *h.game.targetImg;
    gm.menuPanel = *h.menu.root;
    gm.gamePanel = *h.game.root;
    gm.matchPanel = *h.match.root;
    gm.decorationPanel = *h.decoration.root;
    gm.framePanel = *h.frame.root;
    gm.galleryPanel = *h.gallery.root;
    gm.galleryDecorationPanel = *h.galleryView.root;
    gm.ratingPanel = *h.rating.root;
    gm.gdprPanel = *h.consent.root;
    for (const auto& star : h.game.stars)
        gm.stars.emplace_back(*star.node);
    for (const auto& star : h.match.stars)
        gm.matchStars.emplace_back(*star.node);
    gm.matchProgressBar = *h.match.matchProgressBar;
    gm.matchLabel = *h.match.matchLabel;
    gm.matchTargetImg = *h.match.matchTargetImg;
    for (Node* c : h.cones.cones)
        gm.cones.emplace_back(*c);
    gm.levelCompletedFx = *h.effects.levelCompletedFx;
    // Order matters: index 0 is the Pour lesson and index 1 the Swirl lesson, as build() lists
    // them.
    for (const auto& t : h.tutorials)
        gm.tutorial.emplace_back(*t.root);
    gm.testLvl = ctx.testLvl;
    gm.hapticBtn = *h.menu.hapticBtn;
    for (Node* fx : h.effects.decorateFx)
        gm.decorateFx.emplace_back(*fx);
    gm.galleryCam = *h.galleryCam;
    // Entries keep the builder's order, so an index here is still the level id; dropping or
    // sorting one would shift those after it.
    for (Node* t : h.iceCreams)
        gm.iceCreams.emplace_back(*t);
    for (Node* d : h.decorations)
        gm.decorations.emplace_back(*d);
    gm.galleryItemTemplate = *h.gallery.galleryItemTemplate;
    gm.galleryItemContainer = *h.gallery.galleryItemContainer;
    gm.targetCam = *h.targetCam;
    for (Node* t : h.cones.coneTemplates)
        gm.coneTemplates.emplace_back(*t);
    gm.customers = *h.customers.customers;
    for (Node* fx : h.effects.moneyFxs)
        gm.moneyFxs.emplace_back(*fx);
    gm.moneyLabel = *h.frame.moneyLabel;
    // The gem count is shown in two places, the frame and the cone shop, so this field takes a
    // list while the money label is a single one.
    gm.gemLabel = {*h.frame.gemLabel, *h.shop.gemLabel};
    for (Node* piece : h.bgElements)
        gm.bgElements.emplace_back(*piece);
    gm.shopUpgradeBtn = *h.menu.shopUpgradeBtn;
    gm.collectLabel = *h.match.collectLabel;
    gm.tripleCollectLabel = *h.match.tripleCollectLabel;
    gm.mysteryBoxPanel = *h.box.root;
    gm.mysteryBoxFillBar = *h.box.fillBar;
    gm.mysteryBoxProgressLabel = *h.box.progressLabel;
    gm.mysteryBoxT = *h.box.box;
    gm.mysteryBoxNextBtn = *h.box.nextBtn;
    gm.mysteryBoxOpenBtn = *h.box.openBtn;
    gm.mysteryBoxDoubleBtn = *h.box.doubleBtn;
    gm.coneShopAlert = *h.menu.coneShopAlert;
    gm.saveNotice = *h.saveNotice.root;
    gm.mainCam = *h.mainCam;
    gm.strings = ctx.strings;
    gm.collectBtn = *h.match.collectBtn;
    gm.tripleCollectBtn = *h.match.tripleBtn;
    // The same two buttons get restartGame and goHome as their clicks in bindControls.
    gm.restartAndHomeBtns = {*h.game.restartBtn, *h.decoration.homeBtn};
    // Lets the controller ask for a cone's offset without reading the shop component itself; a
    // node with no cone component counts as 0.
    gm.holdingOffsetOf = [](const Node& c) {
        const auto* k = c.getComponent<shop::cone>();
        return k ? k->holdingOffset : 0.f;
    };
}

void GameScene::bindControls(game::gameManager& gm, Handles& h) {
    engine::Scene& s = gm.node().scene();
    const Ref<game::gameManager> g(gm);
    // Each binding reaches the controller through a weak handle: a reload takes it away first.
    const auto call = [g](void (game::gameManager::*op)()) {
        // Copies g and op, so the result does not depend on this helper, which ends with
        // bindControls.
        return [g, op] {
            if (g)
                (g.get()->*op)();
        };
    };

    // The tap keys pour through the controller (its pour haptic), not the dispenser directly.
    for (int k = 0; k < 3; ++k) {
        // k is captured by value, so each key keeps its own number after the loop moves on: key 1
        // calls startPouring(1) on press and stopPouring(1) on release.
        h.tapButtons[size_t(k)]->onPress.push_back([g, k] {
            if (g)
                g->startPouring(k);
        });
        h.tapButtons[size_t(k)]->onRelease.push_back([g, k] {
            if (g)
                g->stopPouring(k);
        });
    }

    // The menu.
    const Ref<Node> gallery(*h.gallery.root);
    // The two handles are tested apart, so the panel still opens if the controller is gone.
    h.menu.galleryBtn->onClick.push_back([g, gallery] {
        if (gallery)
            gallery->setActive(true);
        if (g)
            g->trackGalleryOpen();
    });
    h.gallery.backBtn->onClick.push_back([gallery] {
        if (gallery)
            gallery->setActive(false);
    });
    // shopUpgradeButton takes the click; the controller's own field was filled from another
    // handle, shopUpgradeBtn.
    h.menu.shopUpgradeButton->onClick.push_back(call(&game::gameManager::upgradeShop));
    h.menu.hapticBtn->onClick.push_back(call(&game::gameManager::toggleHaptic));
    // Sets the sound icons for the first time, before any click; with no save store the sound
    // shows as on.
    const MenuPanel::Handles menu = h.menu;
    if (const platform::SaveStore* store = platform::CurrentSaveStore::get())
        MenuPanel::showSound(menu, game::SoundSetting::muted(*store));
    else
        MenuPanel::showSound(menu, false);
    const Ref<Node> soundOn(*h.menu.soundOn), soundOff(*h.menu.soundOff);
    h.menu.soundBtn->onClick.push_back([soundOn, soundOff] {
        // The store is looked up at each click, not captured, so a store that changes after
        // binding is still the one used. Without one the click leaves the icons as they are.
        platform::SaveStore* store = platform::CurrentSaveStore::get();
        if (!store)
            return;
        // toggle returns the new state: true hides soundOn and shows soundOff, false does the
        // reverse.
        const bool muted = game::SoundSetting::toggle(*store);
        if (soundOn)
            soundOn->setActive(!muted);
        if (soundOff)
            soundOff->setActive(muted);
    });

    // Play, and the level's end.
    h.game.restartBtn->onClick.push_back(call(&game::gameManager::restartGame));
    h.decoration.homeBtn->onClick.push_back(call(&game::gameManager::goHome));
    h.match.collectBtn->onClick.push_back(call(&game::gameManager::goToNxtLvl));
    h.match.tripleBtn->onClick.push_back([g] {
        if (g)
            g->showRewardedAd("decoration");
    });
    h.box.next->onClick.push_back(call(&game::gameManager::showMatchPanel));
    // Both keys pass the same string, so the controller cannot tell from this call which one was
    // pressed.
    for (engine::ui::Button* b : {h.box.open, h.box.twice})
        b->onClick.push_back([g] {
            if (g)
                g->showRewardedAd("mysteryBox");
        });
    // Both rating keys end in the same operation; the flag tells them apart, true for rating and
    // false for declining.
    h.rating.rateBtn->onClick.push_back([g] {
        if (g)
            g->openStoreForRating(true);
    });
    h.rating.declineBtn->onClick.push_back([g] {
        if (g)
            g->openStoreForRating(false);
    });

    // The mystery box bursts when its opening clip says so.
    auto& box = h.box.box->addComponent<game::mysteryBox>();
    box.gemTemplate = *h.box.gemTemplate;
    box.amountTemplate = *h.box.amountTemplate;
    box.destinationT = *h.frame.gemIcon;
    box.parent = *h.box.flights;
    // Half as large again as at rest: a rest scale of 2 would open to 3.
    box.openScale = MysteryBoxPanel::restScale * 1.5f;
    // onBurst points to a slot the box panel has already made, so the handler is written through
    // the pointer. It is assigned, not pushed, and replaces what the slot held.
    const Ref<game::mysteryBox> burst(box);
    *h.box.onBurst = [burst] {
        if (burst)
            burst->spawnGems();
    };
    h.mysteryBox = &box;

    // The cone shop: its component on the panel, the menu's cone key opens it.
    auto& shop = h.shop.root->addComponent<shop::shopManager>();
    shop.costBtn = *h.shop.buyBtn;
    shop.costLabel = *h.shop.priceLabel;
    for (engine::ui::Text* t : h.shop.tierLabels)
        shop.tierLabel.emplace_back(*t);
    shop.tierColors = h.shop.tierColors;
    shop.tierNames = h.shop.tierNames;
    shop.tierNamesChinese = h.shop.tierNamesChinese;
    for (const auto& item : h.shop.items)
        shop.items.emplace_back(*item.root);
    shop.scrollScript = *h.shop.pages;
    shop.unlockFx = *h.shop.highlight;
    shop.unlockConfettiFx = *h.shop.confetti;
    // The controller gets the shop as a game::ShopView; the keys below need the full shopManager
    // to reach operations such as unlockCone.
    gm.shopManagerScript = Ref<game::ShopView>(shop);
    h.shopManager = &shop;
    const Ref<shop::shopManager> sm(shop);
    const Ref<Node> shopPanel(*h.shop.root);
    h.menu.coneShopBtn->onClick.push_back([shopPanel] {
        if (shopPanel)
            shopPanel->setActive(true);
    });
    h.shop.closeBtn->onClick.push_back([shopPanel] {
        if (shopPanel)
            shopPanel->setActive(false);
    });
    h.shop.buyBtn->onClick.push_back(weakCall(sm, &shop::shopManager::unlockCone));
    h.shop.gemsBtn->onClick.push_back(weakCall(sm, &shop::shopManager::watchAdForGems));
    // The id is the item's position in the panel's list, the same order as shop.items above: the
    // third item calls equipCone(2).
    for (size_t id = 0; id < h.shop.items.size(); ++id)
        h.shop.items[id].button->onClick.push_back([sm, id] {
            if (sm)
                sm->equipCone(int(id));
        });
    // The new page number is ignored, since updateShop takes no argument.
    h.shop.pages->onPageChanged.push_back([sm](int) {
        if (sm)
            sm->updateShop();
    });

    // The developer colour panel, when there is one: its pickers start from the scene's own colours.
    if (h.devPanel.root) {
        auto& d = h.devPanel.root->addComponent<presentation::dev>();
        // The pickers are told apart by position alone: 0 frame, 1 background, 2 ground, 3 fog. A
        // change of order in the panel must be matched here.
        d.frameColorPicker = *h.devPanel.pickers[0];
        for (engine::ui::Image* img : h.frame.accents)
            d.frameImgs.emplace_back(*img);
        d.bgColorPicker = *h.devPanel.pickers[1];
        d.groundColorPicker = *h.devPanel.pickers[2];
        d.groundMr = *h.ground;
        d.normalBg = *h.backdrop;
        d.shopBg = *h.devPanel.stage;
        d.fogColorPicker = *h.devPanel.pickers[3];
        // The first accent stands for them all; the test for an empty list must come before
        // front(), and white is the fallback.
        d.frameColor = h.frame.accents.empty() ? engine::Color::white() : h.frame.accents.front()->color;
        d.bgColor = h.mainCam->backgroundColor;
        // A counter top without a material also falls back to white.
        d.groundColor = h.ground->material ? h.ground->material->color() : engine::Color::white();
        d.fogColor = h.look->fogColor;
        d.mainCamera = *h.mainCam;
        d.sceneLook = *h.look;
        const Ref<presentation::dev> panel(d);
        h.devPanel.frameBtn->onClick.push_back(weakCall(panel, &presentation::dev::enableFrame));
        h.devPanel.bgBtn->onClick.push_back(weakCall(panel, &presentation::dev::enablebg));
        h.devScript = &d;
    }

    // Each thumbnail opens its own entry (it binds its own button as it wakes).
    h.gallery.galleryItemTemplate->addComponent<game::galleryItem>();

    // The Chinese edition records each level and offers its video on the match panel.
    if (h.match.shareBtn) {
        // No context is passed in here, so the presence of the share key stands for the edition;
        // without it h.recording stays null.
        auto& rec = s.createNode("cnRecording").addComponent<CnRecording>();
        rec.controller = gm;
        rec.matchPanel = *h.match.root;
        rec.shareKey = *h.match.shareNode;
        const Ref<CnRecording> r(rec);
        h.match.shareBtn->onClick.push_back([r] {
            if (r)
                r->share();
        });
        h.recording = &rec;
    }
}

} // namespace content
