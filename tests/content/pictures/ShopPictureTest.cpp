#include "PictureFixture.h"
#include "content/props/ConeLineup.h"
#include "content/props/DispenserRig.h"
#include "content/props/MachineBody.h"
#include "content/props/SceneEffects.h"
#include "content/props/ServingLayout.h"
#include "content/props/ShopBackdrop.h"
#include "content/props/ShopUpgrades.h"
#include "content/props/TargetIceCreams.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/config/GameConfig.h"

using content::ServingLayout;
using engine::Vec3;

namespace {

class ShopPictures : public picturetest::PictureTest {
protected:
    content::ShopUpgrades::Handles shop(int cone, int level) {
        buildShop(cone, level);
        return content::ShopUpgrades::build(scene);
    }
};

} // namespace

// The shop with every upgrade bought; each upgrade on its own changes a good part of the picture.
TEST_F(ShopPictures, EveryUpgradeDressesTheShop) {
    const auto upgrades = shop(0, 4);
    const engine::RgbaImage bare = shoot("shop-bare.png", false);
    for (size_t i = 0; i < upgrades.bgElements.size(); ++i) {
        upgrades.bgElements[i]->setActive(true);
        EXPECT_GT(changed(bare, picture()), 0.004f) << upgrades.names[i] << " hardly shows";
        upgrades.bgElements[i]->setActive(false);
    }
    for (engine::Node* piece : upgrades.bgElements)
        piece->setActive(true);
    run(0.05f);
    const engine::RgbaImage dressed = shoot("shop-upgrades.png");
    EXPECT_NE(bare, dressed);
}

// The celebrations over the shop: the level-completed confetti, the triple money shower and the star
// burst of a decoration, 0.7 s after they are shown, and a UI star burst on a canvas.
TEST_F(ShopPictures, EffectsCelebrateOverTheShop) {
    shop(22, 7);
    const auto fx = content::SceneEffects::build(scene);
    engine::Node& canvas = scene.createNode("canvas");
    canvas.addComponent<engine::ui::Canvas>();
    engine::Node& star = scene.createNode("star", &canvas);
    star.addComponent<engine::ui::RectTransform>().setFixed({0.5f, 0.9f}, {160.f, 160.f});
    content::SceneEffects::uiStarBurst(scene, star, 160.f);
    run(0.05f);
    const engine::RgbaImage before = shoot("effects-before.png", false);
    fx.levelCompletedFx->setActive(true);
    fx.moneyFxs[0]->setActive(true);
    fx.moneyFxs[1]->setActive(true);
    fx.decorateFx[2]->setActive(true);
    run(0.7f);
    const engine::RgbaImage during = shoot("effects.png");
    EXPECT_NE(before, during);
    run(4.f);
    for (engine::Node* n : {fx.levelCompletedFx, fx.moneyFxs[0], fx.moneyFxs[1], fx.decorateFx[2]})
        EXPECT_FALSE(n->activeSelf()) << n->name() << " stays on after its particles are gone";
}
