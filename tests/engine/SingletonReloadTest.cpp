#include <gtest/gtest.h>

#include "engine/Ref.h"
#include "engine/Singleton.h"
#include "support/SceneFixture.h"

using engine::Node;
using engine::Ref;
using testsupport::Probe;
using testsupport::SceneFixture;
using testsupport::Trace;

namespace {

class Relay final : public engine::Singleton<Relay> {
public:
    int id = 0;
    int starts = 0;
    void awake() override {
        if (!claimInstance())
            return;
    }
    void start() override { ++starts; }
};

// The scene a factory builds on every load: a relay on its own root, a game node with a probe, a
// template.
struct Level {
    Trace& trace;
    int loads = 0;
    void build(engine::Scene& s) {
        ++loads;
        Node& relayNode = s.createNode("relay");
        relayNode.addComponent<Relay>().id = loads;
        Node& game = s.createNode("game");
        game.addComponent<Probe>(&trace, "game" + std::to_string(loads));
        s.createTemplate("tpl" + std::to_string(loads));
    }
};

class Reloads : public SceneFixture {
protected:
    void TearDown() override { Relay::instance = nullptr; }
};

} // namespace

TEST_F(Reloads, FirstSingletonWinsAndLaterCopiesDestroyTheirOwnNode) {
    Level level{trace};
    scene.setSceneFactory([&](engine::Scene& s) { level.build(s); });
    scene.load();
    ASSERT_TRUE(Relay::instance);
    Relay* first = Relay::instance.get();
    EXPECT_EQ(first->id, 1);
    stepFrames(1);
    EXPECT_EQ(first->starts, 1);

    for (int reload = 2; reload <= 4; ++reload) {
        SCOPED_TRACE(reload);
        scene.requestReload();
        stepFrames(1);
        EXPECT_EQ(scene.loadCount(), reload);
        // The same instance, still alive, not started again; the copy of this load is gone with its node.
        ASSERT_TRUE(Relay::instance);
        EXPECT_EQ(Relay::instance.get(), first);
        EXPECT_EQ(first->starts, 1);
        std::vector<Relay*> relays;
        for (Node* root : scene.roots())
            if (auto* r = root->getComponent<Relay>())
                relays.push_back(r);
        EXPECT_EQ(relays, std::vector<Relay*>{first});
        // Scene content was built anew: exactly one game node, from this load.
        ASSERT_EQ(scene.rootCount(), 2);
        EXPECT_NE(scene.find("game"), nullptr);
        EXPECT_EQ(scene.find("game")->getComponent<Probe>()->label, "game" + std::to_string(reload));
    }
    // Game nodes of old loads were destroyed (they got onDestroy), the new one runs.
    EXPECT_EQ(level.trace.count("game1.onDestroy"), 1);
    EXPECT_EQ(level.trace.count("game3.onDestroy"), 1);
    EXPECT_EQ(level.trace.count("game4.onDestroy"), 0);
    stepFrames(1);
    EXPECT_EQ(level.trace.count("game4.start"), 1);
    // Nodes do not pile up from load to load: relay, game and this load's template.
    EXPECT_EQ(scene.nodeCount(), 3u);
}

TEST_F(Reloads, DontDestroyOnLoadKeepsAWholeTree) {
    Level level{trace};
    Node* keptChild = nullptr;
    scene.setSceneFactory([&](engine::Scene& s) {
        level.build(s);
        if (level.loads == 1) {
            Node& keep = s.createNode("keep");
            keptChild = &s.createNode("inner", &keep);
            s.dontDestroyOnLoad(*keptChild); // asking on a child keeps its root
        }
    });
    scene.load();
    Ref<Node> kept = keptChild;
    Ref<Node> oldGame = scene.find("game");
    scene.requestReload();
    stepFrames(1);
    EXPECT_TRUE(kept);
    EXPECT_NE(scene.find("keep"), nullptr);
    EXPECT_FALSE(oldGame);
    EXPECT_NE(scene.find("game"), nullptr);
}

TEST_F(Reloads, ReloadHappensAfterEverythingElseInTheFrame) {
    scene.setSceneFactory([&](engine::Scene& s) {
        trace.add("load");
        s.createNode("g").addComponent<Probe>(&trace, "g");
    });
    scene.load();
    stepFrames(1);
    trace.clear();
    scene.postInput([&] { scene.requestReload(); });
    stepFrames(1);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"g.update", "g.onDisable", "g.onDestroy", "load",
                                                      "g.awake", "g.onEnable"}));
}

TEST_F(Reloads, ADuplicateSingletonMadeMidSceneGoesAtTheEndOfTheFrame) {
    Node& a = scene.createNode("a");
    a.addComponent<Relay>().id = 1;
    Node& b = scene.createNode("b");
    Relay& dup = b.addComponent<Relay>();
    Ref<Node> bRef = &b;
    EXPECT_EQ(Relay::instance.get(), a.getComponent<Relay>());
    EXPECT_TRUE(b.destroying());
    stepFrames(1);
    EXPECT_FALSE(bRef);
    EXPECT_EQ(Relay::instance->id, 1);
    (void)dup;
    // When the instance goes, the next copy to wake takes its place.
    a.destroy();
    stepFrames(1);
    EXPECT_FALSE(Relay::instance);
    Node& c = scene.createNode("c");
    c.addComponent<Relay>().id = 3;
    EXPECT_EQ(Relay::instance->id, 3);
}

namespace {
class Ticker : public engine::Behaviour {
public:
    int calls = 0;
    int steps = 0;
    void start() override {
        invokeRepeating(0.f, 0.1f, [this] { ++calls; });
        startRoutine(loop());
    }
    engine::Routine loop() {
        for (;;) {
            co_await engine::wait(0.1f);
            ++steps;
        }
    }
};
} // namespace

TEST_F(Reloads, PersistentObjectsKeepTheirTimersAndRoutinesTheOthersLoseThem) {
    Ticker* kept = nullptr;
    Ref<Ticker> second;
    int loads = 0;
    scene.setSceneFactory([&](engine::Scene& s) {
        Ticker& t = s.createNode("ticker").addComponent<Ticker>();
        if (++loads == 1) {
            kept = &t;
            s.dontDestroyOnLoad(t.node());
        } else if (loads == 2) {
            second = &t;
        }
    });
    scene.load();
    stepFrames(1, 0.1f); // frame 1: kept starts, its first call is due at once
    scene.requestReload();
    stepFrames(1, 0.1f); // frame 2, then the reload
    ASSERT_TRUE(second);
    stepFrames(5, 0.1f); // frames 3 to 7
    EXPECT_EQ(kept->calls, 7);
    EXPECT_EQ(kept->steps, 6);
    EXPECT_EQ(second->calls, 5);
    EXPECT_EQ(scene.scheduler().count(), 2u);
    EXPECT_EQ(scene.routines().count(), 2u);

    scene.requestReload();
    stepFrames(1, 0.1f); // frame 8, then the reload
    EXPECT_FALSE(second);
    EXPECT_EQ(kept->calls, 8);
    // Next frame: the persistent ticker's call and routine and the new ticker's; the dropped ones are gone.
    stepFrames(1, 0.1f);
    EXPECT_EQ(kept->calls, 9);
    EXPECT_EQ(scene.scheduler().count(), 2u);
    EXPECT_EQ(scene.routines().count(), 2u);
}
