/*
 * Checks how the arm's radius follows a list of radii while cream is pouring, when that path
 * pauses, and how the pour ends. Each test builds a harness around such a list, presses taps,
 * advances frames and then reads the dispenser, the machine and the controller. A list of n radii
 * takes n - 1 turns, the arm moving from one entry towards the next during a turn. Reaching the
 * end stops the pour by itself, without a release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "engine/Log.h"
#include "testsupport/PourHarness.h"
#include "testsupport/PourRecorder.h"

namespace {

using cream::PourHarness;
using cream::PourSetup;

// Skins stay off because these tests look at radii, counts and state, not at meshes.
PourSetup stack(std::vector<float> radii) {
    PourSetup s;
    s.skins = false;
    s.stackRadii = std::move(radii);
    return s;
}

TEST(CreamMachine, ThreeRadiiCompleteAfterTwoTurnsAtTheirOwnRates) {
    PourHarness h(stack({1.0f, 0.8f, 0.5f}));
    cream::CreamDispenser& d = h.dispenser();
    cream::CreamMachine& m = h.machine();
    const float dt = h.setup().dt;
    ASSERT_EQ(d.armRadius, 1.0f);
    h.press(0);
    // Per turn: the radius moved and the degrees turned, frame by frame.
    double moved[2] = {0.0, 0.0};
    double turned[2] = {0.0, 0.0};
    int frames = 0;
    // The frame limit ends the loop if completion never comes; the assertion after the loop then
    // fails.
    while (!m.iceCreamCompleted && frames < 1000) {
        const float radius = d.armRadius;
        const float speed = d.rotationSpeed; // the speed this frame's steps use
        h.step();
        ++frames;
        if (m.iceCreamCompleted) {
            EXPECT_EQ(d.armRadius, radius); // the completing frame moves nothing
            break;
        }
        // Read after the step, so a frame's movement is booked under the turn count it ends with.
        // The assertion below it also keeps the index inside the two-element arrays.
        const int k = d.dispenserRotations;
        ASSERT_LT(k, 2);
        moved[k] += double(d.armRadius) - double(radius);
        turned[k] += double(speed) * dt;
    }
    ASSERT_TRUE(m.iceCreamCompleted);
    EXPECT_EQ(d.dispenserRotations, 2);
    // Radius change per 360 degrees: 0.8 - 1.0 = -0.2 in the first turn and 0.5 - 0.8 = -0.3 in
    // the second. Dividing by the degrees really turned makes the check independent of where the
    // frames cut the turn.
    EXPECT_NEAR(moved[0] / turned[0] * 360.0, -0.2, 1e-4);
    EXPECT_NEAR(moved[1] / turned[1] * 360.0, -0.3, 1e-4);
    // Each turn of 360 degrees (plus the part dropped at its end) took the radius one step further.
    EXPECT_NEAR(d.armRadius, 0.5f, 0.01f);
    EXPECT_FALSE(d.IsPouring());
    EXPECT_FALSE(m.running());
    EXPECT_EQ(h.controller().levelCompletedStarts, 1);
}

TEST(CreamMachine, PressesAfterCompletionChangeNothing) {
    PourHarness h(stack({1.0f, 0.8f, 0.5f}));
    const cream::PourReport done = h.runUntilComplete({{0, cream::PourEvent::Kind::Press, 0}}, 2000);
    ASSERT_TRUE(done.completed);
    cream::CreamDispenser& d = h.dispenser();
    h.step(60); // let the last particles land
    const cream::PourReport settled = h.report();
    // Stopping the pour raised every tap; the pair stays as it was.
    EXPECT_EQ(d.activeFlavorID, (std::vector<int>{0, 0}));
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(d.tapBtns[size_t(k)]->localPosition().y, 12.5f) << "button " << k;
    // Taken after the pour has settled, so a later difference can come only from the presses or
    // from the direct start below.
    const auto pair = d.activeFlavorID;
    const float speed = d.rotationSpeed;

    for (int slot = 0; slot < 3; ++slot) {
        h.press(slot);
        h.step();
        EXPECT_EQ(d.rotationSpeed, speed) << "no spin-up after press " << slot;
    }
    h.machine().Run(); // even a direct start of the machine does not reopen the level
    h.step(120);
    const cream::PourReport after = h.report();
    EXPECT_FALSE(d.IsPouring());
    EXPECT_EQ(d.activeFlavorID, pair);
    EXPECT_EQ(after.strands, settled.strands);
    EXPECT_EQ(after.particles, settled.particles);
    EXPECT_EQ(after.portions, settled.portions);
    EXPECT_EQ(after.turns, settled.turns);
    EXPECT_EQ(after.armRadius, settled.armRadius);
    EXPECT_EQ(after.height, settled.height);
    EXPECT_EQ(after.levelCompletedStarts, 1);
}

TEST(CreamMachine, RadiusPathPausesBetweenPresses) {
    PourHarness h(stack({1.2f, 0.9f, 0.6f}));
    cream::CreamDispenser& d = h.dispenser();
    h.press(1);
    // Fifty frames of 1/60 s at no more than 250 degrees per second are at most about 208 degrees,
    // so the release falls inside the first turn.
    h.step(50);
    h.release(1);
    h.step();
    const float radius = d.armRadius;
    const int turns = d.dispenserRotations;
    const float angle = d.coveredAngle;
    const float height = d.height;
    ASSERT_LT(radius, 1.2f);
    h.step(240);
    EXPECT_EQ(d.armRadius, radius);
    EXPECT_EQ(d.dispenserRotations, turns);
    EXPECT_EQ(d.coveredAngle, angle);
    EXPECT_EQ(d.height, height);
    EXPECT_FALSE(h.machine().running());

    // The next press goes on from the same radius and turn; its first frame turns at the speed of 0
    // the press starts from.
    h.press(2);
    h.step();
    EXPECT_TRUE(h.machine().running());
    EXPECT_EQ(d.armRadius, radius);
    // The speed left by the first frame is the one the second frame turns with, so this is the
    // angle of the next step.
    const float step = d.rotationSpeed * h.setup().dt;
    ASSERT_GT(step, 0.f);
    h.step();
    EXPECT_EQ(d.dispenserRotations, turns);
    // Both gaps in the list are 0.3 wide, so a full turn shrinks the radius by 0.3 and this frame
    // by its share of 360 degrees.
    EXPECT_NEAR(d.armRadius, radius - 0.3f * step / 360.f, 1e-6f);
}

TEST(CreamMachine, PourWithoutAControllerStillEndsTheStack) {
    PourHarness h(stack({1.0f, 0.8f}));
    h.controller().node().destroy();
    h.step();
    ASSERT_EQ(h.dispenser().gameManager(), nullptr);
    // Capturing starts after the controller is gone, so the count covers the pour alone.
    engine::LogCapture log;
    const cream::PourReport r = h.runUntilComplete({{0, cream::PourEvent::Kind::Press, 0}}, 1000);
    EXPECT_TRUE(r.completed);
    // Two radii make one turn: about 1.44 s at 250 degrees per second, or some 72 emission steps
    // at 50 a second.
    EXPECT_GT(r.particles, 50);
    EXPECT_EQ(log.count("no game controller"), 1);
}

class ShortStack : public ::testing::TestWithParam<std::vector<float>> {};

// With no entry or just one there is no second radius to move towards, so the first running frame
// completes the level before a portion is counted.
TEST_P(ShortStack, CompletesOnTheFirstRunningFrame) {
    PourHarness h(stack(GetParam()));
    h.step(10);
    EXPECT_FALSE(h.machine().iceCreamCompleted); // idle until the first press
    h.press(0);
    h.step();
    EXPECT_TRUE(h.machine().iceCreamCompleted);
    EXPECT_FALSE(h.dispenser().IsPouring());
    EXPECT_EQ(h.controller().levelCompletedStarts, 1);
    h.step(30);
    EXPECT_EQ(h.controller().portions, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(h.controller().levelCompletedStarts, 1);
}

INSTANTIATE_TEST_SUITE_P(Radii, ShortStack, ::testing::Values(std::vector<float>{}, std::vector<float>{1.0f}),
                         [](const auto& tc) { return "Entries" + std::to_string(tc.param.size()); });

} // namespace
