#include <cmath>

#include <gtest/gtest.h>

#include "engine/ui/PagedView.h"
#include "support/UiFixture.h"

using engine::Node;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::PagedView;

namespace {

/// A shop of four 1000-unit pages across the middle of the screen, an item button in the middle of
/// each page, page dots under the view, and a record of the page-changed calls.
class Shop : public testsupport::UiFixture {
protected:
    Node* view = nullptr;
    Node* content = nullptr;
    Node* dots = nullptr;
    PagedView* pages = nullptr;
    std::array<Button*, 4> items{};
    std::array<int, 4> clicks{};
    std::vector<int> changes;

    Shop() { build(); }

    void build() {
        view = &viewport({0.5f, 0.5f}, {1000.f, 1000.f});
        content = &rect(*view, "content", {0.5f, 0.5f}, {0.f, 0.f});
        for (int i = 0; i < 4; ++i) {
            Node& page = rect(*content, "page" + std::to_string(i), {0.5f, 0.5f}, {0.f, 0.f});
            items[size_t(i)] = &button(page, "item", {0.5f, 0.5f}, {300.f, 300.f}, &clicks[size_t(i)]);
        }
        dots = &rect(*canvas, "dots", {0.5f, 0.2f}, {400.f, 40.f});
        pages = &view->addComponent<PagedView>();
        pages->content = *content;
        pages->dots = *dots;
        pages->onPageChanged.push_back([this](int p) { changes.push_back(p); });
        pages->init();
    }

    /// The screen x of the left edge of page `p` now (the view's left edge is at 40).
    float pageLeft(int p) { return centreOf(content->child(p)).x - 500.f; }
    /// Whether the view rests exactly on a page.
    void expectOnPage(int p) {
        EXPECT_FALSE(pages->snapping());
        EXPECT_EQ(pages->currentPage(), p);
        EXPECT_EQ(pages->position(), float(p));
        EXPECT_NEAR(pageLeft(p), 40.f, 1e-3f) << "the view rests between pages";
    }
};

} // namespace

TEST_F(Shop, InitLaysThePagesOutWithADotEachAndSetPageShowsAPageAtOnce) {
    expectOnPage(0);
    ASSERT_EQ(dots->childCount(), 4);
    EXPECT_EQ(dots->child(0).getComponent<engine::ui::Image>()->color, pages->dotOnColor);
    EXPECT_EQ(dots->child(3).getComponent<engine::ui::Image>()->color, pages->dotOffColor);
    EXPECT_LT(centreOf(dots->child(0)).x, centreOf(dots->child(1)).x);

    pages->SetPage(2);
    expectOnPage(2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(dots->child(2).getComponent<engine::ui::Image>()->color, pages->dotOnColor);
    pages->SetPage(2); // no change, no call
    pages->SetPage(99);
    pages->SetPage(-3);
    EXPECT_EQ(changes, (std::vector<int>{2, 3, 0}));
    expectOnPage(0);
}

// Every release ends on a whole page, at any frame rate: a swipe past a fifth of a page or a flick
// turns the page, a shorter slow drag returns, and the ends hold.
TEST_F(Shop, ASwipeEndsOnAWholePageAtAnyFrameRate) {
    struct Case {
        const char* name;
        int startPage;
        float dx;  // finger way on screen, pixels (to the left shows the next page)
        int steps; // one frame each
        int expected;
    };
    const Case cases[] = {
        {"short slow drag returns", 1, -150.f, 30, 1},
        {"just under a fifth returns", 1, -195.f, 30, 1},
        {"just past a fifth turns", 1, -210.f, 30, 2},
        {"past a fifth backwards turns back", 1, 260.f, 30, 0},
        {"half a page turns", 2, -500.f, 40, 3},
        {"a short flick turns", 1, -120.f, 3, 2},
        {"a flick backwards turns back", 2, 100.f, 2, 1},
        {"one and a half pages turns two", 0, -1500.f, 60, 2},
        {"nothing before the first page", 0, 400.f, 20, 0},
        {"nothing after the last page", 3, -450.f, 20, 3},
    };
    for (float rate : {30.f, 60.f, 144.f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << rate << " fps");
            dt = 1.f / rate;
            pages->SetPage(c.startPage);
            changes.clear();
            const Vec2 from{540.f, 960.f};
            // The same finger speed at every frame rate: the steps stand for a 60 fps drag.
            const int steps = std::max(1, int(std::lround(float(c.steps) * rate / 60.f)));
            drag(from, from + Vec2(c.dx, 0.f), steps);
            EXPECT_EQ(pages->currentPage(), c.expected) << "decided when let go";
            frames(int(rate)); // a second: far longer than the snap
            expectOnPage(c.expected);
            EXPECT_EQ(changes.size(), c.expected != c.startPage ? 1u : 0u);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(clicks[size_t(k)], 0) << "a swipe clicked the item it started on";
        }
    }
}

TEST_F(Shop, AGrabMidSnapAndAResizeStillLandOnAPage) {
    pages->SetPage(1);
    drag({540.f, 960.f}, {240.f, 960.f}, 10); // to page 2
    frames(3);
    ASSERT_TRUE(pages->snapping());
    // Caught half way and let go again without moving: it settles on the page it was going to.
    events.pointerDown(1, {540.f, 960.f});
    frames(2);
    events.pointerMove(1, {545.f + 20.f, 960.f});
    frames(2);
    events.pointerUp(1, {565.f, 960.f});
    frames(30);
    expectOnPage(2);

    // A wider screen makes wider pages; the view still shows exactly page 2.
    scene.screen().setSize({1440.f, 1920.f});
    frames(1);
    const auto e = engine::ui::UiLayout::element(*view, scene.screen().size());
    ASSERT_TRUE(e);
    const auto page = engine::ui::UiLayout::element(content->child(2), scene.screen().size());
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->screenCorners()[0].x, e->screenCorners()[0].x, 1e-3f);
}

TEST_F(Shop, ATapOnAPageClicksItsItemAndGoToPageEases) {
    pages->SetPage(3);
    const Vec2 item = centreOf(items[3]->node());
    events.pointerDown(1, item);
    events.pointerUp(1, item);
    EXPECT_EQ(clicks[3], 1);
    pages->goToPage(1);
    EXPECT_EQ(pages->currentPage(), 1);
    frames(1);
    EXPECT_GT(pages->position(), 1.f);
    EXPECT_LT(pages->position(), 3.f);
    frames(30);
    expectOnPage(1);
}
