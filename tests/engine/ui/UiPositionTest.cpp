#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/UiPosition.h"
#include "support/UiFixture.h"

using engine::Node;
using engine::Vec2;
using engine::Vec3;
using engine::ui::UiPosition;

namespace {

class Positions : public testsupport::UiFixture {};

void expectNear(Vec2 a, Vec2 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

} // namespace

// A gem made under the mystery box panel flies to the gem counter in the top bar: the local position
// that puts it on the counter puts it there on screen, whatever lies between them.
TEST_F(Positions, ANodeIsPlacedOverATargetInAnotherPanelAtAnyScreenSize) {
    Node& topBar = rect(*canvas, "topBar", {0.5f, 1.f}, {1080.f, 200.f});
    topBar.getComponent<engine::ui::RectTransform>()->pivot = {0.5f, 1.f};
    Node& counter = rect(topBar, "gemLabel", {1.f, 0.5f}, {180.f, 80.f});
    counter.setLocalPosition({-120.f, 0.f, 0.f});
    Node& panel = rect(*canvas, "mysteryBoxPanel", {0.5f, 0.4f}, {900.f, 900.f});
    panel.setLocalScale({0.8f, 0.8f, 1.f});
    panel.setLocalEulerAngles({0.f, 0.f, 10.f});
    Node& gem = rect(panel, "gem", {0.2f, 0.3f}, {60.f, 60.f});
    gem.getComponent<engine::ui::RectTransform>()->pivot = {0.f, 1.f};
    gem.setLocalPosition({0.f, 250.f, 7.f});

    for (Vec2 screen : {Vec2{1080.f, 1920.f}, Vec2{540.f, 1170.f}, Vec2{1440.f, 2560.f}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        scene.screen().setSize(screen);
        const auto to = UiPosition::localPositionOver(gem, counter);
        ASSERT_TRUE(to);
        EXPECT_EQ(to->z, 7.f);
        gem.setLocalPosition(*to);
        expectNear(*UiPosition::screenPoint(gem), *UiPosition::screenPoint(counter));
        // In the counter's own frame the gem sits on its pivot (its middle).
        const auto e = engine::ui::UiLayout::element(counter, screen);
        expectNear(*UiPosition::pointIn(gem, counter), 0.5f * (e->rectMin + e->rectMax));
        gem.setLocalPosition({0.f, 250.f, 7.f});
    }
    // The counter's pivot at its middle: screen point and centre agree.
    expectNear(*UiPosition::screenPoint(counter), *UiPosition::screenCentre(counter));
    expectNear(*UiPosition::screenToLocal(*canvas, {0.f, scene.screen().height()}), {0.f, 0.f});

    counter.setActive(false);
    EXPECT_FALSE(UiPosition::localPositionOver(gem, counter)) << "a hidden target has no place";
    EXPECT_FALSE(UiPosition::screenPoint(counter));
}

TEST_F(Positions, AGridPlacesItsCellsRowByRowAndGrowsWithThem) {
    Node& list = rect(*canvas, "list", {0.5f, 1.f}, {1000.f, 0.f});
    list.getComponent<engine::ui::RectTransform>()->pivot = {0.5f, 1.f};
    auto& grid = list.addComponent<engine::ui::GridLayout>();
    grid.cellSize = {300.f, 200.f};
    grid.spacing = {20.f, 30.f};
    grid.paddingLeft = 10.f;
    grid.paddingTop = 40.f;
    grid.paddingBottom = 5.f;
    grid.fitHeight = true;
    std::vector<Node*> cells;
    for (int i = 0; i < 7; ++i)
        cells.push_back(&rect(list, "cell" + std::to_string(i), {0.5f, 0.5f}, {1.f, 1.f}));
    cells[2]->setActive(false); // hidden cells take no place
    grid.apply();
    EXPECT_EQ(grid.columnCount(), 3); // (1000 - 10 + 20) / 320
    EXPECT_FLOAT_EQ(grid.preferredHeight(), 40.f + 2 * 200.f + 30.f + 5.f);
    EXPECT_FLOAT_EQ(list.getComponent<engine::ui::RectTransform>()->sizeDelta.y, grid.preferredHeight());
    // The list's left edge is at x 40 on screen and its top at y 0.
    struct Case {
        int cell;
        Vec2 centre;
    };
    for (const Case& c : {Case{0, {40.f + 10.f + 150.f, 40.f + 100.f}},
                          Case{1, {40.f + 330.f + 150.f, 140.f}}, Case{3, {40.f + 650.f + 150.f, 140.f}},
                          Case{4, {40.f + 10.f + 150.f, 370.f}}, Case{6, {40.f + 650.f + 150.f, 370.f}}}) {
        SCOPED_TRACE(c.cell);
        expectNear(*UiPosition::screenCentre(*cells[size_t(c.cell)]), c.centre);
    }
    grid.columns = 2;
    grid.apply();
    expectNear(*UiPosition::screenCentre(*cells[6]), {40.f + 330.f + 150.f, 40.f + 2 * 230.f + 100.f});
}
