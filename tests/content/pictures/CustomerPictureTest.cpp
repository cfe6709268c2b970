#include "PictureFixture.h"
#include "content/kit/MeshShapes.h"
#include "content/kit/SceneKit.h"
#include "content/props/ConeLineup.h"
#include "content/props/CustomerClips.h"
#include "content/props/CustomerFigures.h"
#include "content/props/ServingLayout.h"
#include "content/props/ShopBackdrop.h"
#include "content/props/TargetIceCreams.h"
#include "engine/anim/Animator.h"
#include "game/config/GameConfig.h"
#include "presentation/randomCustomer.h"

using content::ServingLayout;
using engine::Vec3;

namespace {

class CustomerPictures : public picturetest::PictureTest {};

} // namespace

// The six customers side by side, each with its bubble showing.
TEST_F(CustomerPictures, TheFiguresStandSideBySide) {
    settings->fog = false;
    settings->contactShadows = false;
    camera->backgroundColor = engine::Color(1.f, 0.9f, 0.84f, 1.f);
    const auto customers = content::CustomerFigures::build(scene, {});
    customers.chooser->setEnabled(false);
    for (size_t i = 0; i < customers.figures.size(); ++i) {
        const auto& f = customers.figures[i];
        f.animator->setEnabled(false);
        f.root->setActive(true);
        f.root->setLocalPosition({(float(i % 2) - 0.5f) * 4.6f, (1.f - float(i / 2)) * 7.4f + 1.f, 0.f});
        (i % 2 ? f.wowBubble : f.bubble)->setActive(true);
    }
    // A counter in front of each row, as in the shop, where the figures are seen from the chest up.
    for (int row = 0; row < 3; ++row)
        content::SceneKit::meshNode(
            scene, "counter", nullptr, content::MeshShapes::box({12.f, 4.f, 0.4f}, glm::vec4(1.f)),
            content::SceneKit::material("standard", engine::Color(0.99f, 0.8f, 0.82f, 1.f), 0.2f),
            {0.f, (1.f - float(row)) * 7.4f - 3.4f, -1.6f});
    run(0.1f);
    aim({0.f, 2.f, -60.f}, {0.f, 0.f, 0.f}, 23.f);
    shoot("customers.png");
}

// A customer at the counter at the moment its hand takes the cone, in the shop.
TEST_F(CustomerPictures, TheCustomerTakesTheCone) {
    const auto cfg =
        game::config::GameConfig::load(std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src/content/config");
    content::ShopBackdrop::build(scene, ServingLayout::counterTop);
    ServingLayout::build(scene);
    const auto cones = content::ConeLineup::build(scene, ServingLayout::coneSettings());
    cones.cones[20]->setActive(true);
    const auto targets = content::TargetIceCreams::build(scene, cfg, {});
    scene.instantiate(*targets.iceCreams[6], Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f));
    int taken = 0;
    content::CustomerFigures::Settings cs;
    cs.onPickup = [&](engine::Node&) { ++taken; };
    const auto customers = content::CustomerFigures::build(scene, cs);
    customers.chooser->setEnabled(false);
    customers.figures[0].root->setActive(true);
    run(0.1f);
    customers.figures[0].animator->setBool("pickupwow", true);
    run(content::CustomerClips::pickupWowTime - 0.02f);
    shoot("customer-pickup.png");
    EXPECT_EQ(taken, 0);
}
