#include <algorithm>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "support/SceneFixture.h"

using engine::Node;
using testsupport::Probe;
using testsupport::SceneFixture;
using testsupport::Trace;

namespace {

// Records the game time of each of its calls.
class Clocked : public engine::Behaviour {
public:
    std::vector<double> calls;
    void hit() { calls.push_back(scene().time().time()); }
};

using Timing = SceneFixture;

} // namespace

TEST_F(Timing, DeltaIsClampedThenScaled) {
    engine::Time& time = scene.time();
    struct Case {
        float real;
        float scale;
        float maxDelta;
        float delta;
        float unscaled;
    };
    const Case cases[] = {
        {0.02f, 1.f, 1.f / 3.f, 0.02f, 0.02f},
        {0.02f, 0.5f, 1.f / 3.f, 0.01f, 0.02f},
        {1.f, 1.f, 1.f / 3.f, 1.f / 3.f, 1.f / 3.f},
        {1.f, 2.f, 0.1f, 0.2f, 0.1f},
        {0.05f, 0.f, 1.f / 3.f, 0.f, 0.05f},
        {-0.5f, 1.f, 1.f / 3.f, 0.f, 0.f},
        // A broken clock gives an empty frame, not a game time of NaN from then on.
        {std::numeric_limits<float>::quiet_NaN(), 1.f, 1.f / 3.f, 0.f, 0.f},
        {std::numeric_limits<float>::infinity(), 1.f, 1.f / 3.f, 1.f / 3.f, 1.f / 3.f},
        {0.05f, 1.f, -1.f, 0.f, 0.f}, // a negative clamp holds every frame to nothing
    };
    double gameTime = 0.0;
    for (const Case& c : cases) {
        time.setTimeScale(c.scale);
        time.setMaximumDeltaTime(c.maxDelta);
        scene.step(c.real);
        EXPECT_FLOAT_EQ(time.deltaTime(), c.delta) << c.real << " x" << c.scale;
        EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), c.unscaled);
        gameTime += c.delta;
        EXPECT_NEAR(time.time(), gameTime, 1e-6);
    }
    EXPECT_EQ(time.frameCount(), 9);
    time.setTimeScale(-3.f);
    EXPECT_EQ(time.timeScale(), 0.f);
}

TEST_F(Timing, TimeScaleZeroStopsGameTimeButNotFrames) {
    Probe& p = probeNode("p", trace);
    float seenDt = -1.f;
    int timerCalls = 0;
    p.invokeRepeating(0.f, 0.02f, [&] { ++timerCalls; });
    stepFrames(1);
    EXPECT_EQ(timerCalls, 1);
    scene.time().setTimeScale(0.f);
    const double frozenAt = scene.time().time();
    scene.postInput([&] { seenDt = scene.time().deltaTime(); });
    stepFrames(30);
    EXPECT_EQ(timerCalls, 1);
    EXPECT_EQ(seenDt, 0.f);
    EXPECT_EQ(scene.time().time(), frozenAt);
    EXPECT_EQ(p.updates, 31); // frames still run: updates see dt 0
    scene.time().setTimeScale(1.f);
    stepFrames(6, 0.02f);
    EXPECT_EQ(timerCalls, 7);
}

TEST_F(Timing, FocusPauseStopsTheStepAndLeavesTheTimeScaleAlone) {
    Probe& p = probeNode("p", trace);
    stepFrames(2);
    scene.time().setTimeScale(0.5f);
    scene.time().setFocusPaused(true);
    const auto frames = scene.time().frameCount();
    const double t = scene.time().time();
    bool inputRan = false;
    scene.postInput([&] { inputRan = true; });
    stepFrames(10);
    EXPECT_EQ(scene.time().frameCount(), frames);
    EXPECT_EQ(scene.time().time(), t);
    EXPECT_EQ(p.updates, 2);
    EXPECT_FALSE(inputRan);
    EXPECT_EQ(scene.time().timeScale(), 0.5f);
    scene.time().setFocusPaused(false);
    scene.step(0.1f);
    EXPECT_TRUE(inputRan);
    EXPECT_EQ(p.updates, 3);
    EXPECT_FLOAT_EQ(scene.time().deltaTime(), 0.05f);
}

// A repeating 0.02 s call makes 50 calls per second of game time whatever the frame length. Long frames
// catch up with several calls in one frame. A frame longer than the maximum delta is clamped before it
// becomes game time, so timers catch up on the clamped time, like everything else on game time.
TEST_F(Timing, RepeatingCallMakesFiftyCallsPerSecondAtAnyFrameRate) {
    struct Case {
        const char* name;
        float dt;
        int frames;
        float maxDelta;
        int calls;
    };
    const Case cases[] = {
        {"60 fps", 1.f / 60.f, 60, 1.f / 3.f, 50},
        {"30 fps", 1.f / 30.f, 30, 1.f / 3.f, 50},
        {"10 fps", 0.1f, 10, 1.f / 3.f, 50},
        {"144 fps", 1.f / 144.f, 144, 1.f / 3.f, 50},
        {"50 fps", 0.02f, 50, 1.f / 3.f, 50},
        {"7 fps", 1.f / 7.f, 7, 1.f / 3.f, 50},
        {"1 s frames, clamped to 1/3 s: 3 frames make 1 s of game time", 1.f, 3, 1.f / 3.f, 50},
        {"1 s frames with the clamp at 1 s", 1.f, 1, 1.f, 50},
        {"1 s frames, clamped: one frame is a third of a second", 1.f, 1, 1.f / 3.f, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene s;
        s.time().setMaximumDeltaTime(c.maxDelta);
        Clocked& owner = s.createNode("owner").addComponent<Clocked>();
        s.step(0.01f); // the timer is made in the middle of the game, between frames
        const double made = s.time().time();
        owner.invokeRepeating(0.02f, 0.02f, [&] { owner.hit(); });
        for (int i = 0; i < c.frames; ++i)
            s.step(c.dt);
        ASSERT_EQ(int(owner.calls.size()), c.calls) << "game time " << s.time().time() - made;
        // Call k is due 0.02 (k + 1) s after the timer was made: it comes in the first frame that reaches
        // that time, never earlier and never a frame later.
        const double gameDt = std::min(c.dt, c.maxDelta);
        for (size_t k = 0; k < owner.calls.size(); ++k) {
            const double due = made + 0.02 * double(k + 1);
            EXPECT_GE(owner.calls[k], due - 1e-6) << k;
            EXPECT_LT(owner.calls[k], due + gameDt + 1e-6) << k;
        }
    }
    // Ten seconds at an uneven frame rate: still exactly 50 a second.
    engine::Scene s;
    Clocked& owner = s.createNode("owner").addComponent<Clocked>();
    owner.invokeRepeating(0.f, 0.02f, [&] { owner.hit(); });
    const float pattern[] = {0.016f, 0.034f, 0.007f, 0.1f, 0.0437f};
    double t = 0.0;
    int frames = 0;
    while (t < 10.0 - 1e-9) {
        const float dt = pattern[frames++ % 5];
        s.step(dt);
        t += dt;
    }
    EXPECT_EQ(int(owner.calls.size()), int((s.time().time() + 1e-6) / 0.02) + 1);
}

TEST_F(Timing, DelayedCallCountsFromTheMomentItWasMade) {
    // Made in an update, at 60 fps: it must not count the frame time that had already gone by.
    struct Case {
        float dt;
        float delay;
    };
    const Case cases[] = {{1.f / 60.f, 0.1f}, {0.1f, 0.25f}, {0.05f, 0.05f}, {1.f / 30.f, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " delay " << c.delay);
        engine::Scene s;
        Clocked& owner = s.createNode("owner").addComponent<Clocked>();
        s.step(c.dt);
        double madeAt = -1.0;
        s.postInput([&] {
            madeAt = s.time().time();
            owner.invoke(c.delay, [&] { owner.hit(); });
        });
        for (int i = 0; i < 20 && owner.calls.empty(); ++i)
            s.step(c.dt);
        ASSERT_EQ(owner.calls.size(), 1u);
        const double waited = owner.calls[0] - madeAt;
        EXPECT_GE(waited, c.delay - 1e-6);
        EXPECT_LT(waited, c.delay + c.dt - 1e-6);
        s.step(c.dt);
        EXPECT_EQ(owner.calls.size(), 1u);
    }
}

TEST_F(Timing, CancelAndOwnerDestruction) {
    Clocked& a = scene.createNode("a").addComponent<Clocked>();
    Clocked& b = scene.createNode("b").addComponent<Clocked>();
    int aCalls = 0, bCalls = 0, byId = 0;
    a.invokeRepeating(0.f, 0.1f, [&] { ++aCalls; });
    a.invoke(0.3f, [&] { ++aCalls; });
    b.invokeRepeating(0.f, 0.1f, [&] { ++bCalls; });
    const auto id = scene.scheduler().invokeRepeating(b, 0.f, 0.1f, [&] { ++byId; });
    stepFrames(1, 0.1f); // calls due at 0 and 0.1
    EXPECT_EQ(aCalls, 2);
    EXPECT_EQ(bCalls, 2);
    EXPECT_EQ(byId, 2);

    a.cancelInvoke(); // both of a's calls
    scene.scheduler().cancel(id);
    scene.scheduler().cancel(987654); // unknown: ignored
    stepFrames(5, 0.1f);
    EXPECT_EQ(aCalls, 2);
    EXPECT_EQ(byId, 2);
    EXPECT_EQ(bCalls, 7);

    // The owner's destruction drops the rest of its calls.
    b.node().destroy();
    stepFrames(1, 0.1f); // still alive in this frame
    EXPECT_EQ(bCalls, 8);
    stepFrames(5, 0.1f);
    EXPECT_EQ(bCalls, 8);
    EXPECT_EQ(scene.scheduler().count(), 0u);

    // A call can cancel its own timer in the middle of a catch-up.
    Clocked& c = scene.createNode("c").addComponent<Clocked>();
    int cCalls = 0;
    c.invokeRepeating(0.f, 0.01f, [&] {
        if (++cCalls == 3)
            c.cancelInvoke();
    });
    stepFrames(1, 0.1f); // would be 11 calls of catch-up
    EXPECT_EQ(cCalls, 3);
}

TEST_F(Timing, BadIntervalsDoNotHangTheFrame) {
    Clocked& a = scene.createNode("a").addComponent<Clocked>();
    int infCalls = 0, zeroCalls = 0;
    a.invokeRepeating(0.05f, std::numeric_limits<float>::infinity(), [&] { ++infCalls; });
    a.invoke(std::numeric_limits<float>::quiet_NaN(), [&] { ++zeroCalls; });
    stepFrames(1, 0.01f);
    EXPECT_EQ(zeroCalls, 1); // a NaN delay counts as none
    EXPECT_EQ(infCalls, 0);  // an infinite interval still waits for its first delay, then never repeats
    stepFrames(10, 0.01f);
    EXPECT_EQ(infCalls, 1);
    EXPECT_EQ(zeroCalls, 1);

    // A NaN interval is a programmer's mistake: debug builds stop at the assertion. Release builds
    // use the smallest interval (0.1 ms) instead of making calls for ever within one frame.
    int nanCalls = 0;
    EXPECT_DEBUG_DEATH(a.invokeRepeating(0.f, std::numeric_limits<float>::quiet_NaN(), [&] { ++nanCalls; }),
                       "positive interval");
#ifdef NDEBUG
    stepFrames(1, 0.01f);
    EXPECT_GE(nanCalls, 100);
    EXPECT_LE(nanCalls, 102);
#endif
}

TEST_F(Timing, ACallThatThrowsIsLoggedAndTheFrameGoesOn) {
    engine::LogCapture log;
    Clocked& a = scene.createNode("a").addComponent<Clocked>();
    int later = 0;
    a.invoke(0.f, [] { throw std::runtime_error("broken call"); });
    a.invoke(0.f, [&] { ++later; });
    Probe& p = probeNode("p", trace);
    EXPECT_NO_THROW(stepFrames(2));
    EXPECT_EQ(later, 1);
    EXPECT_EQ(p.updates, 2);
    EXPECT_EQ(log.count("broken call"), 1);
}
