#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Ref.h"
#include "engine/Scene.h"
#include "support/SceneFixture.h"

using engine::Node;
using engine::Ref;
using testsupport::Probe;
using testsupport::SceneFixture;
using testsupport::Trace;

namespace {

// A part of a template that points at other parts of it and at something outside it.
class Part : public engine::Behaviour {
public:
    Ref<Node> self;               ///< the template's own root
    Ref<Node> sibling;            ///< another node inside the template
    Ref<Part> peer;               ///< a component inside the template
    Ref<Node> outside;            ///< a node outside the template
    std::vector<Ref<Part>> peers; ///< several components inside
    int value = 0;
    Trace* trace = nullptr;

    void awake() override {
        if (trace)
            trace->add("awake:" + node().name() + ":" + (peer ? peer->node().name() : "none"));
    }
    void start() override {
        if (trace)
            trace->add("start:" + node().name());
    }
};

using Clones = SceneFixture;

} // namespace

TEST_F(Clones, InnerReferencesPointIntoTheCloneOuterOnesAreKept) {
    Node& world = scene.createNode("world");
    Node& t = scene.createTemplate("tpl");
    Node& arm = scene.createNode("arm", &t);
    Node& tip = scene.createNode("tip", &arm);
    Part& rootPart = t.addComponent<Part>();
    Part& tipPart = tip.addComponent<Part>();
    rootPart.self = &t;
    rootPart.sibling = &tip;
    rootPart.peer = &tipPart;
    rootPart.outside = &world;
    rootPart.peers = {&tipPart, &rootPart};
    rootPart.value = 7;
    rootPart.trace = &trace;
    tipPart.peer = &rootPart;
    tipPart.trace = &trace;
    t.setLocalPosition({1.f, 2.f, 3.f});
    arm.setTag("arm");

    // Templates have no lifecycle.
    stepFrames(2);
    EXPECT_TRUE(trace.events.empty());
    EXPECT_TRUE(t.isTemplate());
    EXPECT_TRUE(arm.isTemplate());
    EXPECT_EQ(scene.find("tpl"), nullptr);

    Node& clone = scene.instantiate(t, &world);
    EXPECT_FALSE(clone.isTemplate());
    EXPECT_EQ(clone.parent(), &world);
    EXPECT_EQ(clone.localPosition(), t.localPosition());
    ASSERT_EQ(clone.childCount(), 1);
    Node& cloneArm = clone.child(0);
    Node& cloneTip = cloneArm.child(0);
    EXPECT_EQ(cloneArm.tag(), "arm");
    auto* cRoot = clone.getComponent<Part>();
    auto* cTip = cloneTip.getComponent<Part>();
    ASSERT_TRUE(cRoot && cTip);
    EXPECT_NE(cRoot, &rootPart);
    EXPECT_EQ(cRoot->value, 7);
    EXPECT_EQ(cRoot->self.get(), &clone);
    EXPECT_EQ(cRoot->sibling.get(), &cloneTip);
    EXPECT_EQ(cRoot->peer.get(), cTip);
    EXPECT_EQ(cTip->peer.get(), cRoot);
    EXPECT_EQ(cRoot->outside.get(), &world);
    ASSERT_EQ(cRoot->peers.size(), 2u);
    EXPECT_EQ(cRoot->peers[0].get(), cTip);
    EXPECT_EQ(cRoot->peers[1].get(), cRoot);
    // The template is untouched.
    EXPECT_EQ(rootPart.peer.get(), &tipPart);
    EXPECT_EQ(rootPart.self.get(), &t);

    // Awake runs after the whole clone exists, so a reference is usable in it.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"awake:tpl:tip", "awake:tip:tpl"}));
    stepFrames(1);
    EXPECT_EQ(trace.count("start:tpl"), 1);
    EXPECT_EQ(trace.count("start:tip"), 1);

    // A second clone is independent of the first.
    Node& second = scene.instantiate(t, {9.f, 0.f, 0.f}, engine::Quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(second.position(), engine::Vec3(9.f, 0.f, 0.f));
    EXPECT_EQ(second.getComponent<Part>()->peer.get(), second.child(0).child(0).getComponent<Part>());
}

namespace {
// A component with its own copy constructor that assigns its references rather than copying them.
class Assigning : public engine::Behaviour {
public:
    Assigning() = default;
    Assigning(const Assigning& other) : engine::Behaviour(other) {
        target = other.target;
        targets = other.targets;
        // Temporaries that come and go during the copy (and a vector that grows) are harmless.
        for (int i = 0; i < 20; ++i) {
            Ref<Node> tmp = other.target;
            grown.push_back(tmp);
        }
    }
    Ref<Node> target;
    std::vector<Ref<Node>> targets;
    std::vector<Ref<Node>> grown;
};
} // namespace

TEST_F(Clones, AssignedReferencesAreRemappedToo) {
    Node& t = scene.createTemplate("tpl");
    Node& inner = scene.createNode("inner", &t);
    Assigning& a = t.addComponent<Assigning>();
    a.target = &inner;
    a.targets = {&inner, &t};
    Node& clone = scene.instantiate(t);
    auto* c = clone.getComponent<Assigning>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->target.get(), &clone.child(0));
    ASSERT_EQ(c->targets.size(), 2u);
    EXPECT_EQ(c->targets[0].get(), &clone.child(0));
    EXPECT_EQ(c->targets[1].get(), &clone);
    ASSERT_EQ(c->grown.size(), 20u);
    for (const auto& g : c->grown)
        EXPECT_EQ(g.get(), &clone.child(0));
    // Outside a clone, assignment is plain.
    Ref<Node> r;
    r = &inner;
    EXPECT_EQ(r.get(), &inner);
}

TEST_F(Clones, CloneOfALiveSubtreeAndOfAnInactiveTemplateChild) {
    Node& t = scene.createTemplate("tpl");
    Node& hidden = scene.createNode("hidden", &t);
    hidden.setActive(false);
    hidden.addComponent<Probe>(&trace, "hidden");
    t.addComponent<Probe>(&trace, "root");
    EXPECT_TRUE(trace.events.empty());

    Node& c = scene.instantiate(t);
    stepFrames(1);
    EXPECT_EQ(trace.events,
              (std::vector<std::string>{"root.awake", "root.onEnable", "root.start", "root.update"}));
    EXPECT_FALSE(c.child(0).activeSelf());

    // Cloning a live node gives a live copy that runs on its own.
    trace.clear();
    Node& copy = scene.instantiate(c);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"root.awake", "root.onEnable"}));
    // Field values are copied as they stand (one update so far), then each runs on its own.
    EXPECT_EQ(copy.getComponent<Probe>()->updates, 1);
    stepFrames(1);
    EXPECT_EQ(copy.getComponent<Probe>()->updates, 2);
    EXPECT_EQ(c.getComponent<Probe>()->updates, 2);
}

TEST_F(Clones, DestructionIsDeferredAndWeakReferencesTellIt) {
    Probe& p = probeNode("doomed", trace);
    Node& child = scene.createNode("child", &p.node());
    Ref<Node> nodeRef = &p.node();
    Ref<Node> childRef = &child;
    Ref<Probe> probeRef = &p;
    const size_t before = scene.nodeCount();
    stepFrames(1);

    // Asked in the middle of a frame (an input event here): the object lives to the frame's end.
    bool aliveDuringFrame = false;
    scene.postInput([&] {
        nodeRef->destroy();
        aliveDuringFrame = bool(nodeRef) && bool(probeRef) && nodeRef->destroying();
    });
    stepFrames(1);
    EXPECT_TRUE(aliveDuringFrame);
    EXPECT_EQ(trace.count("doomed.update"), 2); // it still had its update in the frame it was doomed
    EXPECT_FALSE(nodeRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(nodeRef.get(), nullptr);
    EXPECT_EQ(scene.nodeCount(), before - 2);
    EXPECT_EQ(scene.find("doomed"), nullptr);

    // Destroying twice, or a child of a destroyed node, is harmless.
    Node& a = scene.createNode("a");
    Node& b = scene.createNode("b", &a);
    b.destroy();
    a.destroy();
    a.destroy();
    stepFrames(1);
    EXPECT_EQ(scene.find("a"), nullptr);

    // A single component can go on its own; its node stays.
    Node& host = scene.createNode("host");
    Probe& comp = host.addComponent<Probe>(&trace, "comp");
    Ref<Probe> compRef = &comp;
    trace.clear();
    scene.destroy(comp);
    scene.destroy(comp);
    stepFrames(1);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(host.getComponent<Probe>(), nullptr);
    EXPECT_EQ(trace.events,
              (std::vector<std::string>{"comp.start", "comp.update", "comp.onDisable", "comp.onDestroy"}));
}

namespace {
// On its way out, takes a sibling component and another node with it.
class Taker : public engine::Behaviour {
public:
    engine::Component* sibling = nullptr;
    Ref<Node> other;
    void onDestroy() override {
        if (sibling)
            scene().destroy(*sibling);
        if (other)
            other->destroy();
    }
};
} // namespace

TEST_F(Clones, DestructionCallbacksMayAskForMoreDestruction) {
    Node& n = scene.createNode("n");
    Taker& taker = n.addComponent<Taker>();
    Probe& sibling = n.addComponent<Probe>(&trace, "sibling");
    taker.sibling = &sibling;
    Probe& far = probeNode("far", trace);
    taker.other = &far.node();
    Ref<Probe> farRef = &far;
    stepFrames(1);
    trace.clear();

    n.destroy();
    stepFrames(1);
    EXPECT_FALSE(farRef);
    EXPECT_EQ(trace.count("sibling.onDestroy"), 1);
    EXPECT_EQ(trace.count("far.onDestroy"), 1);
    EXPECT_EQ(scene.rootCount(), 0);
    stepFrames(2);
}

namespace {
// Leaves something behind when it goes, as effects often do.
class Spawner : public engine::Behaviour {
public:
    void onDestroy() override {
        for (int i = 0; i < 5; ++i)
            scene().createNode("debris");
    }
};
} // namespace

TEST(SceneTeardown, HooksThatMakeNodesWhileTheSceneGoesAreSafe) {
    auto scene = std::make_unique<engine::Scene>();
    for (int i = 0; i < 4; ++i)
        scene->createNode("spawner").addComponent<Spawner>();
    scene->step(0.02f);
    scene->find("spawner")->destroy();
    scene->step(0.02f);
    EXPECT_NE(scene->find("debris"), nullptr);
    EXPECT_NO_THROW(scene.reset());
}

namespace {

// An interface that components implement, as the game controller's narrow views do.
class Greeter {
public:
    virtual ~Greeter() = default;
    virtual int greet() const = 0;
};

class GreeterPart final : public engine::Behaviour, public Greeter {
public:
    int value = 1;
    int greet() const override { return value; }
};

// Holds the interface weakly, as a coordinator holds the controller.
class Listener final : public engine::Behaviour {
public:
    Ref<Greeter> greeter;
};

// Implements the interface without being an engine object.
class PlainGreeter final : public Greeter {
public:
    int greet() const override { return 7; }
};

} // namespace

TEST(InterfaceRef, HoldsAnImplementingComponentWeaklyAndFollowsClones) {
    engine::Scene scene;
    Node& root = scene.createNode("root");
    auto& part = root.addComponent<GreeterPart>();
    auto& listener = scene.createNode("listener", &root).addComponent<Listener>();
    listener.greeter = &part;
    ASSERT_TRUE(listener.greeter);
    EXPECT_EQ(listener.greeter.get(), static_cast<Greeter*>(&part));
    EXPECT_EQ(listener.greeter->greet(), 1);
    EXPECT_TRUE(listener.greeter == &part);

    // From a reference to the implementing component.
    const Ref<GreeterPart> typed = part;
    const Ref<Greeter> widened = typed;
    EXPECT_EQ(widened.get(), static_cast<Greeter*>(&part));

    // A clone's reference points at the clone's own implementer.
    Node& copy = scene.instantiate(root);
    auto* copyPart = copy.getComponent<GreeterPart>();
    copyPart->value = 2;
    auto* copyListener = copy.child(0).getComponent<Listener>();
    ASSERT_TRUE(copyListener->greeter);
    EXPECT_EQ(copyListener->greeter->greet(), 2);

    // Destruction of the implementer empties the references to it.
    scene.destroy(part);
    scene.step(0.1f);
    EXPECT_FALSE(listener.greeter);
    EXPECT_EQ(listener.greeter.get(), nullptr);
    EXPECT_FALSE(widened);
    EXPECT_TRUE(copyListener->greeter);

    // An implementer that is no engine object cannot be held.
    PlainGreeter plain;
    const Ref<Greeter> none = &plain;
    EXPECT_FALSE(none);
}
