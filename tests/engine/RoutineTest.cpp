/*
 * Tests coroutine routines by the frame in which each step runs. Runner's routines append a label
 * and the current frame number to a trace; the tests start them, step the scene by chosen time
 * steps and compare the labels. A routine started between steps runs at once up to its first real
 * wait, so its first labels carry the frame count reached so far, while one started through
 * postInput begins inside the next frame. The later tests cover handles, stopping, destroyed
 * owners and exceptions, where a waiter must be released although the awaited routine never
 * finished.
 */
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "support/SceneFixture.h"

using engine::Node;
using engine::Routine;
using engine::RoutineHandle;
using testsupport::SceneFixture;
using testsupport::Trace;

namespace {

// Owns routines; each writes its steps into the trace with the frame number.
class Runner : public engine::Behaviour {
public:
    // Must be set before a routine starts, since mark() writes through it unchecked.
    Trace* trace = nullptr;
    void mark(const std::string& what) {
        trace->add(what + "@" + std::to_string(scene().time().frameCount()));
    }

    Routine waits(float seconds) {
        mark("begin");
        co_await engine::wait(seconds);
        mark("after wait");
    }
    Routine frames() {
        mark("begin");
        co_await engine::nextFrame();
        mark("next");
        co_await engine::endOfFrame();
        mark("eof");
        co_await engine::nextFrame();
        mark("next2");
    }
    Routine child(float seconds) {
        mark("child begin");
        co_await engine::wait(seconds);
        mark("child end");
    }
    // Ends without suspending, so a parent awaiting it goes on in the same call.
    Routine instant() {
        mark("instant");
        co_return;
    }
    Routine parent() {
        mark("parent begin");
        co_await instant();
        mark("after instant");
        co_await child(0.05f);
        mark("parent end");
    }
    // Takes the handle by value: the copy lives in the coroutine frame, while a reference could
    // dangle once the routine suspends.
    Routine awaitHandle(RoutineHandle h) {
        mark("waiter begin");
        co_await h;
        mark("waiter end");
    }
    Routine throwing() {
        mark("before throw");
        co_await engine::nextFrame();
        throw std::runtime_error("routine fault");
    }
    Routine throwingAtOnce() {
        mark("at once");
        throw std::runtime_error("instant fault");
        // Never reached, but without it the function holds no coroutine keyword, and the throw
        // would leave the plain call itself instead of being raised inside a routine.
        co_return;
    }
    Routine runsNested(bool atOnce) {
        mark("outer begin");
        if (atOnce)
            co_await throwingAtOnce();
        else
            co_await throwing();
        mark("outer after a failed step");
    }
};

class Routines : public SceneFixture {
protected:
    Runner& runner(const std::string& name = "runner") {
        Runner& r = scene.createNode(name).addComponent<Runner>();
        r.trace = &trace;
        return r;
    }
};

} // namespace

TEST_F(Routines, WaitSecondsCountsGameTimeFromTheFrameItStarted) {
    struct Case {
        float dt;
        float seconds;
        int resumeFrame; // frame in which the wait ends (the routine started in frame 1)
    };
    // Time counts from the frame after the start: with steps of 0.1 s, a 0.25 s wait has 0.1, 0.2
    // and 0.3 s behind it in frames 2, 3 and 4, so it ends in frame 4. A wait of 0 still costs one
    // frame.
    const Case cases[] = {
        {1.f / 60.f, 0.1f, 7}, // six frames after the one it started in
        {0.1f, 0.25f, 4},
        {0.05f, std::numeric_limits<float>::quiet_NaN(), 2}, // a NaN wait ends like a wait of 0
        {0.05f, 0.f, 2},
        {1.f / 30.f, 1.f, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dt << " " << c.seconds);
        trace.clear();
        // A new scene for each case starts the frame count afresh, and 40 steps are enough for the
        // longest case, which ends in frame 31.
        engine::Scene s;
        Runner& r = s.createNode("r").addComponent<Runner>();
        r.trace = &trace;
        s.postInput([&] { r.startRoutine(r.waits(c.seconds)); });
        for (int i = 0; i < 40; ++i)
            s.step(c.dt);
        EXPECT_EQ(trace.events,
                  (std::vector<std::string>{"begin@1", "after wait@" + std::to_string(c.resumeFrame)}));
    }
}

TEST_F(Routines, TimeScaleZeroFreezesWaits) {
    Runner& r = runner();
    r.startRoutine(r.waits(0.1f));
    stepFrames(3);
    scene.time().setTimeScale(0.f);
    stepFrames(100);
    EXPECT_EQ(trace.count("after wait@" + std::to_string(scene.time().frameCount())), 0);
    EXPECT_EQ(trace.events.size(), 1u);
    scene.time().setTimeScale(1.f);
    stepFrames(3);
    // Three running frames, 100 frozen and three more: the wait ends after six running frames, so
    // the frozen ones add nothing to it.
    EXPECT_EQ(trace.events.back(), "after wait@106");
}

TEST_F(Routines, NextFrameAndEndOfFrame) {
    Runner& r = runner();
    std::string renderedAt;
    scene.setRenderHook([&] { trace.add("render@" + std::to_string(scene.time().frameCount())); });
    scene.postInput([&] { r.startRoutine(r.frames()); });
    stepFrames(3);
    // nextFrame resumes before the render hook and endOfFrame after it, so next@2 and eof@2 stand
    // on either side of render@2.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"begin@1", "render@1", "next@2", "render@2", "eof@2",
                                                      "next2@3", "render@3"}));
}

TEST_F(Routines, AwaitingAnotherRoutineAndAHandle) {
    Runner& r = runner();
    r.startRoutine(r.parent());
    EXPECT_EQ(trace.events,
              (std::vector<std::string>{"parent begin@0", "instant@0", "after instant@0", "child begin@0"}));
    stepFrames(3, 0.02f);
    // Steps of 0.02 s pass the 0.05 s wait at 0.06 s, in frame 3, and the parent goes on in the
    // same frame as its child.
    EXPECT_EQ(trace.events.back(), "parent end@3");
    EXPECT_EQ(trace.count("child end@3"), 1);

    // A handle: the waiter goes on when the awaited routine ends, or when it is stopped.
    trace.clear();
    RoutineHandle slow = r.startRoutine(r.waits(0.1f));
    r.startRoutine(r.awaitHandle(slow));
    stepFrames(5, 0.02f);
    // The wait began in frame 3 and needs five steps of 0.02 s, so both it and its waiter end in
    // frame 8.
    EXPECT_EQ(trace.events.back(), "waiter end@8");
    EXPECT_EQ(trace.count("after wait@8"), 1);
    EXPECT_TRUE(slow.done());

    trace.clear();
    RoutineHandle stopped = r.startRoutine(r.waits(10.f));
    r.startRoutine(r.awaitHandle(stopped));
    stepFrames(1, 0.02f);
    // Called after frame 9, while the waiter's label says 10: the waiter is released during the
    // next step, not inside stop().
    stopped.stop();
    stepFrames(1, 0.02f);
    EXPECT_EQ(trace.events.back(), "waiter end@10");
    EXPECT_EQ(trace.count("after wait@10"), 0);
    // These steps take 12 s, past the end of the stopped 10 s wait, and bring the frame count to
    // 610.
    stepFrames(600, 0.02f);
    EXPECT_EQ(trace.count("after wait"), 0);

    // Awaiting a finished handle goes straight on.
    trace.clear();
    r.startRoutine(r.awaitHandle(slow));
    EXPECT_EQ(trace.events, (std::vector<std::string>{"waiter begin@610", "waiter end@610"}));
}

TEST_F(Routines, StopTakesTheNestedRoutineWithIt) {
    Runner& r = runner();
    RoutineHandle h = r.startRoutine(r.parent());
    stepFrames(1, 0.02f);
    // The child is still in its 0.05 s wait here; left alone, it and the parent would end in frame
    // 3.
    h.stop();
    stepFrames(10, 0.02f);
    EXPECT_EQ(trace.count("child end@3"), 0);
    EXPECT_EQ(trace.count("parent end@3"), 0);
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(Routines, StoppedWhenTheOwnersNodeIsDestroyedEvenWhileAwaiting) {
    Runner& a = runner("a");
    Runner& b = runner("b");
    a.startRoutine(a.parent()); // a waits on its own child
    a.startRoutine(a.waits(0.5f));
    RoutineHandle bSlow = b.startRoutine(b.waits(0.2f));
    a.startRoutine(a.awaitHandle(bSlow)); // a waits on b's routine
    stepFrames(1, 0.02f);
    a.node().destroy();
    stepFrames(1, 0.02f);
    trace.clear();
    // b's 0.2 s wait ends after ten steps, in frame 10. a's 0.5 s wait would have ended in frame
    // 25, well inside these steps.
    stepFrames(40, 0.02f);
    // Nothing of a runs again; b's own routine goes on.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"after wait@10"}));
    EXPECT_EQ(scene.routines().count(), 0u);

    // stopAllRoutines stops the nested ones too.
    trace.clear();
    b.startRoutine(b.parent());
    b.stopAllRoutines();
    stepFrames(10, 0.02f);
    EXPECT_EQ(trace.count("child end@" + std::to_string(scene.time().frameCount())), 0);
    EXPECT_EQ(trace.events.size(), 4u); // the steps before the first wait only
}

TEST_F(Routines, AnErrorEndsTheRoutineAndIsLogged) {
    engine::LogCapture log;
    Runner& r = runner();
    RoutineHandle h = r.startRoutine(r.throwing());
    RoutineHandle w = r.startRoutine(r.awaitHandle(h));
    RoutineHandle other = r.startRoutine(r.waits(0.05f));
    EXPECT_NO_THROW(stepFrames(5, 0.02f));
    EXPECT_TRUE(h.done());
    EXPECT_EQ(log.count("routine fault"), 1);
    // The fault comes in frame 1, and the waiter goes on in that same frame as if the routine had
    // ended normally.
    EXPECT_EQ(trace.count("waiter end@1"), 1);
    EXPECT_EQ(trace.count("after wait@3"), 1);
    (void)w;
    (void)other;

    // A failing nested routine ends the routine that runs it; a waiter on that one's handle goes on.
    for (bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce);
        trace.clear();
        RoutineHandle outer = r.startRoutine(r.runsNested(atOnce));
        r.startRoutine(r.awaitHandle(outer));
        EXPECT_NO_THROW(stepFrames(5, 0.02f));
        EXPECT_TRUE(outer.done());
        for (const auto& e : trace.events)
            EXPECT_EQ(e.find("outer after"), std::string::npos) << e;
        // Searching backwards from position 0 can match only a prefix; the frame number is left
        // out because it differs between the two passes.
        EXPECT_EQ(trace.events.back().rfind("waiter end@", 0), 0u);
        EXPECT_EQ(scene.routines().count(), 0u);
    }
    EXPECT_EQ(log.count("instant fault"), 1);
    // One from the first routine and one from the pass that awaits throwing(): a fault is logged
    // once, though it ends the outer routine too.
    EXPECT_EQ(log.count("routine fault"), 2);
}
