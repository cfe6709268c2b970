#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/ui/GridLayout.h"
#include "engine/ui/ScrollView.h"
#include "support/UiFixture.h"

using engine::Node;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::ScrollView;

namespace {

/// A 600 x 800 view in the middle of the screen over a column of ten 600 x 200 item buttons (2000
/// units, so the content can move 1200 units), laid out by a grid.
class Gallery : public testsupport::UiFixture {
protected:
    Node* view = nullptr;
    Node* content = nullptr;
    ScrollView* scroll = nullptr;
    std::array<Button*, 10> items{};
    std::array<int, 10> clicks{};

    Gallery() {
        view = &viewport({0.5f, 0.5f}, {600.f, 800.f});
        content = &rect(*view, "content", {0.5f, 1.f}, {600.f, 0.f});
        content->getComponent<engine::ui::RectTransform>()->pivot = {0.5f, 1.f};
        auto& grid = content->addComponent<engine::ui::GridLayout>();
        grid.cellSize = {600.f, 200.f};
        grid.columns = 1;
        grid.fitHeight = true;
        for (int i = 0; i < 10; ++i)
            items[size_t(i)] =
                &button(*content, "item" + std::to_string(i), {0.5f, 0.5f}, {10.f, 10.f}, &clicks[size_t(i)]);
        grid.apply();
        scroll = &view->addComponent<ScrollView>();
        scroll->content = *content;
        frames(1);
    }

    float offset() const { return content->localPosition().y; }
    /// The view's top edge on screen is at y 560, its bottom at 1360.
    static Vec2 inView(float y) { return {540.f, y}; }
};

} // namespace

TEST_F(Gallery, ATapClicksItsItemAndADragScrollsWithoutClicking) {
    // Item 0 fills 560..760 on screen, item 1 760..960.
    events.pointerDown(1, inView(660.f));
    events.pointerUp(1, inView(660.f));
    EXPECT_EQ(clicks[0], 1);

    // A wobble below the threshold is still a tap.
    drag(inView(860.f), inView(866.f), 2);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(offset(), 0.f);

    // A drag up: the content follows the finger, the item it started on is let go and never clicks.
    int released = 0;
    items[1]->onRelease.push_back([&] { ++released; });
    drag(inView(860.f), inView(560.f), 10, false);
    EXPECT_TRUE(events.isDragging(1));
    EXPECT_FALSE(items[1]->pressed());
    EXPECT_EQ(released, 1);
    EXPECT_NEAR(offset(), 300.f, 1e-3f);
    events.pointerUp(1, inView(560.f));
    EXPECT_EQ(clicks[1], 1) << "the drag clicked the item it started on";
    EXPECT_EQ(released, 1);
    for (int c : clicks)
        EXPECT_LE(c, 1);
}

TEST_F(Gallery, AFlingFliesOnSlowsDownAndStopsAtTheEnd) {
    scroll->inertia = true;
    // 400 units in 4 frames: 6000 units per second.
    drag(inView(1300.f), inView(900.f), 4);
    const float atRelease = offset();
    frames(1);
    EXPECT_GT(offset(), atRelease) << "a fling flies on after the release";
    EXPECT_GT(scroll->velocity().y, 0.f);
    float last = offset();
    float lastSpeed = scroll->velocity().y;
    for (int i = 0; i < 600 && scroll->velocity().y != 0.f; ++i) {
        frames(1);
        EXPECT_GE(offset(), last);
        EXPECT_LE(scroll->velocity().y, lastSpeed);
        last = offset();
        lastSpeed = scroll->velocity().y;
    }
    EXPECT_EQ(scroll->velocity().y, 0.f);
    EXPECT_LE(offset(), 1200.f) << "the fling ran past the end of the content";
    EXPECT_EQ(offset(), 1200.f) << "at this speed the fling reaches the bottom";
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.f);

    // A press stops a fling where it is.
    scroll->setVerticalNormalizedPosition(1.f);
    drag(inView(1300.f), inView(1100.f), 4);
    frames(2);
    const float flying = offset();
    events.pointerDown(2, inView(800.f));
    frames(5);
    EXPECT_EQ(offset(), flying);
    events.pointerUp(2, inView(800.f));
}

TEST_F(Gallery, PulledPastAnEndItFollowsLessAndSpringsBackExactly) {
    drag(inView(700.f), inView(1100.f), 8, false); // down by 400 at the top
    EXPECT_LT(offset(), 0.f);
    EXPECT_GT(offset(), -400.f) << "past the end the content moves less than the finger";
    events.pointerUp(1, inView(1100.f));
    frames(60);
    EXPECT_EQ(offset(), 0.f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);
}

TEST_F(Gallery, TheWheelScrollsByStepsWithinTheEndsAndOnlyOverTheView) {
    events.wheel(inView(900.f), -1.f); // towards the player: further down the list
    EXPECT_EQ(offset(), scroll->wheelStep);
    events.wheel(inView(900.f), 3.f);
    EXPECT_EQ(offset(), 0.f);
    events.wheel(inView(900.f), -100.f);
    EXPECT_EQ(offset(), 1200.f);
    events.wheel({100.f, 100.f}, 5.f); // outside the view
    EXPECT_EQ(offset(), 1200.f);
}

TEST_F(Gallery, ItemsScrolledOutOfTheViewCannotBePressed) {
    // Item 4 lies at 1360..1560, just under the view's bottom edge: hidden by the mask.
    events.pointerDown(1, {540.f, 1450.f});
    EXPECT_FALSE(items[4]->pressed());
    events.pointerUp(1, {540.f, 1450.f});
    scroll->setVerticalNormalizedPosition(0.f); // to the bottom: item 9 is the last in view
    events.pointerDown(1, inView(1300.f));
    EXPECT_TRUE(items[9]->pressed());
    events.pointerUp(1, inView(1300.f));
    EXPECT_EQ(clicks[9], 1);
}

TEST_F(Gallery, ShortContentStaysAtTheTop) {
    for (int i = 2; i < 10; ++i)
        items[size_t(i)]->node().setActive(false);
    frames(1);
    drag(inView(1000.f), inView(700.f), 6);
    frames(60);
    EXPECT_EQ(offset(), 0.f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);
}

TEST_F(Gallery, PointerPlacesThatAreNotNumbersChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    events.pointerDown(1, {nan, 700.f});
    EXPECT_FALSE(events.isDown(1));
    drag(inView(900.f), inView(700.f), 4, false);
    events.pointerMove(1, {540.f, nan});
    events.wheel(inView(900.f), nan);
    events.pointerUp(1, {nan, nan});
    EXPECT_FALSE(events.isDown(1));
    frames(120);
    EXPECT_TRUE(std::isfinite(offset()));
    EXPECT_GE(offset(), 200.f) << "the drag's own way is lost";
    EXPECT_LE(offset(), 1200.f);
    for (int c : clicks)
        EXPECT_EQ(c, 0);
}
