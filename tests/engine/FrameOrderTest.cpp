/*
 * Checks what a scene step does and in which order, by having behaviours and callbacks write short
 * words into a trace that is compared with an expected list. Set-up comes first, then scene.step
 * or stepFrames drives the frames, so input handlers, timers and destruction take effect inside
 * the step rather than where they are requested. Frame lengths are handed in, which keeps runs
 * repeatable; Sleeper alone reads the real clock. Behaviours hold plain pointers to their trace,
 * so it has to outlive them.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/Random.h"

#include "engine/DebugLines.h"
#include "engine/SphereCollider.h"
#include "engine/tween/Tween.h"
#include "support/SceneFixture.h"

using engine::Node;
using engine::Routine;
using testsupport::Probe;
using testsupport::SceneFixture;
using testsupport::Trace;

namespace {

// Destroyed in the frame under test.
class Doomed : public engine::Behaviour {
public:
    explicit Doomed(Trace* trace) : _trace(trace) {}
    void onDestroy() override { _trace->add("destroy"); }

private:
    Trace* _trace;
};

// Writes each phase it takes part in; one of everything the frame steps.
class Phases : public engine::Behaviour {
public:
    explicit Phases(Trace* trace) : _trace(trace) {}
    void start() override { _trace->add("start"); }
    void update() override {
        if (!_updated)
            _trace->add("update");
        _updated = true;
    }
    void onTriggerEnter(engine::Collider&) override { _trace->add("trigger"); }
    // Suspends twice, so its two entries land in different phases of the same step: one after the
    // timers, the other after rendering.
    Routine routine() {
        co_await engine::nextFrame();
        _trace->add("routine");
        co_await engine::endOfFrame();
        _trace->add("end of frame");
    }

private:
    Trace* _trace;
    bool _updated = false;
};

using FrameOrder = SceneFixture;

} // namespace

TEST_F(FrameOrder, PhasesRunInTheDocumentedOrder) {
    Node& n = scene.createNode("n");
    Phases& phases = n.addComponent<Phases>(&trace);
    auto& trigger = n.addComponent<engine::SphereCollider>();
    trigger.isTrigger = true;
    Node& other = scene.createNode("other");
    other.addComponent<engine::SphereCollider>();
    Node& doomed = scene.createNode("doomed");
    doomed.addComponent<Doomed>(&trace);

    phases.startRoutine(phases.routine());
    phases.invoke(0.f, [&] { trace.add("timer"); });
    bool tweened = false;
    // The tween may report several values, so the flag keeps its first call as the single entry.
    engine::tween::value(n, scene, 0.f, 1.f, 1.f, [&](float) {
        if (!tweened)
            trace.add("tween");
        tweened = true;
    });
    scene.setRenderHook([&] { trace.add("render"); });
    scene.setSceneFactory([&](engine::Scene&) { trace.add("reload"); });
    scene.postInput([&] {
        trace.add("input");
        // This only asks for destruction. The "destroy" entry comes after "end of frame", and the
        // reload requested next comes later still.
        doomed.destroy();
        scene.requestReload();
    });

    scene.step(1.f / 60.f);
    EXPECT_EQ(trace.events,
              (std::vector<std::string>{"input", "start", "update", "timer", "routine", "tween", "trigger",
                                        "render", "end of frame", "destroy", "reload"}));
}

TEST_F(FrameOrder, DebugLinesAreDrawnAtLeastOnceThenAgeOnGameTime) {
    using engine::DebugLines;
    // The lines are static state shared by the whole process, so leftovers from elsewhere would
    // upset the counts.
    DebugLines::clear();
    std::vector<size_t> drawn;
    scene.setRenderHook([&] { drawn.push_back(DebugLines::lines().size()); });
    scene.postInput([] {
        DebugLines::draw({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, engine::Color::white(), 0.f);
        DebugLines::draw({0.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, engine::Color::white(), 0.05f);
    });
    stepFrames(1, 0.02f);
    scene.time().setTimeScale(0.f); // paused: lines stay
    stepFrames(5, 0.02f);
    scene.time().setTimeScale(1.f);
    stepFrames(4, 0.02f);
    // Both lines show in the first frame, then the zero-length one goes. The 0.05 line has 0.03
    // left, keeps it through five paused frames, and shows in two more running frames (0.01 left,
    // then spent) before the zeros.
    EXPECT_EQ(drawn, (std::vector<size_t>{2, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
    EXPECT_TRUE(DebugLines::lines().empty());
}

namespace {
// Draws random numbers from an update, a repeating call and a routine, and writes what it drew.
class Drawer : public engine::Behaviour {
public:
    explicit Drawer(Trace* trace) : _trace(trace) {}
    void start() override {
        // With a period of 0.02, a frame of 0.2 spans ten periods and one of 1/144 less than one,
        // so calls do not match frames one to one.
        invokeRepeating(0.f, 0.02f,
                        [this] { _trace->add("t" + std::to_string(engine::Random::range(0, 1000))); });
        startRoutine(loop());
    }
    void update() override { _trace->add("u" + std::to_string(engine::Random::range(0, 1000))); }
    Routine loop() {
        for (;;) {
            // The wait length is itself a random draw, so the timing of the routine depends on the
            // seed as well as the values it writes.
            co_await engine::wait(engine::Random::range(0.01f, 0.1f));
            _trace->add("r" + std::to_string(engine::Random::range(0, 1000)));
        }
    }

private:
    Trace* _trace;
};

std::vector<std::string> run(uint64_t seed) {
    // Declared before the scene so that it is destroyed after it; the Drawer in the scene points
    // here.
    Trace t;
    engine::Random::initState(seed);
    engine::Scene s;
    s.createNode("d").addComponent<Drawer>(&t);
    const float frames[] = {1.f / 60.f, 0.05f, 1.f / 144.f, 0.2f};
    for (int i = 0; i < 200; ++i)
        s.step(frames[i % 4]);
    return t.events;
}
} // namespace

TEST(FixedStep, SameSeedAndFramesGiveTheSameRun) {
    const auto a = run(1234);
    const auto b = run(1234);
    // Updates give 200 entries, one per step, so the timer and the routine must add more than 400
    // between them.
    EXPECT_GT(a.size(), 600u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, run(1235));
}

namespace {

// Takes a known amount of wall-clock time in its update.
class Sleeper : public engine::Behaviour {
public:
    int updates = 0;
    void update() override {
        ++updates;
        // Spinning on the steady clock guarantees at least 3 ms inside the update, which gives the
        // test a firm lower bound.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
        while (std::chrono::steady_clock::now() < until) {
        }
    }
};

class Counter : public engine::Behaviour {
public:
    int updates = 0;
    void update() override { ++updates; }
};

// Counts the app's trips to the background and back.
class Away : public engine::Behaviour {
public:
    explicit Away(Trace* trace, std::string label) : _trace(trace), _label(std::move(label)) {}
    void onPause() override { _trace->add(_label + ".pause"); }
    void onResume() override { _trace->add(_label + ".resume"); }

private:
    Trace* _trace;
    std::string _label;
};

} // namespace

TEST(UpdateTiming, CountsOnlyTheChosenTypeAndEveryUpdateStillRuns) {
    engine::Scene scene;
    auto& sleeper = scene.createNode("sleeper").addComponent<Sleeper>();
    auto& counter = scene.createNode("counter").addComponent<Counter>();
    EXPECT_EQ(scene.timedUpdateMs(), 0.0);

    scene.timeUpdatesOf<Sleeper>();
    scene.step(0.1f);
    EXPECT_GE(scene.timedUpdateMs(), 3.0);

    // A type with no behaviour in the scene takes no time, whatever the others take.
    scene.timeUpdatesOf<engine::Behaviour>();
    // Sleeper and Counter both derive from Behaviour, yet the result is zero: timing goes by exact
    // type, not by base class.
    scene.step(0.1f);
    EXPECT_EQ(scene.timedUpdateMs(), 0.0);

    scene.timeUpdatesOf<Counter>();
    scene.step(0.1f);
    EXPECT_LT(scene.timedUpdateMs(), 3.0);
    scene.stopTimingUpdates();
    scene.step(0.1f);
    EXPECT_EQ(sleeper.updates, 4);
    EXPECT_EQ(counter.updates, 4);
}

TEST_F(FrameOrder, BackFromTheBackgroundActiveBehavioursHearItOnceBeforeTheFrameInput) {
    Node& on = scene.createNode("on");
    on.addComponent<Away>(&trace, "on");
    Node& hidden = scene.createNode("hidden");
    hidden.addComponent<Away>(&trace, "hidden");
    hidden.setActive(false);
    Node& disabled = scene.createNode("disabled");
    disabled.addComponent<Away>(&trace, "disabled").setEnabled(false);
    stepFrames(1);

    scene.notifyPause();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"on.pause"})) << "the pause is told at once";
    trace.clear();
    scene.time().setFocusPaused(true);
    scene.notifyResume();
    // Two resume notices before the next running frame must still give a single onResume.
    scene.notifyResume();
    stepFrames(1); // still away: nothing runs
    EXPECT_TRUE(trace.events.empty());
    scene.time().setFocusPaused(false);
    scene.postInput([this] { trace.add("input"); });
    stepFrames(2);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"on.resume", "input"}));
}
