/*
 * Feeds hand-made window events to the input mapper on a small UI scene and checks which buttons,
 * views and actions they reach. Fingers, the mouse and keys each become a holder of a button: the
 * first holder presses it, the last one to let go releases it, and a click needs more than a
 * release. Most tests share a bar of three buttons that counts these callbacks. Screen positions
 * count y downwards while the canvas counts it upwards, so the helpers convert between the two.
 */
#include <functional>

#include <gtest/gtest.h>

#include "app/InputMapper.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

using app::InputMapper;
using engine::ui::Button;
using render::Event;

namespace {

/// A 1080 x 1920 screen (one pixel per canvas unit) with three buttons side by side at the bottom.
struct TapBar {
    // Declared before the mapper, which is built on this scene and must not outlive it.
    engine::Scene scene;
    InputMapper input{scene, {1080.f, 1920.f}};
    engine::Node* canvas = nullptr;
    // The scene's nodes own the buttons; these are only pointers for the checks.
    std::array<Button*, 3> buttons{};
    // How often each callback ran, by button index. The tests compare whole arrays to catch a
    // callback on the wrong button.
    std::array<int, 3> presses{}, releases{}, clicks{};

    TapBar() {
        auto& canvasNode = scene.createNode("canvas");
        canvas = &canvasNode;
        canvasNode.addComponent<engine::ui::Canvas>();
        canvasNode.addComponent<engine::ui::RectTransform>().setStretch();
        for (int i = 0; i < 3; ++i) {
            auto& n = scene.createNode("tap" + std::to_string(i), &canvasNode);
            n.addComponent<engine::ui::RectTransform>().setFixed({0.f, 0.f}, {300.f, 200.f});
            // The centres lie at x 200, 540 and 880. With a width of 300 the buttons cover 50 to
            // 350, 390 to 690 and 730 to 1030, so 40 units stay free between them. They reach from
            // 100 to 300 above the bottom, which is 1620 to 1820 on a screen whose y counts down.
            n.setLocalPosition({200.f + 340.f * float(i), 200.f, 0.f});
            auto& image = n.addComponent<engine::ui::Image>();
            auto& b = n.addComponent<Button>();
            b.targetGraphic = image;
            // The callbacks keep `this`, so a bar must stay where it was built and not be copied
            // or moved.
            b.onPress.push_back([this, i] { ++presses[size_t(i)]; });
            b.onRelease.push_back([this, i] { ++releases[size_t(i)]; });
            b.onClick.push_back([this, i] { ++clicks[size_t(i)]; });
            buttons[size_t(i)] = &b;
            // Index i belongs to number key i + 1: Num2 holds button 1.
            input.keyButtons[size_t(i)] = b;
        }
    }
    virtual ~TapBar() = default;

    /// Screen point (y down) at the centre of button i.
    static engine::Vec2 centre(int i) { return {200.f + 340.f * float(i), 1920.f - 200.f}; }

    // Sets only what a finger event needs; the other fields keep their defaults.
    static Event finger(Event::Type type, int64_t id, engine::Vec2 at) {
        Event e;
        e.type = type;
        e.fingerId = id;
        e.x = at.x;
        e.y = at.y;
        return e;
    }
    // `repeat` marks the further key-down events that come while a key stays held.
    static Event key(Event::Type type, Event::Key k, bool repeat = false) {
        Event e;
        e.type = type;
        e.key = k;
        e.repeat = repeat;
        return e;
    }
};

// The bar as a fixture. The table test further down builds plain bars instead, because it needs
// several in one test.
struct ThreeButtons : TapBar, testing::Test {};

} // namespace

// The finger ids are large and far apart on purpose of the check: the mapper has to keep a
// separate pointer for each id it meets.
TEST_F(ThreeButtons, TwoFingersHoldTwoButtonsAtOnceAndLetGoOneByOne) {
    input.handle(finger(Event::Type::FingerDown, 7001, centre(0)));
    input.handle(finger(Event::Type::FingerDown, 9042, centre(2)));
    EXPECT_TRUE(buttons[0]->pressed());
    EXPECT_FALSE(buttons[1]->pressed());
    EXPECT_TRUE(buttons[2]->pressed());
    EXPECT_NE(input.fingerPointer(7001), input.fingerPointer(9042));
    EXPECT_EQ(presses, (std::array<int, 3>{1, 0, 1}));

    // The first finger slides off its button: it keeps holding it, and its release is no click.
    input.handle(finger(Event::Type::FingerMove, 7001, {540.f, 400.f}));
    // The point (540, 400) is far above the buttons, whose top edge is at 1620. A hold belongs to
    // the button it began on, wherever the finger goes.
    EXPECT_TRUE(buttons[0]->pressed());
    input.handle(finger(Event::Type::FingerUp, 7001, {540.f, 400.f}));
    EXPECT_FALSE(buttons[0]->pressed());
    EXPECT_TRUE(buttons[2]->pressed()) << "lifting one finger must not release the other finger's button";
    // Released away from the button: the release is counted, the click is not.
    EXPECT_EQ(releases, (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(clicks, (std::array<int, 3>{0, 0, 0}));

    input.handle(finger(Event::Type::FingerUp, 9042, centre(2)));
    EXPECT_EQ(releases, (std::array<int, 3>{1, 0, 1}));
    // This finger was lifted on its own button, so it does click.
    EXPECT_EQ(clicks, (std::array<int, 3>{0, 0, 1}));
    EXPECT_EQ(input.heldCount(), 0);
}

// Three holders on one button give one press and one release. The button stays down while any of
// them remains, in whatever order they let go.
TEST_F(ThreeButtons, MouseFingerAndKeyShareAButtonUntilTheLastLetsGo) {
    Event mouse;
    mouse.type = Event::Type::MouseDown;
    mouse.button = 1;
    mouse.x = centre(1).x;
    mouse.y = centre(1).y;
    input.handle(mouse);
    input.handle(finger(Event::Type::FingerDown, 5, centre(1)));
    input.handle(key(Event::Type::KeyDown, Event::Key::Num2));
    input.handle(key(Event::Type::KeyDown, Event::Key::Num2, true)); // auto-repeat changes nothing
    EXPECT_EQ(presses[1], 1);
    // Counts holders, not buttons: the mouse, the finger and the key all hold button 1. The
    // repeated key-down added none.
    EXPECT_EQ(input.heldCount(), 3);

    // The event still carries the position over the button, so only its type has to change.
    mouse.type = Event::Type::MouseUp;
    input.handle(mouse);
    input.handle(key(Event::Type::KeyUp, Event::Key::Num2));
    // The finger is the last holder left, so nothing has been released yet.
    EXPECT_TRUE(buttons[1]->pressed());
    EXPECT_EQ(releases[1], 0);
    input.handle(finger(Event::Type::FingerUp, 5, centre(1)));
    EXPECT_FALSE(buttons[1]->pressed());
    EXPECT_EQ(releases[1], 1);
}

TEST_F(ThreeButtons, KeysHoldTheirTapsTogetherAndFocusLossLetsEverythingGo) {
    input.handle(key(Event::Type::KeyDown, Event::Key::Num1));
    input.handle(key(Event::Type::KeyDown, Event::Key::Num3));
    input.handle(finger(Event::Type::FingerDown, 1, centre(1)));
    EXPECT_TRUE(buttons[0]->pressed() && buttons[1]->pressed() && buttons[2]->pressed());

    // Starts as true so that the false seen below can come only from the callback.
    bool focus = true;
    input.actions.focus = [&](bool f) { focus = f; };
    input.handle(Event{.type = Event::Type::FocusLost});
    EXPECT_FALSE(focus);
    EXPECT_FALSE(buttons[0]->pressed() || buttons[1]->pressed() || buttons[2]->pressed());
    // Losing focus ends each hold with one release and no click, so a switch of windows cannot set
    // off a button's action.
    EXPECT_EQ(releases, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(clicks, (std::array<int, 3>{0, 0, 0}));

    // Keys and fingers lifted while away report later; they must not release anything twice.
    input.handle(key(Event::Type::KeyUp, Event::Key::Num1));
    input.handle(finger(Event::Type::FingerUp, 1, centre(1)));
    // The holds ended with the focus, so the late events find nothing to let go and the counts
    // stay at one.
    EXPECT_EQ(releases, (std::array<int, 3>{1, 1, 1}));
}

TEST_F(ThreeButtons, PointersMissingEveryButtonOrOnADisabledOneHoldNothing) {
    // This is in the middle button's column, but y counts down: 300 is near the top, while the
    // button covers 1620 to 1820.
    input.handle(finger(Event::Type::FingerDown, 1, {540.f, 300.f}));
    buttons[1]->interactable = false;
    input.handle(finger(Event::Type::FingerDown, 2, centre(1)));
    EXPECT_EQ(input.heldCount(), 0);
    // A miss and a disabled button are alike here: no holder is kept and no press is reported.
    EXPECT_EQ(presses, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(ThreeButtons, WindowKeysReachTheirActions) {
    int back = 0, overlay = 0, fullscreen = 0, dev = 0;
    input.actions.back = [&] { ++back; };
    input.actions.toggleDevPanel = [&] { ++dev; };
    input.actions.toggleOverlay = [&] { ++overlay; };
    input.actions.toggleFullscreen = [&] { ++fullscreen; };
    input.handle(key(Event::Type::KeyDown, Event::Key::Escape));
    input.handle(key(Event::Type::KeyDown, Event::Key::F2));
    input.handle(key(Event::Type::KeyDown, Event::Key::F3));
    input.handle(key(Event::Type::KeyDown, Event::Key::F11));
    input.handle(key(Event::Type::KeyDown, Event::Key::Enter)); // Enter alone is no switch
    Event altEnter = key(Event::Type::KeyDown, Event::Key::Enter);
    // The same key as before, now with Alt; only this form switches the screen mode.
    altEnter.alt = true;
    input.handle(altEnter);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(overlay, 1);
    EXPECT_EQ(dev, 1);
    // One from F11 and one from Alt with Enter; the plain Enter added none.
    EXPECT_EQ(fullscreen, 2);
}

TEST_F(ThreeButtons, AResizedScreenMovesTheHitAreas) {
    // Half the size: the buttons shrink with the canvas and sit at half the pixel positions.
    Event r;
    r.type = Event::Type::Resized;
    r.width = 540;
    r.height = 960;
    input.handle(r);
    EXPECT_EQ(scene.screen().size(), engine::Vec2(540.f, 960.f)) << "game code reads the new size";
    // The centre of button 2 was (880, 1720), so at half size it is (440, 860).
    input.handle(finger(Event::Type::FingerDown, 1, centre(2) * 0.5f));
    EXPECT_TRUE(buttons[2]->pressed());
    // The old centre now lies outside the 540 x 960 screen, so the count stays at the one finger
    // already down.
    input.handle(finger(Event::Type::FingerDown, 2, centre(2)));
    EXPECT_EQ(input.heldCount(), 1);
}

// The game's screen lies between bars in a landscape window: window positions are mapped into it, and a
// pointer on a bar reaches nothing.
TEST_F(ThreeButtons, PointersAreMappedIntoTheLetterboxedScreen) {
    // A bar 420 pixels wide lies left of the picture, as in a window 1920 wide around a picture of
    // 1080.
    const engine::Vec2 origin{420.f, 0.f};
    input.setScreenRect(origin, {1080.f, 1920.f});
    EXPECT_EQ(scene.screen().size(), engine::Vec2(1080.f, 1920.f)) << "game code reads the picture's size";
    EXPECT_EQ(input.screenOrigin(), origin);
    // The window position (620, 1720) minus the origin gives (200, 1720), the centre of button 0.
    input.handle(finger(Event::Type::FingerDown, 1, centre(0) + origin));
    EXPECT_TRUE(buttons[0]->pressed());
    // Where button 0 lies in the window's own pixels is the left bar now.
    input.handle(finger(Event::Type::FingerDown, 2, centre(0)));
    // x 200 is less than 420 and so falls on the bar; only the first finger holds something.
    EXPECT_EQ(input.heldCount(), 1);
    Event down;
    down.type = Event::Type::MouseDown;
    down.button = 1;
    // The mouse goes through the same mapping: 1300 in the window is 880 in the picture. Down and
    // up both land on button 2, which makes a click.
    down.x = centre(2).x + origin.x;
    down.y = centre(2).y;
    input.handle(down);
    Event up = down;
    up.type = Event::Type::MouseUp;
    input.handle(up);
    EXPECT_EQ(clicks[2], 1);
    // Keys still hold their taps: they go by the buttons, not by window positions.
    input.handle(key(Event::Type::KeyDown, Event::Key::Num2));
    EXPECT_TRUE(buttons[1]->pressed());
}

namespace {

/// A full-screen UI node drawn over everything made before it, on the tap bar's canvas.
engine::Node& overlay(TapBar& bar, const std::string& name) {
    auto& n = bar.scene.createNode(name, bar.canvas);
    // Stretched over the whole canvas, taps included. Whether it blocks them depends on the
    // components that the caller adds.
    n.addComponent<engine::ui::RectTransform>().setStretch();
    return n;
}

} // namespace

// The middle tap is held by a finger on its centre and by key 2 only when the player can see and touch
// it; with a panel, an overlay or a lock in the way neither pours.
TEST(InputReach, APointerOrAKeyReachesOnlyAButtonThePlayerCanSeeAndTouch) {
    // One situation: `arrange` changes a fresh bar, and `reaches` is the answer expected for the
    // finger and the key alike.
    struct Case {
        const char* name;
        std::function<void(TapBar&)> arrange;
        bool reaches;
    };
    const Case cases[] = {
        {"nothing in the way", [](TapBar&) {}, true},
        {"button hidden", [](TapBar& b) { b.buttons[1]->node().setActive(false); }, false},
        {"whole canvas hidden", [](TapBar& b) { b.canvas->setActive(false); }, false},
        {"button not interactable", [](TapBar& b) { b.buttons[1]->interactable = false; }, false},
        {"button component disabled", [](TapBar& b) { b.buttons[1]->setEnabled(false); }, false},
        {"canvas group above not interactable",
         [](TapBar& b) { b.canvas->addComponent<engine::ui::CanvasGroup>().interactable = false; }, false},
        {"covered by a shop panel",
         [](TapBar& b) {
             // Compare the next row: a fully transparent picture blocks just as well, since colour
             // plays no part in catching pointers.
             overlay(b, "shop").addComponent<engine::ui::Image>().color = engine::Color::white();
         },
         false},
        {"covered by an invisible picture that catches pointers",
         [](TapBar& b) {
             overlay(b, "glass").addComponent<engine::ui::Image>().color = engine::Color::clear();
         },
         false},
        {"tutorial overlay faded to alpha 0, pointers off",
         [](TapBar& b) {
             // An alpha of 0 alone lets nothing through. Here the picture and the text both give
             // up being a raycast target; in the next row the picture keeps it and blocks the
             // taps.
             auto& tutorial = overlay(b, "tutorial");
             tutorial.addComponent<engine::ui::CanvasGroup>().alpha = 0.f;
             tutorial.addComponent<engine::ui::Image>().raycastTarget = false;
             auto& hint = b.scene.createNode("hint", &tutorial);
             hint.addComponent<engine::ui::RectTransform>().setStretch();
             auto& text = hint.addComponent<engine::ui::Text>();
             text.text = "hold a tap";
             text.raycastTarget = false;
         },
         true},
        {"tutorial overlay faded to alpha 0, pointers on",
         [](TapBar& b) {
             auto& tutorial = overlay(b, "tutorial");
             tutorial.addComponent<engine::ui::CanvasGroup>().alpha = 0.f;
             tutorial.addComponent<engine::ui::Image>();
         },
         false},
        {"overlay whose group lets pointers through",
         [](TapBar& b) {
             auto& fx = overlay(b, "effect");
             // The group's switch covers the picture below, which is left a raycast target itself.
             fx.addComponent<engine::ui::CanvasGroup>().blocksRaycasts = false;
             fx.addComponent<engine::ui::Image>();
         },
         true},
        {"small modal panel away from the taps",
         [](TapBar& b) {
             auto& rating = b.scene.createNode("rating", b.canvas);
             // Anchored at 0.7 of the height, about 1344 units up and 400 high, so it is nowhere
             // near the taps, which end at 300. It is the Modal that blocks them, not its area.
             rating.addComponent<engine::ui::RectTransform>().setFixed({0.5f, 0.7f}, {600.f, 400.f});
             rating.addComponent<engine::ui::Image>();
             rating.addComponent<engine::ui::Modal>();
         },
         false},
        {"modal panel on a canvas drawn under the taps",
         [](TapBar& b) {
             // Lifts the taps' canvas above the new one, which keeps its default order. A modal
             // panel holds back only what is drawn under it.
             b.canvas->getComponent<engine::ui::Canvas>()->sortOrder = 10;
             auto& back = b.scene.createNode("backCanvas");
             back.addComponent<engine::ui::Canvas>();
             auto& ad = b.scene.createNode("ad", &back);
             ad.addComponent<engine::ui::RectTransform>().setStretch();
             ad.addComponent<engine::ui::Image>();
             ad.addComponent<engine::ui::Modal>();
         },
         true},
        {"scrolled out of its mask",
         [](TapBar& b) {
             auto& view = b.scene.createNode("view", b.canvas);
             // The mask shows 400 x 400 units around the middle of the screen, so a button down at
             // the taps' height is cut away and cannot be touched.
             view.addComponent<engine::ui::RectTransform>().setFixed({0.5f, 0.5f}, {400.f, 400.f});
             view.addComponent<engine::ui::RectMask>();
             b.buttons[1]->node().setParent(&view, true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The finger and the key each get a new bar, so that counts and holds from one cannot
            // hide a fault in the other.
            TapBar bar;
            // Runs after the bar is complete, which puts the nodes it adds on the same canvas
            // above the buttons.
            c.arrange(bar);
            bar.input.handle(TapBar::finger(Event::Type::FingerDown, 3, TapBar::centre(1)));
            EXPECT_EQ(bar.buttons[1]->pressed(), c.reaches) << "finger";
            bar.input.handle(TapBar::finger(Event::Type::FingerUp, 3, TapBar::centre(1)));
            // The finger goes down and up on the same spot, so a button it reached must also
            // click.
            EXPECT_EQ(bar.clicks[1], c.reaches ? 1 : 0);
        }
        {
            TapBar bar;
            c.arrange(bar);
            bar.input.handle(TapBar::key(Event::Type::KeyDown, Event::Key::Num2));
            EXPECT_EQ(bar.buttons[1]->pressed(), c.reaches) << "key 2";
            EXPECT_EQ(bar.presses[1], c.reaches ? 1 : 0);
            // Letting go of a key that never got hold of the button has to be harmless too.
            bar.input.handle(TapBar::key(Event::Type::KeyUp, Event::Key::Num2));
            EXPECT_FALSE(bar.buttons[1]->pressed());
            // The other taps are not in the way of any case but the ones that cover everything.
            EXPECT_EQ(bar.input.heldCount(), 0);
        }
    }
}

// A key that could not reach its tap when it went down holds nothing when the panel closes later: it
// must be pressed again.
TEST_F(ThreeButtons, AKeyPressedUnderAPanelHoldsNothingOnceThePanelCloses) {
    // The canvas was the first root made, so front() is it. The panel is added after the buttons
    // and covers them.
    auto& shop = scene.createNode("shop", scene.roots().front());
    shop.addComponent<engine::ui::RectTransform>().setStretch();
    shop.addComponent<engine::ui::Image>();
    // Reach is decided at this moment, and closing the panel afterwards does not decide it again.
    input.handle(key(Event::Type::KeyDown, Event::Key::Num1));
    shop.setActive(false);
    EXPECT_FALSE(buttons[0]->pressed());
    input.handle(key(Event::Type::KeyUp, Event::Key::Num1));
    // The key held nothing, so its release must not reach the button either.
    EXPECT_EQ(releases[0], 0);
    input.handle(key(Event::Type::KeyDown, Event::Key::Num1));
    EXPECT_TRUE(buttons[0]->pressed());
}

// Fingers, the mouse and the wheel reach the UI's views through the same mapping: a finger's drag on
// a list scrolls it without clicking the item it started on; the wheel scrolls what the mouse is over.
TEST(InputViews, DragsAndTheWheelReachAScrollViewAndADragNeverClicks) {
    engine::Scene scene;
    InputMapper input{scene, {1080.f, 1920.f}};
    auto& canvas = scene.createNode("canvas");
    canvas.addComponent<engine::ui::Canvas>();
    auto& view = scene.createNode("list", &canvas);
    view.addComponent<engine::ui::RectTransform>().setFixed({0.5f, 0.5f}, {600.f, 600.f});
    view.addComponent<engine::ui::RectMask>();
    // Transparent, but still there for pointers, so the list can also be reached where no item
    // lies.
    view.addComponent<engine::ui::Image>().color = engine::Color::clear();
    auto& content = scene.createNode("content", &view);
    auto& rt = content.addComponent<engine::ui::RectTransform>();
    // Anchor and pivot are both at the top centre: the local y is 0 at the top of the list and
    // grows by the distance scrolled.
    rt.setFixed({0.5f, 1.f}, {600.f, 2000.f});
    rt.pivot = {0.5f, 1.f};
    auto& item = scene.createNode("item", &content);
    item.addComponent<engine::ui::RectTransform>().setFixed({0.5f, 1.f}, {600.f, 300.f});
    // The item is 300 high with its centre 150 below the top, so it fills the first 300 units of
    // the list.
    item.setLocalPosition({0.f, -150.f, 0.f});
    item.addComponent<engine::ui::Image>();
    int clicks = 0;
    item.addComponent<Button>().onClick.push_back([&] { ++clicks; });
    auto& scroll = view.addComponent<engine::ui::ScrollView>();
    scroll.content = content;
    scene.step(1.f / 60.f);

    // The item fills 660..960 on screen.
    input.handle(TapBar::finger(Event::Type::FingerDown, 4, {540.f, 800.f}));
    for (int i = 1; i <= 5; ++i) {
        // Five moves of 40 pixels upwards, with a frame after each, take the finger from 800 to
        // 600.
        input.handle(TapBar::finger(Event::Type::FingerMove, 4, {540.f, 800.f - 40.f * float(i)}));
        scene.step(1.f / 60.f);
    }
    input.handle(TapBar::finger(Event::Type::FingerUp, 4, {540.f, 600.f}));
    EXPECT_EQ(clicks, 0) << "the drag clicked the item it started on";
    // One pixel is one canvas unit here, so the content has followed the finger by the full 200.
    EXPECT_NEAR(content.localPosition().y, 200.f, 1e-3f);
    // The drag can leave the list gliding on; both lines are needed so that the wheel check starts
    // from exactly 200.
    scroll.inertia = false;
    scroll.stopMovement();

    Event wheel;
    wheel.type = Event::Type::MouseWheel;
    wheel.x = 540.f;
    // The item has moved up to 460 to 760, so 900 is over an empty part of the list, and the wheel
    // still scrolls it.
    wheel.y = 900.f;
    wheel.wheel = 1.f; // away from the player: back up the list
    input.handle(wheel);
    EXPECT_NEAR(content.localPosition().y, 200.f - scroll.wheelStep, 1e-3f);

    // A plain mouse click on the item still clicks.
    Event mouse;
    mouse.type = Event::Type::MouseDown;
    mouse.button = 1;
    mouse.x = 540.f;
    // The wheel moved the item down again by one wheelStep, to 460 to 760 plus that step. The
    // point 700 stays on it for steps up to 240; a larger wheelStep needs another position here.
    mouse.y = 700.f;
    input.handle(mouse);
    mouse.type = Event::Type::MouseUp;
    input.handle(mouse);
    // The only click of the whole test: the drag and the wheel added none.
    EXPECT_EQ(clicks, 1);
}
