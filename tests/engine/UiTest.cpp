#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "support/SceneFixture.h"

using engine::Node;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Canvas;
using engine::ui::CanvasGroup;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::UiLayout;
using testsupport::SceneFixture;

namespace {

struct Counts {
    int press = 0, release = 0, click = 0;
};

void listen(Button& b, Counts& c) {
    b.onPress.push_back([&c] { ++c.press; });
    b.onRelease.push_back([&c] { ++c.release; });
    b.onClick.push_back([&c] { ++c.click; });
}

class Ui : public SceneFixture {
protected:
    Node& canvasNode() {
        Node& c = scene.createNode("canvas");
        c.addComponent<Canvas>();
        return c;
    }
    // A button with its image, anchored at `anchor` with `size` reference units.
    Button& button(Node& parent, const std::string& name, Vec2 anchor, Vec2 size) {
        Node& n = scene.createNode(name, &parent);
        n.addComponent<RectTransform>().setFixed(anchor, size);
        Image& img = n.addComponent<Image>();
        Button& b = n.addComponent<Button>();
        b.targetGraphic = &img;
        return b;
    }
};

} // namespace

TEST_F(Ui, TwoPointersHoldTwoButtonsAtOnce) {
    Node& c = canvasNode();
    Button& left = button(c, "left", {0.25f, 0.1f}, {300.f, 300.f});
    Button& right = button(c, "right", {0.75f, 0.1f}, {300.f, 300.f});
    Counts l, r;
    listen(left, l);
    listen(right, r);

    left.pointerDown(1);
    right.pointerDown(2);
    EXPECT_TRUE(left.pressed());
    EXPECT_TRUE(right.pressed());
    EXPECT_TRUE(left.heldBy(1));
    EXPECT_FALSE(left.heldBy(2));
    EXPECT_EQ(left.currentTint(), left.pressedColor);
    // Pointer 2 going up does nothing to the left button.
    left.pointerUp(2, true);
    EXPECT_TRUE(left.pressed());
    right.pointerUp(2, true);
    EXPECT_FALSE(right.pressed());
    EXPECT_EQ(r.press, 1);
    EXPECT_EQ(r.release, 1);
    EXPECT_EQ(r.click, 1);
    EXPECT_EQ(l.release, 0);

    // A second finger on a held button adds no press; the release comes with the last finger up.
    left.pointerDown(3);
    left.pointerDown(3);
    EXPECT_EQ(l.press, 1);
    left.pointerUp(1, false); // slid off: no click
    EXPECT_EQ(l.release, 0);
    EXPECT_EQ(l.click, 0);
    left.pointerUp(3, true);
    EXPECT_EQ(l.release, 1);
    EXPECT_EQ(l.click, 1);
    EXPECT_EQ(left.currentTint(), left.normalColor);

    // Not interactable: ignores new pointers, shows the disabled tint; releaseAll lets go without a click.
    left.pointerDown(4);
    left.interactable = false;
    EXPECT_EQ(left.currentTint(), left.disabledColor);
    left.pointerDown(5);
    EXPECT_FALSE(left.heldBy(5));
    left.releaseAll();
    EXPECT_FALSE(left.pressed());
    EXPECT_EQ(l.release, 2);
    EXPECT_EQ(l.click, 1);
}

TEST_F(Ui, FillAmountIsClamped) {
    Node& n = scene.createNode("img");
    Image& img = n.addComponent<Image>();
    struct Case {
        float in, out;
    };
    for (const Case& c : {Case{0.3f, 0.3f}, Case{-1.f, 0.f}, Case{7.f, 1.f}, Case{1.f, 1.f}, Case{0.f, 0.f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.f},
                          Case{std::numeric_limits<float>::infinity(), 1.f}}) {
        img.setFillAmount(c.in);
        EXPECT_EQ(img.fillAmount(), c.out) << c.in;
    }
}

TEST_F(Ui, CanvasScalesToTheWindowByWidthOrHeight) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1080.f, 1920.f}, 0.5f, 1.f},         {{540.f, 960.f}, 0.f, 0.5f},
        {{540.f, 960.f}, 1.f, 0.5f},           {{1080.f, 960.f}, 0.f, 1.f},
        {{1080.f, 960.f}, 1.f, 0.5f},          {{1080.f, 960.f}, 0.5f, 0.70710678f}, // geometric blend
        {{2160.f, 1920.f}, 0.5f, 1.41421356f}, {{720.f, 1280.f}, 0.3f, 2.f / 3.f},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(UiLayout::scaleFactor(canvas, c.screen), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y;
    }
}

TEST_F(Ui, HitTestingFindsTheTopmostButtonAtSeveralWindowSizes) {
    Node& c = canvasNode();
    c.getComponent<Canvas>()->matchWidthOrHeight = 0.f; // match width
    Button& low = button(c, "low", {0.5f, 0.5f}, {400.f, 400.f});
    Button& top = button(c, "top", {0.5f, 0.5f}, {200.f, 200.f}); // drawn later, on top of the middle
    Node& label = scene.createNode("label", &top.node());         // a picture inside the top button
    label.addComponent<RectTransform>().setFixed({1.f, 1.f}, {50.f, 50.f});
    label.addComponent<Image>();

    for (Vec2 screen :
         {Vec2{1080.f, 1920.f}, Vec2{540.f, 960.f}, Vec2{720.f, 1600.f}, Vec2{1440.f, 2560.f}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        const float s = screen.x / 1080.f;
        const auto elements = UiLayout::layout(scene, screen);
        const Vec2 mid = screen * 0.5f;
        EXPECT_EQ(UiLayout::hitButton(elements, mid), &top);
        EXPECT_EQ(UiLayout::hitButton(elements, mid + Vec2(150.f * s, 0.f)), &low);
        EXPECT_EQ(UiLayout::hitButton(elements, mid + Vec2(250.f * s, 0.f)), nullptr);
        // The child picture at the top button's upper-right corner (y down on screen) sends to its button.
        EXPECT_EQ(UiLayout::hitButton(elements, mid + Vec2(120.f * s, -120.f * s)), &top);
    }

    const Vec2 screen{1080.f, 1920.f};
    const Vec2 mid = screen * 0.5f;
    // A picture that does not take pointers lets them through to what is under it.
    top.node().getComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(UiLayout::hitButton(UiLayout::layout(scene, screen), mid), &low);
    top.node().getComponent<Image>()->raycastTarget = true;
    // A non-interactable button on top swallows the pointer: nobody gets it.
    top.interactable = false;
    EXPECT_EQ(UiLayout::hitButton(UiLayout::layout(scene, screen), mid), nullptr);
    top.interactable = true;
    // A canvas group that is not interactable locks what is below it.
    CanvasGroup& group = top.node().addComponent<CanvasGroup>();
    group.interactable = false;
    EXPECT_EQ(UiLayout::hitButton(UiLayout::layout(scene, screen), mid), nullptr);
    group.interactable = true;
    group.blocksRaycasts = false;
    EXPECT_EQ(UiLayout::hitButton(UiLayout::layout(scene, screen), mid), &low);
    group.blocksRaycasts = true;
    // Hidden nodes are not hit; scaled and turned ones are hit where they are drawn.
    top.node().setActive(false);
    EXPECT_EQ(UiLayout::hitButton(UiLayout::layout(scene, screen), mid), &low);
    top.node().setActive(true);
    top.node().setLocalScale({2.f, 2.f, 1.f});
    EXPECT_EQ(UiLayout::hitButton(UiLayout::layout(scene, screen), mid + Vec2(150.f, 0.f)), &top);
    top.node().setLocalScale({1.f, 1.f, 1.f});
    top.node().setLocalEulerAngles({0.f, 0.f, 45.f});
    // Corner of the unturned square (95, 95) from the middle lies outside the turned one.
    EXPECT_EQ(UiLayout::hitButton(UiLayout::layout(scene, screen), mid + Vec2(95.f, 95.f)), &low);
    EXPECT_EQ(UiLayout::hitButton(UiLayout::layout(scene, screen), mid + Vec2(0.f, 130.f)), &top);
}

TEST_F(Ui, LayoutPlacesAnchorsPivotsAndOffsets) {
    Node& c = canvasNode();
    Node& panel = scene.createNode("panel", &c);
    panel.addComponent<RectTransform>().setStretch(40.f);
    Node& corner = scene.createNode("corner", &panel);
    RectTransform& rt = corner.addComponent<RectTransform>();
    rt.setFixed({1.f, 0.f}, {100.f, 50.f});
    rt.pivot = {1.f, 0.f};
    corner.setLocalPosition({-10.f, 20.f, 0.f});
    const auto elements = UiLayout::layout(scene, {540.f, 960.f}); // half size: scale 0.5
    const auto it =
        std::find_if(elements.begin(), elements.end(), [&](const auto& e) { return e.node == &corner; });
    ASSERT_NE(it, elements.end());
    // Panel: 40..1040 x 40..1880. Corner's pivot (its lower right) sits 10 left, 20 up from the panel's
    // lower right.
    EXPECT_NEAR(it->rectMax.x, 1030.f, 1e-3f);
    EXPECT_NEAR(it->rectMin.y, 60.f, 1e-3f);
    EXPECT_NEAR(it->rectMin.x, 930.f, 1e-3f);
    const auto corners = it->screenCorners();
    EXPECT_NEAR(corners[1].x, 515.f, 1e-3f);        // lower right, in pixels
    EXPECT_NEAR(corners[1].y, 960.f - 30.f, 1e-3f); // y down
}

TEST_F(Ui, HigherCanvasesTakePointersFirstAndHiddenCanvasesNone) {
    Node& back = canvasNode();
    Node& front = canvasNode();
    front.getComponent<Canvas>()->sortOrder = 5;
    Button& under = button(front, "under", {0.5f, 0.5f}, {300.f, 300.f});
    back.getComponent<Canvas>()->sortOrder = 10; // made first, drawn last
    Button& over = button(back, "over", {0.5f, 0.5f}, {300.f, 300.f});
    const Vec2 screen{1080.f, 1920.f};
    EXPECT_EQ(UiLayout::hitButton(UiLayout::layout(scene, screen), screen * 0.5f), &over);
    back.setActive(false);
    EXPECT_EQ(UiLayout::hitButton(UiLayout::layout(scene, screen), screen * 0.5f), &under);
    back.setActive(true);
    back.getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(UiLayout::hitButton(UiLayout::layout(scene, screen), screen * 0.5f), &under);
    // A whole canvas faded and locked by a group on its root.
    CanvasGroup& g = front.addComponent<CanvasGroup>();
    g.alpha = 0.5f;
    g.interactable = false;
    const auto elements = UiLayout::layout(scene, screen);
    EXPECT_EQ(UiLayout::hitButton(elements, screen * 0.5f), nullptr);
    for (const auto& e : elements)
        EXPECT_FLOAT_EQ(e.alpha, 0.5f);
}
