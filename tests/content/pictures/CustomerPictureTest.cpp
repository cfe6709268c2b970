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

// The six customers, three by three behind counters, each with a bubble: every other one pleased, the
// others delighted.
TEST_F(CustomerPictures, TheFiguresStandSideBySide) {
    settings->fog = false;
    settings->contactShadows = false;
    camera->backgroundColor = engine::Color(1.f, 0.9f, 0.84f, 1.f);
    const auto customers = content::CustomerFigures::build(scene, {});
    customers.chooser->setEnabled(false);
    const float rowStep = 10.4f;
    for (size_t i = 0; i < customers.figures.size(); ++i) {
        const auto& f = customers.figures[i];
        const bool delighted = i % 2 == 1;
        f.animator->setEnabled(false);
        f.root->setActive(true);
        f.root->setLocalPosition({(float(i % 3) - 1.f) * 4.3f, (0.5f - float(i / 3)) * rowStep, 0.f});
        f.root->setLocalEulerAngles({0.f, delighted ? -12.f : 12.f, 0.f});
        (delighted ? f.wowBubble : f.bubble)->setActive(true);
        f.root->findChild("smile")->setActive(!delighted);
        f.root->findChild("grin")->setActive(delighted);
    }
    // A counter in front of each row, as in the shop, where the figures are seen from the chest up.
    for (int row = 0; row < 2; ++row)
        content::SceneKit::meshNode(
            scene, "counter", nullptr, content::MeshShapes::box({14.f, 3.2f, 0.4f}, glm::vec4(1.f)),
            content::SceneKit::material("standard", engine::Color(0.99f, 0.8f, 0.82f, 1.f), 0.2f),
            {0.f, (0.5f - float(row)) * rowStep - 4.2f, -1.6f});
    run(0.1f);
    aim({0.f, 3.f, -70.f}, {0.f, 0.6f, 0.f}, 20.f);
    shoot("customers.png");
}

// A customer at the counter at the moment its hand takes the cone, in the shop.
TEST_F(CustomerPictures, TheCustomerTakesTheCone) {
    buildShop(20, 7);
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
