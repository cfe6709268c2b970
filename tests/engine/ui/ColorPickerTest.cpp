/*
 * Drives a colour picker with pointer events at computed screen points and compares its hue,
 * saturation and value with the fractions those points stand for. The fixture builds the picker
 * under a canvas node and appends each reported colour to a list, while two helpers turn fractions
 * of the square or the bar into screen positions. The HSV conversions are checked on their own,
 * without the fixture, because the picker tests use them for expected colours. One test moves the
 * picker into a scroll view to see which of the two takes a drag.
 */
#include <gtest/gtest.h>

#include "engine/ui/ColorPicker.h"
#include "engine/ui/ScrollView.h"
#include "support/UiFixture.h"

using engine::Color;
using engine::Vec2;
using engine::ui::ColorPicker;

namespace {

// Alpha is compared too; the tolerance leaves room for float rounding in the conversions.
void expectColor(const Color& a, const Color& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.r, b.r, tolerance);
    EXPECT_NEAR(a.g, b.g, tolerance);
    EXPECT_NEAR(a.b, b.b, tolerance);
    EXPECT_NEAR(a.a, b.a, tolerance);
}

/// The standard picker (a 400-unit square and its hue bar) in the middle of the screen, with a record
/// of the colours it reported.
class Picker : public testsupport::UiFixture {
protected:
    engine::Node* host = nullptr;
    ColorPicker* picker = nullptr;
    std::vector<Color> reported;

    Picker() {
        host = &rect(*canvas, "dev", {0.5f, 0.5f}, {560.f, 400.f});
        picker = &ColorPicker::build(*host, 400.f);
        picker->onColorChanged.push_back([this](Color c) { reported.push_back(c); });
        frames(1);
    }
    /// A point of the square: saturation across, value up (y down on screen).
    Vec2 square(float s, float v) {
        // The corners are looked up at each call, so the points stay right after the picker has
        // been moved to another parent. Fractions outside 0..1 give points outside the square.
        const auto e = engine::ui::UiLayout::element(*picker->svArea, scene.screen().size());
        const auto c = e->screenCorners(); // lower-left, lower-right, upper-right, upper-left
        return c[0] + (c[1] - c[0]) * s + (c[3] - c[0]) * v;
    }
    Vec2 bar(float h) {
        const auto e = engine::ui::UiLayout::element(*picker->hueBar, scene.screen().size());
        const auto c = e->screenCorners();
        return 0.5f * (c[0] + c[1]) + (c[3] - c[0]) * h;
    }
};

} // namespace

TEST(ColorHsv, HueSaturationAndValueGoBothWays) {
    struct Case {
        float h, s, v;
        Color rgb;
    };
    // For example, h 0.9, s 0.25, v 1: the lowest channel is 1 x (1 - 0.25) = 0.75, and 0.9 x 6 =
    // 5.4 lies 0.4 of the way from magenta to red, so blue is 1 - 0.25 x 0.4 = 0.9.
    const Case cases[] = {
        {0.f, 1.f, 1.f, {1.f, 0.f, 0.f}},       {1.f / 3.f, 1.f, 1.f, {0.f, 1.f, 0.f}},
        {2.f / 3.f, 1.f, 1.f, {0.f, 0.f, 1.f}}, {1.f / 6.f, 1.f, 1.f, {1.f, 1.f, 0.f}},
        {0.5f, 0.5f, 0.8f, {0.4f, 0.8f, 0.8f}}, {0.f, 0.f, 0.5f, {0.5f, 0.5f, 0.5f}},
        {0.f, 0.f, 0.f, {0.f, 0.f, 0.f}},       {0.9f, 0.25f, 1.f, {1.f, 0.75f, 0.9f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << " " << c.s << " " << c.v);
        expectColor(Color::fromHsv(c.h, c.s, c.v), c.rgb);
        // Grey and black have equal channels and so no hue of their own; the way back must give 0
        // for them.
        const glm::vec3 hsv = c.rgb.toHsv();
        EXPECT_NEAR(hsv.x, c.h, 1e-4f);
        EXPECT_NEAR(hsv.y, c.s, 1e-4f);
        EXPECT_NEAR(hsv.z, c.v, 1e-4f);
    }
    expectColor(Color::fromHsv(1.25f, 1.f, 1.f), Color::fromHsv(0.25f, 1.f, 1.f)); // hues wrap
    expectColor(Color::fromHsv(0.f, 2.f, -1.f), Color::black());                   // the rest clamps
}

TEST_F(Picker, PressingAndDraggingPicksOnThePartWhereThePressBegan) {
    events.pointerDown(1, square(0.75f, 0.5f));
    ASSERT_FALSE(reported.empty()) << "a press picks at once, without waiting for a drag";
    EXPECT_NEAR(picker->saturation(), 0.75f, 1e-3f);
    EXPECT_NEAR(picker->value(), 0.5f, 1e-3f);
    expectColor(reported.back(), picker->color());

    // Out of the square over the hue bar: still the square, pinned to its right edge.
    events.pointerMove(1, bar(0.9f));
    EXPECT_NEAR(picker->saturation(), 1.f, 1e-6f);
    EXPECT_NEAR(picker->value(), 0.9f, 2e-3f);
    EXPECT_NEAR(picker->hue(), 0.f, 1e-6f) << "a square drag changed the hue";
    events.pointerMove(1, square(-1.f, -1.f));
    EXPECT_EQ(picker->saturation(), 0.f);
    EXPECT_EQ(picker->value(), 0.f);
    events.pointerUp(1, square(-1.f, -1.f));

    // The value is still 0 from the drag before, so the colour stays black while the hue moves.
    // The hue therefore has to be kept apart from the colour.
    events.pointerDown(2, bar(1.f / 3.f));
    events.pointerMove(2, bar(2.f / 3.f));
    events.pointerUp(2, bar(2.f / 3.f));
    EXPECT_NEAR(picker->hue(), 2.f / 3.f, 2e-3f);
    EXPECT_EQ(picker->value(), 0.f) << "a hue drag changed the value";
    // The square shows the pure hue under its fades.
    expectColor(picker->svArea->getComponent<engine::ui::Image>()->color,
                Color::fromHsv(picker->hue(), 1.f, 1.f));
}

TEST_F(Picker, SettingTheColourReportsItAndKeepsTheHueOfGreys) {
    reported.clear();
    picker->setColor({0.2f, 0.4f, 0.8f, 0.5f});
    ASSERT_EQ(reported.size(), 1u);
    expectColor(reported.back(), {0.2f, 0.4f, 0.8f, 0.5f});
    // About 0.611: blue is highest and the spread is 0.6, so (4 + (0.2 - 0.4) / 0.6) / 6.
    const float hue = picker->hue();
    picker->setColor(Color::black());
    picker->setColor({0.6f, 0.6f, 0.6f, 1.f});
    EXPECT_EQ(picker->hue(), hue) << "a grey has no hue: the bar stays where it was";
    EXPECT_EQ(reported.size(), 3u);
    expectColor(picker->color(), {0.6f, 0.6f, 0.6f, 1.f});
}

TEST_F(Picker, APickerInsideAScrollViewTakesTheDragItself) {
    auto& view = viewport({0.5f, 0.5f}, {800.f, 600.f});
    auto& content = rect(view, "content", {0.5f, 1.f}, {800.f, 1600.f});
    content.getComponent<engine::ui::RectTransform>()->pivot = {0.5f, 1.f};
    host->setParent(&content, false);
    host->setLocalPosition({0.f, -300.f, 0.f});
    auto& scroll = view.addComponent<engine::ui::ScrollView>();
    scroll.content = content;
    frames(1);
    const Vec2 from = square(0.5f, 0.2f);
    // 150 pixels up a 400-unit square, at one pixel per unit, adds 0.375 to the value: 0.2 becomes
    // 0.575, past the 0.5 checked below.
    drag(from, from + Vec2(0.f, -150.f), 5);
    EXPECT_EQ(content.localPosition().y, 0.f) << "the list scrolled under the picker's drag";
    EXPECT_GT(picker->value(), 0.5f);
}
