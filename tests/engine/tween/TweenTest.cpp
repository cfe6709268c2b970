/*
 * Checks the easing curves as plain functions, then the life of a single tween: delay, loops,
 * completion, kill and the loss of its owner. The fixture's tween writes its value and counts its
 * callbacks into members, which each test reads after stepping the scene a known number of frames.
 * Frames of 0.25 s are common because that fraction is exact in binary, so progress can be worked
 * out by hand. A Tween is a handle that can still be asked about its state after the tween has
 * ended.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

using namespace engine;
using namespace engine::tween;

namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchesCurve) {
    const EaseCase c = GetParam();
    EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5f);
}

// Two rows worked out: OutQuad at 0.25 is 1 - 0.75^2 = 0.4375, and OutBack at 0.5 has u = -0.5,
// giving 1 + 0.25 * (1.70158 - 1.35079) = 1.0876975.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseValues,
    ::testing::Values(EaseCase{Ease::Linear, 0.25f, 0.25f}, EaseCase{Ease::Linear, 0.5f, 0.5f},
                      EaseCase{Ease::InQuad, 0.5f, 0.25f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                      EaseCase{Ease::OutQuad, 0.25f, 0.4375f}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
                      EaseCase{Ease::InOutQuad, 0.5f, 0.5f}, EaseCase{Ease::OutCubic, 0.5f, 0.875f},
                      EaseCase{Ease::InOutSine, 0.5f, 0.5f},
                      // Back: 1 + u^2 ((s + 1) u + s), u = t - 1, s = 1.70158.
                      EaseCase{Ease::OutBack, 0.5f, 1.0876975f}));

TEST(Ease, EveryCurveStartsAndEndsExactly) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic,
                   Ease::InOutSine, Ease::OutBack}) {
        // Exact equality matters at both ends, as tweens have to land on their goal without
        // rounding. Input outside 0 to 1 is held at the nearer end.
        EXPECT_EQ(evaluate(e, 0.f), 0.f);
        EXPECT_EQ(evaluate(e, 1.f), 1.f);
        EXPECT_EQ(evaluate(e, -0.5f), 0.f);
        EXPECT_EQ(evaluate(e, 1.5f), 1.f);
    }
}

TEST(Ease, OutBackOvershootsThenSettles) {
    float peak = 0.f;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, evaluate(Ease::OutBack, static_cast<float>(i) / 100.f));
    // The curve peaks at about 1.1, and samples 0.01 apart come close enough for these bounds.
    EXPECT_GT(peak, 1.09f);
    EXPECT_LT(peak, 1.11f);
}

/// A scene with one owner node and a recorder of a value tween.
class TweenClock : public ::testing::Test {
protected:
    // Declared before owner, which is created from it.
    Scene scene;
    Node& owner = scene.createNode("owner");
    // Lies outside the ranges tweened into it, so -1 means that nothing has been written yet.
    float value = -1.f;
    int starts = 0, updates = 0, completes = 0;

    Tween linear(float from, float to, float duration) {
        return tween::value(owner, scene, from, to, duration, [this](float v) { value = v; })
            .ease(Ease::Linear)
            .onStart([this] { ++starts; })
            .onUpdate([this] { ++updates; })
            .onComplete([this] { ++completes; });
    }
    void run(int frames, float dt) {
        for (int i = 0; i < frames; ++i)
            scene.step(dt);
    }
};

TEST_F(TweenClock, RunsOnGameTimeAndLandsExactlyOnTheEnd) {
    Tween t = linear(0.f, 10.f, 1.f);
    run(1, 0.25f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(starts, 1);
    run(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 7.5f);
    EXPECT_TRUE(t.active());
    run(1, 0.25f);
    EXPECT_EQ(value, 10.f);
    EXPECT_EQ(completes, 1);
    // One update per frame, the landing frame included.
    EXPECT_EQ(updates, 4);
    EXPECT_FALSE(t.active());
    EXPECT_TRUE(t.completed());
    // Frames after the end must not complete the tween again, and the manager no longer holds it.
    run(3, 0.25f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(scene.tweens().count(), 0u);
}

TEST_F(TweenClock, FramesOfAThirdOfTheDurationEndOnTheThirdFrame) {
    // 0.1 f is not a tenth exactly; the clock tolerance still ends the tween on time.
    linear(0.f, 1.f, 0.3f);
    run(2, 0.1f);
    EXPECT_EQ(completes, 0);
    run(1, 0.1f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(value, 1.f);
}

TEST_F(TweenClock, DefaultEaseIsOutQuad) {
    tween::value(owner, scene, 0.f, 1.f, 1.f, [this](float v) { value = v; });
    run(1, 0.25f);
    // At a quarter of the time OutQuad gives 0.4375, well apart from a linear 0.25.
    EXPECT_FLOAT_EQ(value, evaluate(Ease::OutQuad, 0.25f));
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenClock, DelayHoldsStartAndCountsAgainstTheFirstFrameAfterIt) {
    linear(0.f, 10.f, 1.f).delay(0.5f);
    run(1, 0.25f);
    EXPECT_EQ(starts, 0);
    // The setter isn't called during the delay, not even with the start value.
    EXPECT_EQ(value, -1.f);
    run(2, 0.25f); // 0.75 s: a quarter of the way
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(value, 2.5f);
    // The tween ends at 0.5 + 1 = 1.5 s, the sixth frame.
    run(3, 0.25f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(value, 10.f);
}

TEST_F(TweenClock, LoopsRestartFromTheStart) {
    std::vector<float> seen;
    tween::value(owner, scene, 0.f, 8.f, 1.f, [&](float v) { seen.push_back(v); })
        .ease(Ease::Linear)
        .loops(3)
        .onStart([this] { ++starts; })
        .onComplete([this] { ++completes; });
    run(12, 0.25f);
    // On the fourth and eighth frames a pass ends and the next begins, and the value handed out is
    // the new start, 0. Only the last pass delivers the end value 8.
    const std::vector<float> expected{2, 4, 6, 0, 2, 4, 6, 0, 2, 4, 6, 8};
    EXPECT_EQ(seen, expected);
    // Start and completion belong to the whole run and not to each pass.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenClock, EndlessLoopsRunUntilKilledAndNeverComplete) {
    Tween t = linear(0.f, 1.f, 0.5f).loops(-1);
    // 10 s, or 20 passes of 0.5 s.
    run(40, 0.25f);
    EXPECT_TRUE(t.active());
    EXPECT_EQ(completes, 0);
    t.kill();
    const float at = value;
    run(3, 0.1f);
    EXPECT_EQ(value, at);
    EXPECT_FALSE(t.active());
}

TEST_F(TweenClock, KillStopsWhereItIsWithoutCompleting) {
    Tween t = linear(0.f, 10.f, 1.f);
    run(2, 0.25f);
    t.kill();
    // Runs well past the 1 s duration, so a kill that merely paused the tween would show.
    run(4, 0.25f);
    EXPECT_FLOAT_EQ(value, 5.f);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(t.completed());
    Tween().kill(); // an empty handle ignores it
}

TEST_F(TweenClock, KillFromItsOwnUpdateRunsNothingMore) {
    // Declared first so that the callback can capture it by reference; the handle is assigned
    // before the first step calls the callback.
    Tween t;
    t = linear(0.f, 10.f, 1.f).onUpdate([&] {
        ++updates;
        if (updates == 2)
            t.kill();
    });
    // The kill comes in the second frame, and the four frames after it must not update again.
    run(6, 0.25f);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenClock, TimeScaleZeroFreezesAndOneResumes) {
    linear(0.f, 10.f, 1.f);
    run(1, 0.25f);
    scene.time().setTimeScale(0.f);
    // 20 frames of 0.25 s would finish the tween five times over if the scale were ignored.
    run(20, 0.25f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(completes, 0);
    scene.time().setTimeScale(1.f);
    // Only the remaining three quarters are left to run, as the frozen frames counted for nothing.
    run(3, 0.25f);
    EXPECT_EQ(value, 10.f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenClock, DestroyedOwnerEndsQuietly) {
    Node& other = scene.createNode("other");
    float otherValue = 0.f;
    int otherCompletes = 0;
    Tween mine = tween::value(other, scene, 0.f, 1.f, 1.f, [&](float v) { otherValue = v; }).onComplete([&] {
        ++otherCompletes;
    });
    Tween kept = linear(0.f, 10.f, 1.f);
    run(1, 0.25f);
    other.destroy();
    run(1, 0.25f); // destroyed at the end of this frame, after the tweens ran
    const float last = otherValue;
    run(4, 0.25f);
    EXPECT_EQ(otherValue, last);
    EXPECT_EQ(otherCompletes, 0);
    EXPECT_FALSE(mine.active());
    // The tween of the surviving owner isn't disturbed and finishes within the six frames stepped.
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenClock, LinkedObjectEndsTheTweenToo) {
    Node& helper = scene.createNode("helper");
    // The tween stays with owner; the link adds a second object whose destruction ends it.
    linear(0.f, 10.f, 1.f).link(helper);
    run(1, 0.25f);
    helper.destroy();
    run(4, 0.25f);
    EXPECT_FLOAT_EQ(value, 5.f); // the frame of the destruction still ran
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenClock, IntValuesRoundAndEndExactly) {
    std::vector<int> seen;
    tween::valueInt(owner, scene, 0, 10, 1.f, [&](int v) { seen.push_back(v); }).ease(Ease::Linear);
    run(8, 0.125f);
    // Halves round up: 2.5 gives 3 and 7.5 gives 8, where rounding to even would turn 2.5 into 2.
    const std::vector<int> expected{1, 3, 4, 5, 6, 8, 9, 10}; // 1.25 2.5 3.75 5 6.25 7.5 8.75 10
    EXPECT_EQ(seen, expected);
}

TEST_F(TweenClock, ZeroDurationLandsInTheFrameItWasMade) {
    linear(3.f, 7.f, 0.f);
    run(1, 0.016f);
    // The first and only frame delivers the end value, however short it is.
    EXPECT_EQ(value, 7.f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenClock, TweenMadeInACallbackWaitsForTheNextFrame) {
    float second = -1.f;
    linear(0.f, 1.f, 0.25f).onComplete([&] {
        tween::value(owner, scene, 0.f, 4.f, 1.f, [&](float v) { second = v; }).ease(Ease::Linear);
    });
    run(1, 0.25f);
    // The new tween is not stepped in the frame whose callback made it, even though that frame is
    // still running.
    EXPECT_EQ(second, -1.f);
    run(1, 0.25f);
    // A quarter of the way to 4, so its time counts from the next frame on.
    EXPECT_FLOAT_EQ(second, 1.f);
}

TEST_F(TweenClock, KillTweensOfKillsOnlyThatTarget) {
    Node& a = scene.createNode("a");
    Node& b = scene.createNode("b");
    Tween ta1 = moveXTo(a, 5.f, 1.f);
    Tween ta2 = scaleTo(a, 2.f, 1.f);
    Tween tb = moveXTo(b, 5.f, 1.f);
    // Returns the number of tweens killed, here the move and the scale of a.
    EXPECT_EQ(killTweensOf(a), 2);
    EXPECT_FALSE(ta1.active());
    EXPECT_FALSE(ta2.active());
    EXPECT_TRUE(tb.active());
    run(4, 0.25f);
    // The kill came before the first step, so a never left its place.
    EXPECT_EQ(a.position().x, 0.f);
    EXPECT_EQ(b.position().x, 5.f);
}

} // namespace
