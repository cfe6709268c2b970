/*
 * Drives the sandbox scene with touch and key events and checks which flavours the dispenser
 * pours. An event is posted to the scene, reaches the InputMapper, and presses or releases a tap
 * button; the dispenser and buttons are read after the scene has stepped. Each event therefore
 * needs a call to frames() before its effect is checked. Layout and hit testing share one screen
 * size, so a computed button centre is also the point the mapper receives.
 */
#include <gtest/gtest.h>

#include "app/InputMapper.h"
#include "content/scenes/sandbox/SandboxScene.h"
#include "cream/CreamDispenser.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLayout.h"

using render::Event;

namespace {

/// The sandbox scene without a window: the tap buttons are laid out for a phone-sized screen and held
/// through the input mapping, as the frame loop does it.
struct SandboxTouches : testing::Test {
    static std::filesystem::path config() {
        return std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src" / "content" / "config";
    }
    content::SandboxScene sandbox{game::config::GameConfig::load(config()),
                                  game::config::StringTable::load(config() / game::config::StringTable::file),
                                  content::SandboxScene::defaultLevel};
    // Must stay declared before input: members are initialised in declaration order, and the
    // mapper's initialiser reads both sandbox and screen.
    engine::Vec2 screen{540.f, 1170.f};
    app::InputMapper input{sandbox.scene(), screen};

    // Lays the scene out anew on each call and finds the button by node address. The centre is the
    // mean of the four screen corners, each weighted 0.25, so it also holds for a scaled or
    // rotated rectangle.
    engine::Vec2 centreOf(int slot) {
        const engine::Node& node = sandbox.tapButtons()[size_t(slot)]->node();
        for (const auto& e : engine::ui::UiLayout::layout(sandbox.scene(), screen)) {
            if (e.node == &node) {
                engine::Vec2 c(0.f);
                for (const auto& p : e.screenCorners())
                    c += p * 0.25f;
                return c;
            }
        }
        ADD_FAILURE() << "tap button " << slot << " is not laid out";
        return {};
    }

    void touch(Event::Type type, int64_t finger, int slot) {
        Event e;
        e.type = type;
        e.fingerId = finger;
        const engine::Vec2 at = centreOf(slot);
        e.x = at.x;
        e.y = at.y;
        // The event is captured by value because the lambda can run after this function has
        // returned.
        sandbox.scene().postInput([this, e] { input.handle(e); });
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            sandbox.scene().step(1.f / 60.f);
    }
};

} // namespace

TEST_F(SandboxTouches, TwoFingersOnTwoTapButtonsPourTheirSwirlAndLiftingOneLeavesTheOther) {
    cream::CreamDispenser& d = sandbox.pour().dispenser();
    // Checks the pairs 0-1, 0-2 and 1-2. With coinciding centres a touch could not single out one
    // button, and the expectations below would mean nothing.
    for (int k = 0; k < 3; ++k)
        for (int j = k + 1; j < 3; ++j)
            ASSERT_NE(centreOf(k), centreOf(j)) << "the tap buttons lie on top of each other";

    touch(Event::Type::FingerDown, 11, 0);
    frames(30);
    touch(Event::Type::FingerDown, 22, 2);
    frames(30);
    EXPECT_TRUE(d.IsPouring());
    EXPECT_EQ(d.activeFlavorID, (std::vector<int>{0, 2})) << "both fingers hold their taps";
    EXPECT_TRUE(sandbox.tapButtons()[0]->pressed());
    EXPECT_TRUE(sandbox.tapButtons()[2]->pressed());

    touch(Event::Type::FingerUp, 11, 0);
    frames(10);
    EXPECT_TRUE(d.IsPouring());
    // With a single tap held, both entries carry its flavour: {0, 2} becomes {2, 2} once finger 11
    // lifts.
    EXPECT_EQ(d.activeFlavorID, (std::vector<int>{2, 2}));
    const auto poured = sandbox.pour().report().portions;
    EXPECT_GT(poured[0], 0);
    EXPECT_GT(poured[2], 0);
    EXPECT_EQ(poured[1], 0);

    touch(Event::Type::FingerUp, 22, 2);
    frames(2);
    EXPECT_FALSE(d.IsPouring());
}

TEST_F(SandboxTouches, KeysHoldTheTapsOfTheSandbox) {
    for (size_t k = 0; k < 3; ++k)
        input.keyButtons[k] = sandbox.tapButtons()[k];
    Event down;
    down.type = Event::Type::KeyDown;
    down.key = Event::Key::Num2;
    sandbox.scene().postInput([this, down] { input.handle(down); });
    frames(5);
    EXPECT_EQ(sandbox.pour().dispenser().activeFlavorID, (std::vector<int>{1, 1}));
    // Copying the press keeps the same key, so the release matches the tap being held.
    Event up = down;
    up.type = Event::Type::KeyUp;
    sandbox.scene().postInput([this, up] { input.handle(up); });
    frames(2);
    EXPECT_FALSE(sandbox.pour().dispenser().IsPouring());
}
