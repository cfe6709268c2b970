/*
 * Covers the node tree and the life of the behaviours on it. The placement tests convert between
 * local and world values through a chain of parents, and the tree tests move nodes among siblings
 * and parents. The lifecycle tests use probes that write their hook calls to the fixture's trace;
 * they clear it between stages so that each expected list holds just the calls of the latest
 * stage. Switching a node on or off calls hooks at once, while start, update and destruction wait
 * for the next step, so the position of stepFrames matters throughout.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "support/SceneFixture.h"

using engine::Node;
using engine::Quat;
using engine::Vec3;
using testsupport::Probe;
using testsupport::SceneFixture;
using testsupport::Trace;
namespace vec = engine::vec;

namespace {

void expectVecNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
// A quaternion and its negative describe the same rotation, so the absolute value of the dot
// product is compared with 1.
void expectSameRotation(const Quat& a, const Quat& b, float tol = 1e-5f) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, tol);
}

using Nodes = SceneFixture;

} // namespace

TEST_F(Nodes, WorldPlacementComposesTheParentChain) {
    Node& a = scene.createNode("a");
    a.setLocalPosition({1.f, 2.f, 3.f});
    a.setLocalRotation(vec::angleAxis(90.f, vec::up));
    a.setLocalScale({2.f, 2.f, 2.f});
    Node& b = scene.createNode("b", &a);
    b.setLocalPosition({1.f, 0.f, 0.f});
    b.setLocalRotation(vec::angleAxis(90.f, vec::right));

    // +x of a's space is -z in the world (a quarter turn about y), doubled by the scale.
    expectVecNear(b.position(), {1.f, 2.f, 1.f});
    expectSameRotation(b.rotation(), vec::angleAxis(90.f, vec::up) * vec::angleAxis(90.f, vec::right));
    expectVecNear(b.lossyScale(), {2.f, 2.f, 2.f});
    expectVecNear(b.transformPoint({0.f, 0.f, 0.f}), b.position());
    expectVecNear(b.inverseTransformPoint(b.transformPoint({0.3f, -2.f, 5.f})), {0.3f, -2.f, 5.f});
    // A direction is turned but not scaled, whereas the vector on the next line also picks up the
    // parent's factor of 2.
    expectVecNear(b.transformDirection(vec::forward), vec::rotate(b.rotation(), vec::forward));
    expectVecNear(b.transformVector({1.f, 0.f, 0.f}), 2.f * vec::rotate(b.rotation(), vec::right));

    // Setting world values writes the local ones under the parent.
    b.setPosition({0.f, 0.f, 0.f});
    expectVecNear(b.position(), {0.f, 0.f, 0.f});
    // The parent sits at (1, 2, 3), turned 90 degrees about y and scaled by 2, so the world origin
    // lies at (1.5, -1, -0.5) in its space.
    expectVecNear(b.localPosition(), a.inverseTransformPoint({0.f, 0.f, 0.f}));
    b.setEulerAngles({0.f, 30.f, 0.f});
    // The parent is already turned by 90 degrees, so the local rotation has to make up the
    // difference of -60 about y.
    expectSameRotation(b.rotation(), vec::euler({0.f, 30.f, 0.f}));
    // A looser tolerance, since the angles are in degrees and are worked out from the stored
    // rotation.
    expectVecNear(b.eulerAngles(), {0.f, 30.f, 0.f}, 1e-3f);
}

TEST_F(Nodes, ReparentingKeepsWorldPlacementUnderRotatedAndScaledParents) {
    struct Case {
        const char* name;
        Vec3 parentPos;
        Vec3 parentEuler;
        Vec3 parentScale;
    };
    const Case cases[] = {
        {"translated", {5.f, -1.f, 2.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}},
        {"rotated", {0.f, 0.f, 0.f}, {20.f, 70.f, 10.f}, {1.f, 1.f, 1.f}},
        {"uniformly scaled and rotated", {1.f, 2.f, 3.f}, {0.f, 45.f, 0.f}, {3.f, 3.f, 3.f}},
        {"non-uniformly scaled", {1.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {2.f, 0.5f, 4.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& parent = scene.createNode("parent");
        parent.setLocalPosition(c.parentPos);
        parent.setLocalEulerAngles(c.parentEuler);
        parent.setLocalScale(c.parentScale);
        Node& child = scene.createNode("child");
        child.setLocalPosition({0.5f, 1.5f, -2.f});
        child.setLocalEulerAngles({10.f, 0.f, 35.f});
        child.setLocalScale({1.5f, 1.5f, 1.5f});
        // Recorded while the child is a root, where local and world values are the same; the
        // checks after each move rely on that.
        const Vec3 pos = child.position();
        const Quat rot = child.rotation();
        const Vec3 scale = child.lossyScale();

        // By default the world placement is kept and the local values are recomputed. Under the
        // non-uniform parent the local position becomes (-0.25, 3, -0.5), which still lands on
        // (0.5, 1.5, -2).
        child.setParent(&parent);
        EXPECT_EQ(child.parent(), &parent);
        expectVecNear(child.position(), pos);
        expectSameRotation(child.rotation(), rot);
        expectVecNear(child.lossyScale(), scale);

        // And back to the root.
        child.setParent(nullptr);
        expectVecNear(child.position(), pos);
        expectSameRotation(child.rotation(), rot);
        expectVecNear(child.localScale(), scale);

        // Without keeping the world placement, the local values stay.
        child.setParent(&parent, false);
        // The child was a root just before, so its kept local position equals pos, and the
        // parent's transform now moves it in the world.
        expectVecNear(child.localPosition(), pos);
        expectVecNear(child.position(), parent.transformPoint(pos));
        parent.destroy();
        child.destroy();
        // Destruction waits for the end of a frame, so one step clears this case's nodes before
        // the next case builds its own.
        stepFrames(1);
    }
}

TEST_F(Nodes, ChildrenBySiblingIndex) {
    Node& root = scene.createNode("root");
    Node& a = scene.createNode("a", &root);
    Node& b = scene.createNode("b", &root);
    Node& c = scene.createNode("c", &root);
    ASSERT_EQ(root.childCount(), 3);
    EXPECT_EQ(&root.child(0), &a);
    EXPECT_EQ(&root.child(2), &c);
    EXPECT_EQ(b.siblingIndex(), 1);

    // The others shift to make room: a, b, c becomes c, a, b.
    c.setSiblingIndex(0);
    EXPECT_EQ(&root.child(0), &c);
    EXPECT_EQ(&root.child(1), &a);
    EXPECT_EQ(&root.child(2), &b);
    a.setSiblingIndex(99); // clamped to the last place
    EXPECT_EQ(a.siblingIndex(), 2);

    // Moving a node appends it to its new parent; the old parent closes the gap.
    Node& other = scene.createNode("other");
    scene.createNode("first", &other);
    // root is left with c and a, and b lands behind "first", hence index 1.
    b.setParent(&other);
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_EQ(b.siblingIndex(), 1);
    EXPECT_EQ(other.findChild("b"), &b);
    EXPECT_TRUE(b.isChildOf(other));
    EXPECT_FALSE(b.isChildOf(root));
    EXPECT_THROW(root.child(5), std::out_of_range);

    // Roots are siblings of each other.
    EXPECT_EQ(root.siblingIndex(), 0);
    EXPECT_EQ(other.siblingIndex(), 1);
    // The scene's search reaches nested nodes, not just the roots.
    EXPECT_EQ(scene.find("first"), other.findChild("first"));
}

TEST_F(Nodes, ActiveSelfIsSeparateFromActiveInHierarchy) {
    Node& parent = scene.createNode("parent");
    Probe& child = probeNode("child", trace, &parent);
    // The first frame gets awake, start and one update out of the way, so later counts begin at 1.
    stepFrames(1);
    trace.clear();

    parent.setActive(false);
    EXPECT_FALSE(parent.activeSelf());
    EXPECT_TRUE(child.node().activeSelf());
    EXPECT_FALSE(child.node().activeInHierarchy());
    EXPECT_FALSE(child.isActiveAndEnabled());
    // The parent is off, so three frames leave the count at the single update from before.
    stepFrames(3);
    EXPECT_EQ(child.updates, 1);

    // Switching the child off under an inactive parent changes nothing it can feel.
    child.node().setActive(false);
    // The child's own flag is now off, so waking the parent must not enable it. The trace later
    // shows one onDisable and one onEnable for this whole sequence.
    parent.setActive(true);
    EXPECT_FALSE(child.node().activeInHierarchy());
    child.node().setActive(true);
    stepFrames(1);
    EXPECT_EQ(child.updates, 2);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"child.onDisable", "child.onEnable", "child.update"}));

    // A disabled component on an active node gets no update either.
    trace.clear();
    child.setEnabled(false);
    stepFrames(2);
    child.setEnabled(true);
    stepFrames(1);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"child.onDisable", "child.onEnable", "child.update"}));
}

TEST_F(Nodes, LifecycleOrderAwakeEnableStartUpdate) {
    probeNode("a", trace);
    Node& sleeping = scene.createNode("sleeping");
    // Switched off before the component is added; on an active node, awake and onEnable would run
    // during addComponent, as they did for "a".
    sleeping.setActive(false);
    sleeping.addComponent<Probe>(&trace, "s");
    EXPECT_EQ(trace.events, (std::vector<std::string>{"a.awake", "a.onEnable"}));

    stepFrames(2);
    EXPECT_EQ(trace.events,
              (std::vector<std::string>{"a.awake", "a.onEnable", "a.start", "a.update", "a.update"}));

    // An inactive node's behaviour wakes only when the node is first activated, then starts before its
    // first update.
    trace.clear();
    sleeping.setActive(true);
    stepFrames(1);
    // s.start comes before a.update although a is the older node: pending starts are all run
    // before the first update.
    EXPECT_EQ(trace.events,
              (std::vector<std::string>{"s.awake", "s.onEnable", "s.start", "a.update", "s.update"}));

    // Start runs once only, however often the node is switched.
    trace.clear();
    // Off and on again without a frame between them still calls onEnable, but neither awake nor
    // start repeats.
    sleeping.setActive(false);
    sleeping.setActive(true);
    stepFrames(1);
    EXPECT_EQ(trace.count("s.start"), 0);
    EXPECT_EQ(trace.count("s.awake"), 0);
    EXPECT_EQ(trace.count("s.onEnable"), 1);

    // Destruction: onDisable then onDestroy, at the end of the frame.
    trace.clear();
    // The node is only marked here, so it still gets its update in the coming frame before it
    // goes.
    sleeping.destroy();
    EXPECT_TRUE(trace.events.empty());
    stepFrames(1);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"a.update", "s.update", "s.onDisable", "s.onDestroy"}));
}

namespace {
// Adds a component and a child in its own hooks, as set-up code often does.
class Builder : public engine::Behaviour {
public:
    explicit Builder(Trace* trace) : _trace(trace) {}
    void awake() override {
        // Eight additions are meant to outgrow the component list while it is being walked, which
        // would break a walk that holds iterators or references into it.
        for (int i = 0; i < 8; ++i)
            node().addComponent<Probe>(_trace, "extra" + std::to_string(i));
    }
    void onEnable() override { scene().createNode("made", &node()); }

private:
    Trace* _trace;
};
} // namespace

TEST_F(Nodes, HooksMayAddComponentsToTheirOwnNode) {
    Node& n = scene.createNode("n");
    // Keeps the hooks back until setActive, so that they run in one pass over a list that already
    // has a component behind the Builder.
    n.setActive(false);
    n.addComponent<Probe>(&trace, "first");
    n.addComponent<Builder>(&trace);
    n.addComponent<Probe>(&trace, "last");
    n.setActive(true); // wakes everything while the hooks grow the component list
    stepFrames(1);
    EXPECT_EQ(trace.count("first.start"), 1);
    EXPECT_EQ(trace.count("last.start"), 1);
    // A count of one shows that the component behind the Builder was neither skipped nor woken
    // twice when the list grew.
    EXPECT_EQ(trace.count("last.awake"), 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(trace.count("extra" + std::to_string(i) + ".update"), 1) << i;
    // One child means that the Builder's onEnable ran exactly once.
    EXPECT_EQ(n.childCount(), 1);
}

TEST_F(Nodes, FindByTagSeesActiveNodesOnly) {
    Node& a = scene.createNode("a");
    a.setTag("manager");
    Node& holder = scene.createNode("holder");
    Node& b = scene.createNode("b", &holder);
    b.setTag("manager");
    Node& t = scene.createTemplate("t");
    t.setTag("manager");

    EXPECT_EQ(scene.findWithTag("manager"), &a);
    // The template carries the same tag but is left out, and b is found although it sits below
    // another node.
    EXPECT_EQ(scene.findAllWithTag("manager"), (std::vector<Node*>{&a, &b}));
    a.setActive(false);
    EXPECT_EQ(scene.findWithTag("manager"), &b);
    // b's own flag stays on; it drops out because its parent is inactive.
    holder.setActive(false);
    EXPECT_EQ(scene.findWithTag("manager"), nullptr);
    holder.setActive(true);
    b.destroy(); // going: not found any more, even before the end of the frame
    // a is still inactive, so b was the last match and nothing is left.
    EXPECT_EQ(scene.findWithTag("manager"), nullptr);
    EXPECT_EQ(scene.findWithTag("nobody"), nullptr);
}

namespace {
// Every hook fails.
class Faulty : public engine::Behaviour {
public:
    int updates = 0;
    void awake() override { throw std::runtime_error("awake fault"); }
    void onEnable() override { throw std::runtime_error("enable fault"); }
    void onDisable() override { throw std::runtime_error("disable fault"); }
    void start() override { throw std::runtime_error("start fault"); }
    void update() override {
        // Counted before the throw, so the number shows how often the update was entered.
        ++updates;
        throw std::runtime_error("update fault");
    }
    void onDestroy() override { throw std::runtime_error("destroy fault"); }
};
} // namespace

TEST_F(Nodes, ErrorsInHooksAreLoggedAndTheSceneKeepsGoing) {
    // Created before the first faulty hook runs, because awake already fails inside addComponent.
    engine::LogCapture log;
    Node& bad = scene.createNode("bad");
    Faulty* faulty = nullptr;
    // The error is caught inside addComponent, so the caller still gets a usable reference.
    EXPECT_NO_THROW(faulty = &bad.addComponent<Faulty>());
    Probe& good = probeNode("good", trace);
    scene.postInput([] { throw std::runtime_error("input fault"); });
    EXPECT_NO_THROW(stepFrames(2));
    EXPECT_EQ(faulty->updates, 2); // it started despite its failing hooks and runs every frame
    EXPECT_EQ(good.updates, 2);
    EXPECT_NO_THROW(bad.setActive(false));
    EXPECT_NO_THROW(bad.setActive(true));
    // The Ref turns empty when the node is destroyed. The raw pointer faulty does not, so it must
    // not be used after the next step.
    engine::Ref<Node> badRef = &bad;
    bad.destroy();
    EXPECT_NO_THROW(stepFrames(1));
    EXPECT_FALSE(badRef);
    EXPECT_EQ(good.updates, 3);
    for (const char* fault : {"awake fault", "enable fault", "disable fault", "start fault", "update fault",
                              "destroy fault", "input fault"})
        EXPECT_GE(log.count(fault), 1) << fault;
    // Each line names the hook and the node.
    EXPECT_EQ(log.count("awake of a component on bad failed: awake fault"), 1);
    // Exact counts are possible for awake, destroy and the input handler because each runs once;
    // the other faults may repeat.
    EXPECT_EQ(log.count("destroy of a component on bad failed: destroy fault"), 1);
    EXPECT_EQ(log.count("input handler failed: input fault"), 1);
}
