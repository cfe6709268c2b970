#include <gtest/gtest.h>

#include <cmath>

#include "cream/SpiralMovementComponent.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace {

using cream::SpiralMovementComponent;

// A spiral about the axis from `centre` to `top`, moving one node that starts at `start`.
struct Spiral {
    engine::Scene scene;
    engine::Node* node = nullptr;
    SpiralMovementComponent* spiral = nullptr;

    Spiral(engine::Vec3 centre, engine::Vec3 top, engine::Vec3 start, float rotation, float up, float in) {
        engine::Node& c = scene.createNode("center");
        c.setPosition(centre);
        engine::Node& t = scene.createNode("axisTop");
        t.setPosition(top);
        node = &scene.createNode("moved");
        node->setPosition(start);
        spiral = &scene.createNode("spiral").addComponent<SpiralMovementComponent>();
        spiral->center = &c;
        spiral->axisTop = &t;
        spiral->rotationSpeed = rotation;
        spiral->upSpeed = up;
        spiral->inSpeed = in;
        spiral->moveables.emplace_back(node);
    }
    void run(int frames, float dt = 1.f / 60.f) {
        for (int i = 0; i < frames; ++i)
            scene.step(dt);
    }
};

float distanceToVertical(const engine::Vec3& p, const engine::Vec3& c) {
    return std::hypot(p.x - c.x, p.z - c.z);
}

TEST(SpiralMovement, ZeroSpeedsDoNotDrift) {
    const engine::Vec3 start(1.37f, 0.41f, -2.93f);
    Spiral s({0.25f, 0.f, -0.5f}, {0.5f, 3.f, -0.25f}, start, 0.f, 0.f, 0.f);
    s.run(10000);
    EXPECT_LT(glm::length(s.node->position() - start), 1e-6f);
}

TEST(SpiralMovement, TurningAloneKeepsTheDistanceToTheAxis) {
    const engine::Vec3 centre(0.5f, 0.f, 0.5f);
    Spiral s(centre, {0.5f, 2.f, 0.5f}, {2.5f, 1.f, 0.5f}, 90.f, 0.f, 0.f);
    s.run(60 * 10); // ten seconds: two and a half turns
    const engine::Vec3 p = s.node->position();
    EXPECT_NEAR(distanceToVertical(p, centre), 2.f, 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 1.f);
    // 900 degrees: half way round from the start.
    EXPECT_NEAR(p.x, -1.5f, 1e-3f);
    EXPECT_NEAR(p.z, 0.5f, 1e-3f);
}

TEST(SpiralMovement, WithoutTurningItMovesStraightInAndAlongTheAxis) {
    Spiral s({0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, {0.f, 0.f, 3.f}, 0.f, 0.5f, 1.f);
    s.run(60); // one second
    EXPECT_LT(glm::length(s.node->position() - engine::Vec3(0.f, 0.5f, 2.f)), 1e-4f);
}

TEST(SpiralMovement, TiltedAxisStillDrawsInTowardsTheVerticalThroughTheCentre) {
    const engine::Vec3 top(1.f, 1.f, 0.f);
    Spiral s({0.f, 0.f, 0.f}, top, {0.f, 2.f, 3.f}, 0.f, 0.5f, 1.f);
    s.run(1, 0.25f);
    // In by 0.25 along -z (towards the vertical, not towards the tilted axis), then 0.125 along the axis.
    const engine::Vec3 expected = engine::Vec3(0.f, 2.f, 2.75f) + 0.125f * glm::normalize(top);
    EXPECT_LT(glm::length(s.node->position() - expected), 1e-5f);
}

TEST(SpiralMovement, PassingTheCentreLineComesOutOnTheOtherSide) {
    Spiral s({0.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 0.5f}, 0.f, 0.f, 60.f);
    s.run(1); // in by 1 from 0.5: half a unit beyond the line
    EXPECT_LT(glm::length(s.node->position() - engine::Vec3(0.f, 0.f, -0.5f)), 1e-5f);
}

} // namespace
