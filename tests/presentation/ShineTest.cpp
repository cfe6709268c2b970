/*
 * Checks a stripe that waits at one side, sweeps across and starts over. The fixture makes the
 * stripe and a separate badge node that carries the component and points at the stripe. The tests
 * step the scene in small fixed frames and follow only the stripe's local position, from which
 * they work out when it rested and when it moved.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "presentation/shine.h"
#include "support/SceneFixture.h"

using engine::Node;
using engine::Vec3;
using presentation::shine;

namespace {

// A power of two, so frame times add up without rounding: 64 frames are exactly one second.
constexpr float kDt = 1.f / 64.f;

class Shine : public testsupport::SceneFixture {
protected:
    Node& stripe = makeStripe();
    shine& sweep = makeShine();

    Node& makeStripe() {
        Node& n = scene.createNode("stripe");
        // The y and z values are not zero, so a sweep that overwrote them instead of changing only
        // x would be noticed.
        n.setLocalPosition(Vec3(0.f, 0.3f, -0.2f));
        return n;
    }
    shine& makeShine() {
        auto& s = scene.createNode("badge").addComponent<shine>();
        s.shineT = &stripe;
        s.offset = 2.f;
        s.speed = 1.f;
        s.minDelay = 0.25f;
        s.maxDelay = 0.75f;
        return s;
    }
};

} // namespace

TEST_F(Shine, SweepsAcrossAfterARandomPauseAndStartsAgainForEver) {
    // Split the stripe's path into pauses (resting at -offset) and sweeps (moving), frame by frame.
    struct Span {
        double from;
        double to;
    };
    std::vector<Span> pauses, sweeps;
    bool moving = false;
    double since = 0.0;
    float lastX = -2.f;
    for (int frame = 0; frame < int(12.0 / kDt); ++frame) {
        scene.step(kDt);
        const double t = scene.time().time();
        const Vec3 p = stripe.localPosition();
        ASSERT_GE(p.x, -2.f);
        ASSERT_LE(p.x, 2.f);
        ASSERT_EQ(p.y, 0.3f);
        ASSERT_EQ(p.z, -0.2f);
        // A pause ends at the first frame in which the stripe has left -offset. A sweep ends when
        // x falls, since within a sweep it only grows. Both times are read at frame ends, hence
        // the tolerance of a frame or two in the checks further down.
        if (!moving && p.x > -2.f) {
            pauses.push_back({since, t});
            moving = true;
            since = t;
        } else if (moving && p.x < lastX) {
            // Back at the start: the sweep reached +offset and the next pause begins.
            EXPECT_EQ(p.x, -2.f);
            sweeps.push_back({since, t});
            moving = false;
            since = t;
        }
        lastX = p.x;
    }
    ASSERT_GE(sweeps.size(), 7u); // each round takes 1.25 to 1.75 s
    for (const Span& s : pauses) {
        EXPECT_GE(s.to - s.from, 0.25 - kDt);
        EXPECT_LE(s.to - s.from, 0.75 + 2 * kDt);
    }
    for (const Span& s : sweeps)
        EXPECT_NEAR(s.to - s.from, 1.0, 2 * kDt);
    // The pauses are drawn, not fixed.
    double shortest = 10.0, longest = 0.0;
    for (const Span& s : pauses) {
        shortest = std::min(shortest, s.to - s.from);
        longest = std::max(longest, s.to - s.from);
    }
    EXPECT_GT(longest - shortest, 0.1);
}

TEST_F(Shine, TheSweepIsLinearAndEndsWithItsComponent) {
    // Equal bounds fix the pause at 0.5 s. After 1.0 s the sweep has run for half of its second,
    // so x is -2 + 4 x 0.5 = 0; after 1.25 s it is -2 + 4 x 0.75 = 1.
    sweep.minDelay = sweep.maxDelay = 0.5f;
    stepSeconds(1.0, kDt); // half way through the first sweep
    EXPECT_NEAR(stripe.localPosition().x, 0.f, 1e-4f);
    stepSeconds(0.25, kDt);
    EXPECT_NEAR(stripe.localPosition().x, 1.f, 1e-4f);

    // Only the badge goes; the stripe is a node of its own and can still be read. It may stop
    // anywhere, so the test compares two later readings instead of expecting a certain x.
    scene.destroy(sweep.node());
    stepSeconds(3.0, kDt);
    const float x = stripe.localPosition().x;
    stepSeconds(3.0, kDt);
    EXPECT_EQ(stripe.localPosition().x, x);
}

TEST_F(Shine, WithoutAStripeItSaysSoAndDoesNothing) {
    sweep.shineT = nullptr;
    engine::LogCapture log;
    // Longer than the longest round of 0.75 + 1 s, so a message repeated with each round would be
    // counted twice.
    stepSeconds(2.0, kDt);
    EXPECT_EQ(log.count("shine on 'badge': no shine stripe"), 1);
    EXPECT_EQ(stripe.localPosition(), Vec3(0.f, 0.3f, -0.2f));
}
