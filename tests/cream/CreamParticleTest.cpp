/*
 * Checks how a cream particle falls, lands and turns along with the dispenser. The tests place
 * single particles by hand instead of pouring, set their fall values before their first frame, and
 * step the harness. A particle adds up the path it has covered and rests once that reaches its
 * distance. Until then it may also turn about the dispenser's axis, which depends on its own
 * follow flag and on the dispenser's allowRotation, a shared flag that a landing switches on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cream/CreamDispenser.h"
#include "cream/CreamParticle.h"
#include "testsupport/PourHarness.h"

namespace {

using cream::CreamParticle;
using cream::PourHarness;
using cream::PourSetup;

// The frame time is a parameter because the landing tests run the same fall at different frame
// rates.
PourSetup quietSetup(float dt = 1.f / 60.f) {
    PourSetup s;
    s.skins = false;
    s.dt = dt;
    return s;
}

// A particle on its own, as the dispenser would emit it, starting at the next frame.
CreamParticle& drop(PourHarness& h, engine::Vec3 at, float speed, float acceleration, float distance,
                    bool follow = true) {
    engine::Node& n = h.scene().instantiate(h.particleTemplate(), at, engine::Quat(1.f, 0.f, 0.f, 0.f));
    auto& p = *n.getComponent<CreamParticle>();
    // These values must be in place before the next step, in which the particle starts and makes
    // its first move.
    p.fallInitialSpeed = speed;
    p.fallAcceleration = acceleration;
    p.maxDistance = distance;
    p.followDispenser = follow;
    p.dispenser = &h.dispenser();
    return p;
}

// Speed counts downwards, so a negative one rises. Acceleration is subtracted from it over time:
// -12 makes the fall faster, while 8 slows it and in the end reverses it.
struct LandingCase {
    const char* name;
    float speed;
    float acceleration;
    float distance;
    float fps;
};

class Landing : public ::testing::TestWithParam<LandingCase> {};

TEST_P(Landing, RestsExactlyItsDistanceBelowItsStart) {
    const LandingCase& c = GetParam();
    PourHarness h(quietSetup(1.f / c.fps));
    const engine::Vec3 start(0.3f, 2.75f, 0.9f);
    CreamParticle& p = drop(h, start, c.speed, c.acceleration, c.distance);
    int frames = 0;
    while (p.falling() && frames < 10000) {
        h.step();
        ++frames;
    }
    ASSERT_FALSE(p.falling());
    const engine::Vec3 rest = p.node().position();
    // Exact equality holds because the landing puts the particle at its resting height instead of
    // leaving it where the last step ended. At 100 units per second and 60 frames per second a
    // step is about 1.67 units, so the second one would end near 3.33 for a distance of 2.
    EXPECT_EQ(rest.y, start.y - c.distance);
    EXPECT_EQ(rest.x, start.x); // the dispenser does not turn: straight down
    EXPECT_EQ(rest.z, start.z);
    // The covered path keeps the overshoot of the last step, so it can be larger than the
    // distance.
    EXPECT_GE(p.distanceCovered(), c.distance);
    // Resting means resting.
    h.step(30);
    EXPECT_EQ(p.node().position(), rest);
}

// In TurnsBack the speed of 2 is used up after 0.25 s and about 0.25 units of drop. The remaining
// 1.25 units of path lead upwards, to about 1 unit above the start, and the particle still comes
// to rest 1.5 below it.
INSTANTIATE_TEST_SUITE_P(Paths, Landing,
                         ::testing::Values(LandingCase{"SmallSteps", 6.f, 0.f, 1.f, 60.f},
                                           LandingCase{"LastStepOvershoots", 100.f, 1.f, 2.f, 60.f},
                                           LandingCase{"OneGiantStep", 1000.f, 0.f, 2.f, 30.f},
                                           LandingCase{"SpeedingUp", 0.f, -12.f, 2.5f, 60.f},
                                           // A fall that turns back upwards counts its path, not its drop.
                                           LandingCase{"TurnsBack", 2.f, 8.f, 1.5f, 60.f},
                                           LandingCase{"MovingUp", -3.f, 0.f, 1.f, 60.f},
                                           LandingCase{"LongFrames", 4.f, -12.f, 2.5f, 8.f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(CreamParticle, NegativeDistanceMovesForExactlyOneFrame) {
    PourHarness h(quietSetup());
    const float dt = h.setup().dt;
    const engine::Vec3 start(0.f, 2.f, 1.f);
    CreamParticle& p = drop(h, start, 3.f, 1.f, -1.f);
    h.step();
    EXPECT_FALSE(p.falling());
    // The speed changes before the move: 3 - 1/60 is about 2.983, which gives a drop of about
    // 0.0497 in the one frame. The particle stays there and is not placed at a height derived from
    // the -1.
    const float speed = 3.f - 1.f * dt;
    EXPECT_FLOAT_EQ(p.node().position().y, start.y - speed * dt);
    const engine::Vec3 after = p.node().position();
    h.step(60);
    EXPECT_EQ(p.node().position(), after);
}

TEST(CreamParticle, ZeroDistanceNeverLands) {
    PourHarness h(quietSetup());
    CreamParticle& p = drop(h, engine::Vec3(0.f, 2.f, 1.f), 1.f, 0.f, 0.f);
    // 120 frames of 1/60 s at 1 unit per second cover 2 units, from height 2 down to 0, with a
    // distance of zero setting no end to the fall.
    h.step(120);
    EXPECT_TRUE(p.falling());
    EXPECT_NEAR(p.node().position().y, 2.f - 2.f, 1e-4f);
}

struct FollowCase {
    bool follow;
    bool allowRotation;
    bool turns;
};

class Follow : public ::testing::TestWithParam<FollowCase> {};

TEST_P(Follow, TurnsOnlyWhenFollowingAndAllowed) {
    const FollowCase& c = GetParam();
    PourHarness h(quietSetup());
    cream::CreamDispenser& d = h.dispenser();
    // Set by hand, since no particle has landed yet to switch it on.
    d.allowRotation = c.allowRotation;
    d.rotationSpeed = 250.f;
    const engine::Vec3 start(0.f, 2.5f, d.armRadius);
    CreamParticle& p = drop(h, start, 1.f, 0.f, 2.f, c.follow);
    // In 20 frames the particle falls about 0.33 of its 2 units, so it is still in the air and
    // able to turn.
    h.step(20);
    const engine::Vec3 now = p.node().position();
    EXPECT_LT(now.y, start.y);
    if (c.turns) {
        EXPECT_GT(std::fabs(now.x), 0.1f);
        // Turning changes the direction from the axis but not the distance to it.
        EXPECT_NEAR(std::hypot(now.x, now.z), d.armRadius, 1e-5f);
    } else {
        EXPECT_EQ(now.x, start.x);
        EXPECT_EQ(now.z, start.z);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, Follow,
                         ::testing::Values(FollowCase{true, true, true}, FollowCase{true, false, false},
                                           FollowCase{false, true, false}, FollowCase{false, false, false}));

TEST(CreamParticle, TurnsEverMoreSlowlyAsItFalls) {
    PourHarness h(quietSetup());
    cream::CreamDispenser& d = h.dispenser();
    const float dt = h.setup().dt;
    d.allowRotation = true;
    d.rotationSpeed = 90.f;
    // 1.2 units per second: 0.02 a frame, 100 frames for the 2 units.
    CreamParticle& p = drop(h, engine::Vec3(0.f, 2.5f, d.armRadius), 1.2f, 0.f, 2.f);
    float covered = 0.f;
    // The covered path grows from 0 to 0.78 before the last of these frames, so the turn per frame
    // shrinks from 1.5 degrees to about 0.92. The sum stays below 60 degrees, so atan2 does not
    // wrap around.
    for (int f = 0; f < 40; ++f) {
        const engine::Vec3 before = p.node().position();
        h.step();
        const engine::Vec3 after = p.node().position();
        const float turned =
            std::fabs(std::atan2(after.x, after.z) - std::atan2(before.x, before.z)) * 57.29578f;
        // The factor uses the distance before this frame's fall.
        EXPECT_NEAR(turned, 90.f * dt * (1.f - covered / 2.f), 2e-3f) << "frame " << f;
        // Stored after the comparison, which makes it the distance before the fall of the next
        // frame.
        covered = p.distanceCovered();
    }
    while (p.falling())
        h.step();
    const engine::Vec3 rest = p.node().position();
    h.step(30); // the dispenser keeps turning; a resting particle does not
    EXPECT_EQ(p.node().position(), rest);
}

TEST(CreamParticle, FirstLandingAllowsRotationAtTheEndOfItsFrame) {
    PourHarness h(quietSetup());
    cream::CreamDispenser& d = h.dispenser();
    ASSERT_FALSE(d.allowRotation);
    CreamParticle& p = drop(h, engine::Vec3(0.f, 2.f, 1.f), 100.f, 0.f, 2.f);
    // Starts as true so that the later check fails if the hook does not run. Each drawn frame
    // overwrites it, which leaves the value from the landing frame.
    bool allowedWhileRendering = true;
    h.scene().setRenderHook([&] { allowedWhileRendering = d.allowRotation; });
    h.step(); // start + first step: 1.67 of 2 units
    ASSERT_TRUE(p.falling());
    EXPECT_FALSE(d.allowRotation);
    h.step(); // lands
    EXPECT_FALSE(p.falling());
    EXPECT_FALSE(allowedWhileRendering); // still off when the frame was drawn
    EXPECT_TRUE(d.allowRotation);        // on once the frame had ended
    // A later landing sets it again, to no further effect.
    CreamParticle& q = drop(h, engine::Vec3(0.f, 2.f, 1.f), 100.f, 0.f, 2.f);
    h.step(2);
    EXPECT_FALSE(q.falling());
    EXPECT_TRUE(d.allowRotation);
}

} // namespace
