/*
 * Builds sequences out of tweens, steps the scene and compares what happened, and when, with an
 * expected timeline. Parts are placed as they are added: append starts at the current end, join
 * starts together with the part appended last, and interval and callback work at the end as well.
 * The sequence is itself a tween, reached through tween(), which takes the delay, loops, callbacks
 * and kill for the whole. Events are stamped with the time of the frame that fires them, so
 * something due in mid-frame is logged at that frame's end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/tween/Tween.h"

using namespace engine;
using namespace engine::tween;

namespace {

/// Writes "<name>@<game time>" for each event, so that a whole timeline compares at once.
class SequenceTimeline : public ::testing::Test {
protected:
    // Has to stay above the nodes, whose initialisers use it.
    Scene scene;
    Node& owner = scene.createNode("owner");
    Node& body = scene.createNode("body");
    std::vector<std::string> log;

    std::function<void()> mark(std::string name) {
        // Copies the name, since the parameter is gone when the event fires, and reads the clock
        // at that moment and not when the mark is made.
        return [this, name] {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s@%.2f", name.c_str(), scene.time().time());
            log.push_back(buf);
        };
    }
    // Moves nothing and only logs its two ends. It belongs to owner, so killing or destroying
    // another node's tweens leaves it running.
    Tween part(const std::string& name, float duration) {
        return tween::value(owner, scene, 0.f, 1.f, duration, [](float) {})
            .onStart(mark(name + ".start"))
            .onComplete(mark(name + ".end"));
    }
    void run(int frames, float dt) {
        for (int i = 0; i < frames; ++i)
            scene.step(dt);
    }
};

TEST_F(SequenceTimeline, AppendJoinIntervalCallbackPlaceParts) {
    Sequence s = sequence(owner, scene);
    // On the sequence's clock a runs from 0 to 1 and b from 0 to 0.5. The interval moves the end
    // to 1.5, where the callback and c sit; d joins c and its delay makes it start at 1.75. Both
    // finish at 2.
    s.append(part("a", 1.f))
        .join(part("b", 0.5f))
        .interval(0.5f)
        .callback(mark("call"))
        .append(part("c", 0.5f))
        .join(part("d", 0.25f).delay(0.25f));
    s.tween().onComplete(mark("seq.end"));
    // Steps 3 s, one more than the sequence lasts, so an event fired twice would show up in the
    // log.
    run(12, 0.25f);
    const std::vector<std::string> expected{"a.start@0.25", "b.start@0.25", "b.end@0.50",   "a.end@1.00",
                                            "call@1.50",    "c.start@1.50", "d.start@1.75", "c.end@2.00",
                                            "d.end@2.00",   "seq.end@2.00"};
    EXPECT_EQ(log, expected);
}

TEST_F(SequenceTimeline, ALongFramePlaysPartsInOrderFromEachOthersEnds) {
    // Drop from where the body is to y - 2, then spring back up to y: a frame that covers both must
    // still start the second part from the first one's end.
    body.setPosition(Vec3(0.f, 10.f, 0.f));
    std::vector<float> ends;
    Sequence s = sequence(owner, scene);
    // The body falls from 10 to 3 and rises to 5, 0.12 s in all, within one frame of 0.3 s. Were
    // the first part's completion reported after both had played, ends would hold 5.
    s.append(moveYTo(body, 3.f, 0.1f).ease(Ease::Linear).onComplete([&] {
         ends.push_back(body.position().y);
     })).append(moveYTo(body, 5.f, 0.02f).ease(Ease::Linear));
    run(1, 0.3f);
    EXPECT_EQ(ends, std::vector<float>{3.f});
    EXPECT_EQ(body.position().y, 5.f);
}

TEST_F(SequenceTimeline, DelayedSequenceStartsAfterItsDelay) {
    Sequence s = sequence(owner, scene);
    s.append(moveYTo(body, 1.f, 0.5f));
    s.tween().delay(0.5f).onStart(mark("start"));
    run(1, 0.25f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(body.position().y, 0.f);
    // Brings the clock to exactly 0.5 s, which already counts as the end of the delay.
    run(1, 0.25f);
    EXPECT_EQ(log, std::vector<std::string>{"start@0.50"});
    run(2, 0.25f);
    EXPECT_EQ(body.position().y, 1.f);
}

TEST_F(SequenceTimeline, LoopsReplayEveryPartAndCallback) {
    // Hop to spots 0.1 s apart and do the whole round twice.
    std::vector<int> hops;
    Sequence s = sequence(owner, scene);
    s.callback([&] { hops.push_back(0); });
    // The id is captured by value because the loop variable is gone when the callback runs.
    for (int id = 1; id <= 3; ++id)
        s.interval(0.1f).callback([&hops, id] { hops.push_back(id); });
    int completes = 0;
    s.tween().loops(2).onComplete([&] { ++completes; });
    // Two rounds of 0.3 s fit into the 0.7 s stepped. Callback 3 ends a round at the moment
    // callback 0 opens the next, and both must fire.
    run(14, 0.05f);
    EXPECT_EQ(hops, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(completes, 1);
}

TEST_F(SequenceTimeline, LoopedSequenceReplaysMovesFromTheirStartValues) {
    body.setLocalPosition(Vec3(0.f));
    Sequence s = sequence(owner, scene);
    s.append(localMoveYTo(body, 4.f, 1.f).ease(Ease::Linear));
    s.tween().loops(2);
    run(5, 0.25f);
    // At 1.25 s the second pass is a quarter through, so y = 4 * 0.25. Had it read its start anew,
    // it would have begun at 4 and stayed there.
    EXPECT_FLOAT_EQ(body.localPosition().y, 1.f);
    run(3, 0.25f);
    EXPECT_EQ(body.localPosition().y, 4.f);
}

TEST_F(SequenceTimeline, KillStopsThePartsWhereTheyAre) {
    int completes = 0;
    Sequence s = sequence(owner, scene);
    s.append(moveXTo(body, 4.f, 1.f).ease(Ease::Linear)).callback([&] { ++completes; });
    s.tween().onComplete([&] { ++completes; });
    run(2, 0.25f);
    s.tween().kill();
    run(4, 0.25f);
    // Stopped after 0.5 s, halfway to 4; neither the callback nor the sequence's completion
    // follows.
    EXPECT_FLOAT_EQ(body.position().x, 2.f);
    EXPECT_EQ(completes, 0);
}

TEST_F(SequenceTimeline, PartWithADestroyedTargetEndsQuietlyAndTheSequencePlaysOn) {
    Node& gone = scene.createNode("gone");
    int goneCompletes = 0;
    Sequence s = sequence(owner, scene);
    s.append(moveXTo(gone, 4.f, 1.f).onComplete([&] { ++goneCompletes; })).join(part("kept", 1.f));
    s.tween().onComplete(mark("seq.end"));
    run(1, 0.25f);
    // Ends only the part that moves this node; the joined part still carries the sequence to 1 s.
    gone.destroy();
    run(4, 0.25f);
    EXPECT_EQ(goneCompletes, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"kept.start@0.25", "kept.end@1.00", "seq.end@1.00"}));
}

TEST_F(SequenceTimeline, DestroyedOwnerEndsTheSequence) {
    Node& holder = scene.createNode("holder");
    Sequence s = sequence(holder, scene);
    s.append(moveXTo(body, 4.f, 1.f).ease(Ease::Linear));
    run(1, 0.25f);
    // The moved body lives on, so it is the loss of the owner alone that stops the sequence. Two
    // frames have run by then: 4 * 0.5 = 2.
    holder.destroy();
    run(4, 0.25f);
    EXPECT_FLOAT_EQ(body.position().x, 2.f); // the frame of the destruction still ran
    EXPECT_FALSE(s.tween().active());
}

TEST_F(SequenceTimeline, KillTweensOfReachesIntoSequences) {
    Sequence s = sequence(owner, scene);
    s.append(moveXTo(body, 4.f, 1.f)).append(part("after", 0.25f));
    run(1, 0.25f);
    // Counts the one part that targets body. The killed part keeps its place in the timeline, so
    // the next still starts at 1 s and not right away.
    EXPECT_EQ(killTweensOf(body), 1);
    const float x = body.position().x;
    run(5, 0.25f);
    EXPECT_EQ(body.position().x, x);
    EXPECT_EQ(log, (std::vector<std::string>{"after.start@1.00", "after.end@1.25"}));
}

TEST_F(SequenceTimeline, ZeroLengthTweenThenDelayedSequenceChainsInOrder) {
    // "Place at once, then drop in": the sequence reads its start after the instant move.
    body.setPosition(Vec3(0.f, 1.f, 0.f));
    // Created before the sequence, so it runs first within the shared frame; the other way round
    // the drop would start from 1.
    moveYTo(body, 101.f, 0.f);
    Sequence s = sequence(owner, scene);
    std::vector<float> starts;
    s.append(
        moveYTo(body, -1.f, 0.5f).ease(Ease::Linear).onStart([&] { starts.push_back(body.position().y); }));
    s.tween().delay(0.f);
    run(1, 0.25f);
    EXPECT_EQ(starts, std::vector<float>{101.f});
    // Halfway from 101 to -1: 101 - 102 * 0.5 = 50.
    EXPECT_FLOAT_EQ(body.position().y, 50.f);
}

TEST_F(SequenceTimeline, InactiveTargetIsMovedAndCanBeShownWhenTheSequenceStarts) {
    Node& piece = scene.createNode("piece", &body);
    // The piece is both target and owner here, and being inactive stops neither the clock nor the
    // move.
    piece.setActive(false);
    Sequence s = sequence(piece, scene);
    s.append(moveYTo(piece, -2.f, 0.5f).ease(Ease::Linear))
        .append(moveYTo(piece, 0.f, 0.1f).ease(Ease::Linear));
    s.tween().delay(0.4f).onStart([&] { piece.setActive(true); });
    run(1, 0.25f);
    EXPECT_FALSE(piece.activeSelf());
    run(1, 0.25f);
    EXPECT_TRUE(piece.activeSelf());
    // The second frame ends at 0.5 s, 0.1 s after the delay, which is a fifth of the way to -2.
    EXPECT_FLOAT_EQ(piece.position().y, -0.4f);
    run(2, 0.25f);
    // The delay and both moves add up to 0.4 + 0.5 + 0.1 = 1 s, the end of the fourth frame.
    EXPECT_EQ(piece.position().y, 0.f);
}

TEST_F(SequenceTimeline, EmptySequenceCompletesAtOnce) {
    Sequence s = sequence(owner, scene);
    s.tween().onComplete(mark("done"));
    run(1, 0.25f);
    // Without parts the length is zero, so completion comes with the first step and not when the
    // sequence is made.
    EXPECT_EQ(log, std::vector<std::string>{"done@0.25"});
}

} // namespace
