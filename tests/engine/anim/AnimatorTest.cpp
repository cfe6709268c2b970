/*
 * Drives animation clips through a scene's frame steps and checks the node poses, event calls and
 * state changes that come out. A clip holds keyed tracks and timed events, a controller holds
 * clips as named states with transitions between them, and an animator on a node plays the
 * controller against the nodes below it. The tests set the controller before the first step,
 * because stepping the scene is what moves the clip's time on. Expected poses are worked out by
 * hand from the keys, so changing a key time, a value or an ease means recomputing them.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "support/SceneFixture.h"

using engine::Node;
using engine::Vec3;
using engine::anim::AnimationClip;
using engine::anim::Animator;
using engine::anim::AnimatorController;
using engine::tween::Ease;
using testsupport::SceneFixture;
using Property = AnimationClip::Property;

namespace {

/// Counts the calls a clip event makes to it (a stand-in for the mystery box's gem burst or the
/// customer's pickup relay).
class Relay : public engine::Behaviour {
public:
    int calls = 0;
    void pickup() { ++calls; }
};

// With one state and no transitions, the state the animator enters can only be this clip, so tests
// of clip playback need no parameters.
std::shared_ptr<AnimatorController> single(std::shared_ptr<AnimationClip> clip) {
    auto c = std::make_shared<AnimatorController>();
    c->state("only", std::move(clip));
    return c;
}

void expectVec(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class Animation : public SceneFixture {
protected:
    // Steps of up to 2 s are used below. Under a smaller maximum delta they would be clamped and
    // the clip would stop short of the sampled time.
    Animation() { scene.time().setMaximumDeltaTime(10.f); }
};

} // namespace

TEST_F(Animation, TracksMoveTurnScaleAndShowNodesBelowTheAnimatorWithTheirEases) {
    auto clip = std::make_shared<AnimationClip>("open");
    // Paths start at the animator's node: "" is the box itself and "lid/gems" a grandchild. The
    // ease in a key shapes the stretch from that key to the next one, and a key without an ease
    // runs evenly.
    clip->track("lid", Property::Rotation, {{0.f, {0.f, 0.f, 0.f}, Ease::OutQuad}, {1.f, {-120.f, 0.f, 0.f}}})
        .track("", Property::Position,
               {{0.f, {0.f, 0.f, 0.f}}, {0.5f, {0.f, 2.f, 0.f}}, {1.f, {0.f, 2.f, 4.f}}})
        .track("", Property::Scale, {{0.25f, {1.f, 1.f, 1.f}, Ease::InQuad}, {0.75f, {3.f, 3.f, 3.f}}})
        .track("lid/gems", Property::Active, {{0.f, {0.f, 0.f, 0.f}}, {0.6f, {1.f, 0.f, 0.f}}});
    Node& box = scene.createNode("box");
    Node& lid = scene.createNode("lid", &box);
    Node& gems = scene.createNode("gems", &lid);
    auto& animator = box.addComponent<Animator>();
    animator.controller = single(clip);

    struct Sample {
        float at;
        float lidX, y, z, scale;
        bool gemsShown;
    };
    // Scale at 0.5 s is half way between its keys at 0.25 and 0.75; InQuad turns 0.5 into 0.25,
    // giving 1 + 2 * 0.25 = 1.5. The lid at 0.5 s has OutQuad 0.75, so -120 * 0.75 = -90. Active
    // does not blend: at 0.5 s the gems are still hidden, and they show once the key at 0.6 is
    // passed.
    const Sample samples[] = {
        {0.25f, -120.f * engine::tween::evaluate(Ease::OutQuad, 0.25f), 1.f, 0.f, 1.f, false},
        {0.5f, -90.f, 2.f, 0.f, 1.f + 2.f * 0.25f, false},
        {0.75f, -120.f * engine::tween::evaluate(Ease::OutQuad, 0.75f), 2.f, 2.f, 3.f, true},
        {1.f, -120.f, 2.f, 4.f, 3.f, true},
        {2.f, -120.f, 2.f, 4.f, 3.f, true}, // holds the last pose
    };
    float t = 0.f;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        // Sample times are absolute, so the step is the difference from the last one. The
        // quarter-second steps add up exactly in floats, which lets the sample at 1 s land right
        // on the clip's end.
        scene.step(s.at - t);
        t = s.at;
        // The same turn as the key asks (Euler angles read back may name it differently).
        const engine::Quat want = engine::vec::euler({s.lidX, 0.f, 0.f});
        // The absolute value is needed because q and -q are the same rotation but have dot
        // products of opposite sign.
        EXPECT_NEAR(std::abs(glm::dot(lid.localRotation(), want)), 1.f, 1e-5f);
        expectVec(box.localPosition(), {0.f, s.y, s.z});
        expectVec(box.localScale(), Vec3(s.scale));
        EXPECT_EQ(gems.activeSelf(), s.gemsShown);
        // Reaching the end already counts as finished: at exactly 1 s the animator no longer
        // plays, though the pose stays.
        EXPECT_EQ(animator.isPlaying(), s.at < 1.f);
    }
}

// Each event fires exactly once every time the clip's time passes it, however the time is cut into
// frames: one long frame, many short ones, frames that end exactly on an event, several passes of a
// loop in one frame.
TEST_F(Animation, EventsFireExactlyOncePerPassHoweverLongTheFrames) {
    struct Case {
        const char* name;
        bool loop;
        float length;
        std::vector<float> events;
        std::vector<float> frames;
        std::vector<int> expected; // calls per event
    };
    // In the 0.33 s frame over a 0.1 s loop, the event at 0.05 is passed at 0.05, 0.15 and 0.25,
    // hence 3. The 57 short frames make 0.95 s of a 0.5 s loop: time 0 comes at 0 and 0.5, and
    // 0.25 comes at 0.25 and 0.75. Stopping before 1 s keeps rounding from deciding whether a
    // third wrap happens.
    const Case cases[] = {
        {"one long frame", false, 1.f, {0.f, 0.5f, 1.f}, {3.f}, {1, 1, 1}},
        {"frames ending on the events",
         false,
         1.f,
         {0.f, 0.5f, 1.f},
         std::vector<float>(8, 0.25f),
         {1, 1, 1}},
        {"sixtieths", false, 1.f, {0.f, 0.5f, 1.f}, std::vector<float>(120, 1.f / 60.f), {1, 1, 1}},
        {"a loop passed three times in a frame", true, 0.1f, {0.05f}, {0.33f}, {3}},
        {"time-0 events on entry and every wrap", true, 0.1f, {0.f}, {0.25f}, {3}},
        {"a loop in short frames", true, 0.5f, {0.f, 0.25f}, std::vector<float>(57, 1.f / 60.f), {2, 2}},
        {"paused time fires nothing more", false, 1.f, {0.5f}, {0.f, 0.f, 0.f}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene s;
        // This scene is separate from the fixture's, so the larger clamp has to be set again for
        // the 3 s frame.
        s.time().setMaximumDeltaTime(10.f);
        auto clip = std::make_shared<AnimationClip>("clip", c.loop);
        // The clip has no tracks whose last key could mark its end, so the length is given
        // outright.
        clip->length = c.length;
        // Sized before the events are added, since the callbacks write into it by index through a
        // reference; i is captured by value so that each callback keeps its own slot.
        std::vector<int> calls(c.events.size(), 0);
        for (size_t i = 0; i < c.events.size(); ++i)
            clip->event(c.events[i], "count", [&calls, i](Node&) { ++calls[i]; });
        Node& n = s.createNode("n");
        n.addComponent<Animator>().controller = single(clip);
        // A zero-length frame enters the state, so an event at time 0 fires here and must not fire
        // again in the next frame. In the 0.25 s case this call plus the wraps at 0.1 and 0.2 make
        // the expected 3.
        s.step(0.f); // the frame it starts in: its time-0 events
        for (float f : c.frames)
            s.step(f);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(Animation, AnEnabledAnimatorPlaysTheBoxAndItsEventCallsAComponentMethodOnce) {
    auto clip = std::make_shared<AnimationClip>("open");
    clip->track("", Property::Scale, {{0.f, Vec3(1.f)}, {0.6f, Vec3(2.f)}});
    // Without a path the method is called on the Relay of the animator's own node; the third
    // argument of the next event names a node below it instead.
    clip->event(0.4f, &Relay::pickup);
    clip->event(0.5f, &Relay::pickup, "missing"); // logged and skipped
    Node& box = scene.createNode("mysteryBox");
    Relay& relay = box.addComponent<Relay>();
    auto& animator = box.addComponent<Animator>();
    animator.controller = single(clip);
    animator.setEnabled(false); // the box's animator starts switched off
    stepFrames(30);
    EXPECT_EQ(relay.calls, 0);
    EXPECT_EQ(box.localScale(), Vec3(1.f)) << "a disabled animator moved its node";
    EXPECT_FALSE(animator.isPlaying());

    engine::LogCapture log;
    animator.setEnabled(true);
    EXPECT_TRUE(animator.isPlaying());
    scene.step(2.f); // one long frame covers the whole clip
    EXPECT_EQ(relay.calls, 1);
    EXPECT_EQ(log.count("nothing to call"), 1);
    EXPECT_FALSE(animator.isPlaying());
    expectVec(box.localScale(), Vec3(2.f));
    stepFrames(30);
    EXPECT_EQ(relay.calls, 1) << "a finished clip fired its event again";

    // Switched off half way it holds its pose; switched on again it plays from the start.
    animator.setEnabled(false);
    // keepStateOnDisable is still off here, so playback restarts at 0 and the next step stops at
    // 0.3 s, before the event at 0.4.
    animator.setEnabled(true);
    scene.step(0.3f);
    animator.setEnabled(false);
    const Vec3 held = box.localScale();
    stepFrames(10);
    EXPECT_EQ(box.localScale(), held);
    // Set while the animator is already off, and it still takes effect when switched on. Playback
    // resumes at 0.3 s and reaches 0.5 s, passing the event at 0.4 for the second call. A restart
    // would only reach 0.2 s, with no call and a smaller scale.
    animator.keepStateOnDisable = true;
    animator.setEnabled(true);
    scene.step(0.2f);
    EXPECT_EQ(relay.calls, 2);
    expectVec(box.localScale(), Vec3(1.f + 0.5f / 0.6f));
}

TEST_F(Animation, BoolParametersStartTheCustomersReactionsAndExitTimeLeadsOn) {
    auto idle = std::make_shared<AnimationClip>("idle", true);
    idle->track("hand", Property::Position, {{0.f, {0.f, 0.f, 0.f}}, {1.f, {0.f, 0.1f, 0.f}}});
    auto pickup = std::make_shared<AnimationClip>("pickup");
    pickup->track("hand", Property::Position, {{0.f, {0.f, 0.f, 0.f}}, {1.f, {0.f, 1.f, 0.f}}});
    pickup->event(0.8f, &Relay::pickup, "relay");
    auto wow = std::make_shared<AnimationClip>("pickupwow");
    wow->track("hand", Property::Position, {{0.f, {0.f, 0.f, 0.f}}, {1.5f, {0.f, 2.f, 0.f}}});
    wow->event(1.2f, &Relay::pickup, "relay");
    auto c = std::make_shared<AnimatorController>();
    auto leave = std::make_shared<AnimationClip>("leave");
    leave->track("hand", Property::Position, {{0.f, {0.f, 1.f, 0.f}}, {0.5f, {0.f, 0.5f, 0.f}}});
    // No transition leads to "idle", so the check that it plays first relies on the first state
    // added being the one entered.
    c->state("idle", idle).state("pickup", pickup).state("pickupwow", wow).state("leave", leave);
    c->parameter("pickup").parameter("pickupwow");
    c->transition({"idle", "pickup", "pickup"});
    // An empty source state matches whichever state is current, here "leave". The -1 means no exit
    // time is waited for, and 0.5 is the blend in seconds.
    c->transition({"", "pickupwow", "pickupwow", true, -1.f, 0.5f});
    // An empty parameter name sets no condition: reaching the end of the one-second pickup is
    // enough.
    c->transition({"pickup", "leave", "", true, 1.f});

    Node& customer = scene.createNode("customer");
    Node& hand = scene.createNode("hand", &customer);
    Relay& relay = scene.createNode("relay", &customer).addComponent<Relay>();
    auto& animator = customer.addComponent<Animator>();
    animator.controller = c;
    stepFrames(60);
    EXPECT_TRUE(animator.isPlaying("idle"));

    animator.setBool("pickup", true);
    stepFrames(1);
    EXPECT_EQ(animator.currentState(), "pickup");
    stepFrames(60);
    EXPECT_EQ(relay.calls, 1);
    EXPECT_EQ(animator.currentState(), "leave") << "the pickup leads on at its end";
    // The parameter is not reset by the transition it started. "leave" has no way back to "idle",
    // so the pickup does not run again during the next two seconds.
    EXPECT_TRUE(animator.getBool("pickup"));
    stepFrames(120);
    EXPECT_EQ(relay.calls, 1);

    // The triple reaction blends in from where the hand is over half a second.
    const float from = hand.localPosition().y;
    animator.setBool("pickupwow", true);
    stepFrames(1);
    ASSERT_EQ(animator.currentState(), "pickupwow");
    stepFrames(14); // a quarter second of the blend
    // Where the new clip alone would put the hand. At a state time of 0.25 s that is 0.333; the
    // hand started from 0.5, and half of the blend has passed, so it should be near 0.417. The
    // frame that took the transition counts too, which makes 15 frames in the next line.
    const float clipAt = 2.f * animator.stateTime() / 1.5f;
    EXPECT_NEAR(hand.localPosition().y, from + (clipAt - from) * (15.f / 60.f) / 0.5f, 1e-3f);
    // "pickupwow" stays true all this time. The transition from any state must not re-enter its
    // own target, or the clip would keep restarting and never reach its event at 1.2 s.
    stepFrames(120);
    EXPECT_EQ(relay.calls, 2);
    EXPECT_NEAR(hand.localPosition().y, 2.f, 1e-5f);

    engine::LogCapture log;
    // Differs from the declared name by one capital letter: names are case-sensitive, and an
    // unknown one is logged.
    animator.setBool("pickupWow", true);
    EXPECT_EQ(log.count("no parameter named 'pickupWow'"), 1);
}

TEST_F(Animation, AClonedCustomerAnimatesItsOwnHand) {
    auto clip = std::make_shared<AnimationClip>("wave");
    // The track names its node by path, so one clip can serve both clones, with "hand" looked up
    // below whichever animator plays it.
    clip->track("hand", Property::Position, {{0.f, Vec3(0.f)}, {1.f, {1.f, 0.f, 0.f}}});
    Node& tpl = scene.createTemplate("customer");
    scene.createNode("hand", &tpl);
    tpl.addComponent<Animator>().controller = single(clip);
    Node& a = scene.instantiate(tpl);
    Node& b = scene.instantiate(tpl);
    stepFrames(1);
    // Switched off after one frame, b's hand stays at about 1/60, while a's goes on to 1. If the
    // clones shared a hand or a playing state, the two checks below could not both hold.
    b.getComponent<Animator>()->setEnabled(false);
    stepFrames(60);
    EXPECT_NEAR(a.findChild("hand")->localPosition().x, 1.f, 1e-5f);
    EXPECT_LT(b.findChild("hand")->localPosition().x, 0.1f);
    EXPECT_EQ(tpl.findChild("hand")->localPosition().x, 0.f) << "a clone's animator moved the template";
}
