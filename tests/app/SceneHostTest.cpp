// The game scene reloads between levels: each load is built by the factory and bound anew (the keys to
// the new tap button), the singletons stay, and nothing keeps pointing at the old load.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/FrameLoop.h"
#include "app/InputMapper.h"
#include "app/SceneHost.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Singleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "render/Renderer.h"
#include "render/Window.h"

using engine::Ref;
using engine::ui::Button;
using render::Event;

namespace {

/// A singleton the level's scene makes on every load, as the ad coordinators and relays are made.
class Relay final : public engine::Singleton<Relay> {
public:
    int load = 0; ///< the load that made it
    void awake() override { claimInstance(); }
};

/// The level's controller: it finishes the level by reloading the scene, as the game's does.
class Level final : public engine::Behaviour {
public:
    int load = 0;
    void finish() { scene().requestReload(); }
};

/// One load of the level: the relay, the controller and a tap button in a canvas.
struct LevelScene {
    int loads = 0;
    int presses = 0;

    void build(engine::Scene& s) {
        ++loads;
        s.createNode("relay").addComponent<Relay>().load = loads;
        s.createNode("level").addComponent<Level>().load = loads;
        engine::Node& canvas = s.createNode("canvas");
        canvas.addComponent<engine::ui::Canvas>();
        engine::Node& tap = s.createNode("tap", &canvas);
        tap.addComponent<engine::ui::RectTransform>().setFixed({0.5f, 0.1f}, {300.f, 200.f});
        auto& image = tap.addComponent<engine::ui::Image>();
        auto& button = tap.addComponent<Button>();
        button.targetGraphic = image;
        button.onPress.push_back([this] { ++presses; });
    }
    static Button& tap(engine::Scene& s) { return *s.find("tap")->getComponent<Button>(); }
    static Level& level(engine::Scene& s) { return *s.find("level")->getComponent<Level>(); }
};

Event key(Event::Type type) {
    Event e;
    e.type = type;
    e.key = Event::Key::Num1;
    return e;
}

struct Reloads : testing::Test {
    engine::Scene scene;
    app::InputMapper input{scene, {1080.f, 1920.f}};
    LevelScene level;
    int bindings = 0;
    app::SceneHost host{scene, input, [this](engine::Scene& s) { level.build(s); },
                        [this](engine::Scene& s, app::InputMapper& in) {
                            ++bindings;
                            in.keyButtons[0] = LevelScene::tap(s);
                        }};

    void TearDown() override { Relay::instance = nullptr; }
};

} // namespace

TEST_F(Reloads, EveryLoadIsBoundAfreshAndTheSingletonsStay) {
    host.load();
    scene.step(1.f / 60.f);
    ASSERT_TRUE(Relay::instance);
    Relay* relay = Relay::instance.get();
    EXPECT_EQ(host.loads(), 1);

    for (int load = 2; load <= 3; ++load) {
        SCOPED_TRACE(load);
        // Key 1 holds this load's tap; the level then finishes while the key is still down.
        Ref<Button> old = LevelScene::tap(scene);
        input.handle(key(Event::Type::KeyDown));
        ASSERT_TRUE(old->pressed());
        EXPECT_EQ(input.heldCount(), 1);
        if (load == 2)
            LevelScene::level(scene).finish(); // the game asks the scene
        else
            host.requestReload(); // the program asks the host
        scene.step(1.f / 60.f);
        EXPECT_TRUE(host.afterStep());
        EXPECT_FALSE(host.afterStep()) << "one binding per load";

        EXPECT_EQ(scene.loadCount(), load);
        EXPECT_EQ(host.loads(), load);
        EXPECT_EQ(bindings, load);
        EXPECT_FALSE(old) << "the old load's button is gone and nothing points at it";
        Button& fresh = LevelScene::tap(scene);
        EXPECT_EQ(input.keyButtons[0].get(), &fresh);
        EXPECT_EQ(LevelScene::level(scene).load, load);
        EXPECT_EQ(input.heldCount(), 0) << "the key held through the reload holds nothing in the new scene";
        EXPECT_FALSE(fresh.pressed());
        // The key's release from before the reload does nothing; a new press holds the new tap.
        const int presses = level.presses;
        input.handle(key(Event::Type::KeyUp));
        input.handle(key(Event::Type::KeyDown));
        EXPECT_TRUE(fresh.pressed());
        EXPECT_EQ(level.presses, presses + 1);
        input.handle(key(Event::Type::KeyUp));

        // The first relay is the one instance, still alive; this load's copy gave way.
        ASSERT_TRUE(Relay::instance);
        EXPECT_EQ(Relay::instance.get(), relay);
        EXPECT_EQ(relay->load, 1);
        int relays = 0;
        for (engine::Node* root : scene.roots())
            relays += root->getComponent<Relay>() ? 1 : 0;
        EXPECT_EQ(relays, 1);
        scene.step(1.f / 60.f);
    }
}

// The frame loop binds a load the game asked for in a frame before the next frame's input.
TEST_F(Reloads, TheFrameLoopBindsEveryReloadBeforeTheNextFrame) {
    render::WindowOptions wo;
    wo.headless = true;
    wo.width = 60;
    wo.height = 130;
    render::Window window(wo);
    render::Renderer renderer(window);
    app::RunOptions options;
    options.headless = true;
    options.fixedDt = true;
    options.frames = 6;
    host.load();
    app::FrameLoop loop(options, scene, window, renderer, input);
    loop.host = &host;
    std::vector<bool> boundBeforeFrame;
    loop.hooks.beforeStep = [&](double) {
        // Every frame starts with the key bound to the tap of the load it runs.
        boundBeforeFrame.push_back(input.keyButtons[0].get() == &LevelScene::tap(scene));
        if (scene.time().frameCount() == 1 || scene.time().frameCount() == 3)
            LevelScene::level(scene).finish();
    };
    std::ostringstream out, err;
    EXPECT_EQ(loop.run(out, err, "softserve"), 0) << err.str();
    EXPECT_EQ(scene.loadCount(), 3);
    EXPECT_EQ(host.loads(), 3);
    EXPECT_EQ(boundBeforeFrame, std::vector<bool>(6, true));
}
