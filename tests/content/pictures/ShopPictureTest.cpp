#include "PictureFixture.h"
#include "content/props/ConeLineup.h"
#include "content/props/DispenserRig.h"
#include "content/props/MachineBody.h"
#include "content/props/ServingLayout.h"
#include "content/props/ShopBackdrop.h"
#include "content/props/ShopUpgrades.h"
#include "content/props/TargetIceCreams.h"
#include "engine/Node.h"
#include "game/config/GameConfig.h"

using content::ServingLayout;
using engine::Vec3;

namespace {

class ShopPictures : public picturetest::PictureTest {
protected:
    game::config::GameConfig cfg =
        game::config::GameConfig::load(std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src/content/config");

    /// The shop as the game shows it: backdrop, machine, holder and a cone with an ice cream on it.
    content::ShopUpgrades::Handles shop(int cone, int level) {
        content::ShopBackdrop::build(scene, ServingLayout::counterTop);
        content::DispenserRig::Settings rs;
        rs.radii = &cfg.iceCreamOf(cfg.levels.levelData[size_t(level - 1)]).stackRadii;
        rs.flavorTable = &cfg.flavors;
        rs.height = ServingLayout::nozzleHeight;
        const auto rig = content::DispenserRig::build(scene, rs);
        content::MachineBody::build(scene, rig, ServingLayout::nozzleHeight);
        ServingLayout::build(scene);
        const auto cones = content::ConeLineup::build(scene, ServingLayout::coneSettings());
        cones.cones[size_t(cone)]->setActive(true);
        const auto targets = content::TargetIceCreams::build(scene, cfg, {});
        scene.instantiate(*targets.iceCreams[size_t(level - 1)], Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f));
        return content::ShopUpgrades::build(scene);
    }
};

} // namespace

// The shop with every upgrade bought.
TEST_F(ShopPictures, EveryUpgradeDressesTheShop) {
    const auto upgrades = shop(0, 4);
    const engine::RgbaImage bare = shoot("shop-bare.png");
    for (engine::Node* piece : upgrades.bgElements)
        piece->setActive(true);
    run(0.05f);
    const engine::RgbaImage dressed = shoot("shop-upgrades.png");
    EXPECT_NE(bare, dressed);
}
