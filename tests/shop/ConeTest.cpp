/*
 * Each test sets up a cone component by hand, steps the scene once and reads back the nodes in its
 * ground list. With a base, those nodes take the base's world height and keep their x and z;
 * without one they stay put and a line is logged. The fields are filled after addComponent and
 * before the step, so the work under test has to happen during the step.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "shop/cone.h"
#include "support/SceneFixture.h"

using engine::Node;
using engine::Vec3;
using shop::cone;

namespace {
using Cone = testsupport::SceneFixture;
}

TEST_F(Cone, GroundPiecesStandAtTheHeightOfTheBase) {
    Node& model = scene.createNode("cone");
    model.setPosition(Vec3(0.f, 2.f, 0.f));
    Node& base = scene.createNode("base", &model);
    base.setLocalPosition(Vec3(0.f, -1.f, 0.f)); // world y 1
    Node& shadow = scene.createNode("shadow");
    shadow.setPosition(Vec3(3.f, 7.f, 4.f));
    // A piece under a moved, turned and scaled parent still ends at the base's world height.
    Node& holder = scene.createNode("holder", &model);
    holder.setLocalPosition(Vec3(1.f, 5.f, 0.f));
    holder.setLocalEulerAngles(Vec3(0.f, 30.f, 10.f));
    holder.setLocalScale(Vec3(2.f, 0.5f, 2.f));
    Node& ring = scene.createNode("ring", &holder);
    ring.setLocalPosition(Vec3(0.5f, 1.f, -0.5f));
    // Read before the step, because the holder's turn and scale make the ring's world x and z
    // awkward to write by hand.
    const Vec3 ringAt = ring.position();

    auto& c = model.addComponent<cone>();
    c.baseT = &base;
    // The null entry sits before the ring, so the ring only moves if the cone skips the gap and
    // carries on.
    c.ground = {&shadow, nullptr, &ring};
    c.holdingOffset = 0.35f;
    scene.step(0.01f);

    EXPECT_EQ(shadow.position(), Vec3(3.f, 1.f, 4.f));
    EXPECT_NEAR(ring.position().x, ringAt.x, 1e-5f);
    EXPECT_NEAR(ring.position().y, 1.f, 1e-5f);
    EXPECT_NEAR(ring.position().z, ringAt.z, 1e-5f);
    EXPECT_FLOAT_EQ(c.holdingOffset, 0.35f);
}

TEST_F(Cone, WithoutABaseTheGroundIsLeftAndTheLogSaysSo) {
    Node& shadow = scene.createNode("shadow");
    shadow.setPosition(Vec3(3.f, 7.f, 4.f));
    auto& c = scene.createNode("cone 4").addComponent<cone>();
    c.ground = {&shadow};
    engine::LogCapture log;
    scene.step(0.01f);
    EXPECT_EQ(shadow.position(), Vec3(3.f, 7.f, 4.f));
    EXPECT_EQ(log.count("cone on 'cone 4': no base"), 1);
}
