// The painter of the screens' pictures and the small behaviours their keys and hints are made of.

#include <gtest/gtest.h>

#include <cmath>

#include "content/kit/ButtonSink.h"
#include "content/kit/IconPainter.h"
#include "content/kit/Pulse.h"
#include "content/kit/Raster.h"
#include "content/kit/UiKit.h"
#include "content/panels/ShareSheetPresenter.h"
#include "content/panels/TapButtonPanel.h"
#include "content/panels/TapKeyTint.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/StringTable.h"

namespace {

using content::IconPainter;
using content::Raster;
using engine::Color;
using engine::Vec2;

// Alpha is the fourth byte of a pixel, from 0 for clear to 255 for solid. The shapes below are
// filled with opaque colours, so the tests can read it as coverage.
int alphaAt(const engine::RgbaImage& img, int x, int y) {
    return img.pixel(x, y)[3];
}

TEST(Raster, EdgesAreSmoothedOverOnePixelAndCutOutsAndPolygonsHoldTheirShape) {
    Raster r(40, 40, 1.f);
    r.fill(Raster::circle({20.f, 20.f}, 10.f), Color(1.f, 0.f, 0.f, 1.f));
    engine::RgbaImage img = r.image();
    EXPECT_EQ(alphaAt(img, 20, 20), 255);
    EXPECT_EQ(alphaAt(img, 2, 2), 0);
    // The pixel whose centre lies 0.5 inside the rim is about half covered... the one on the rim partly.
    const int rim = alphaAt(img, 29, 20); // centre at x = 29.5, 9.5 from the middle
    // Row 20 has its centre at y = 20.5, so this pixel lies sqrt(9.5² + 0.5²) = 9.51 from the
    // middle, 0.49 inside the rim. A ramp one pixel wide and centred on the rim leaves it nearly
    // solid.
    EXPECT_GT(rim, 200);
    // The distance here is 10.51, just past the half pixel that such a ramp reaches outside the
    // rim, so the coverage is exactly 0 and not merely small.
    const int edge = alphaAt(img, 30, 20); // centre 10.5 out: no coverage
    EXPECT_EQ(edge, 0);
    // Transparent pixels round the disc carry its colour, so filtering never darkens the rim.
    EXPECT_GT(img.pixel(31, 20)[0], 200);

    // A cut-out clears, smoothly too.
    r.erase(Raster::circle({20.f, 20.f}, 4.f));
    // The picture is taken again because the earlier one was made before the erase.
    img = r.image();
    EXPECT_EQ(alphaAt(img, 20, 20), 0);
    // About 7.5 from the middle lies between the cut-out's radius of 4 and the rim at 10, so the
    // ring that remains must still be solid.
    EXPECT_EQ(alphaAt(img, 20, 27), 255);

    // A concave polygon (an L): inside its arm, and in the notch it leaves out.
    Raster l(40, 40, 1.f);
    // The corners walk round the outline: an arm over x 4 to 14 and a foot over y 26 to 36. The
    // point (30, 10) is inside the bounding box but outside the outline, so filling the box or the
    // convex hull would fail.
    l.fill(Raster::polygon({{4.f, 4.f}, {14.f, 4.f}, {14.f, 26.f}, {36.f, 26.f}, {36.f, 36.f}, {4.f, 36.f}}),
           Color::white());
    const engine::RgbaImage li = l.image();
    EXPECT_EQ(alphaAt(li, 8, 10), 255);
    EXPECT_EQ(alphaAt(li, 30, 30), 255);
    EXPECT_EQ(alphaAt(li, 30, 10), 0) << "the notch of the L stays empty";

    // Grown, a shape reaches further: the outline drawn under icons.
    Raster g(40, 40, 1.f);
    // The last argument widens the radius from 10 to 14. Pixel 32 has its centre about 12.5 out,
    // so it is solid only when the growth is applied.
    g.fill(Raster::circle({20.f, 20.f}, 10.f), Color::white(), 4.f);
    EXPECT_GT(alphaAt(g.image(), 32, 20), 200);
}

TEST(IconPainter, EveryIconPaintsWithinItsSquareAndIsShared) {
    for (const IconPainter::Icon icon : IconPainter::all)
        for (const int px : {48, 160}) {
            SCOPED_TRACE("icon " + std::to_string(int(icon)) + " at " + std::to_string(px));
            const engine::RgbaImage img = IconPainter::paint(icon, px);
            ASSERT_EQ(img.width(), px);
            int painted = 0, border = 0;
            for (int y = 0; y < px; ++y)
                for (int x = 0; x < px; ++x) {
                    const int a = alphaAt(img, x, y);
                    painted += a > 128;
                    // Up to 24 of 255 is tolerated on the outermost pixels, which leaves room for
                    // a faint smoothed edge but not for a drawing that runs off the picture.
                    if ((x == 0 || y == 0 || x == px - 1 || y == px - 1) && a > 24)
                        ++border;
                }
            // At least a twentieth of the square must be more than half opaque: over 115 pixels at
            // size 48, over 1280 at size 160.
            EXPECT_GT(painted, px * px / 20) << "the icon is (nearly) empty";
            EXPECT_EQ(border, 0) << "the drawing is cut at the picture's edge";
        }
    const auto a = IconPainter::icon(IconPainter::Icon::Gem, 64);
    EXPECT_EQ(a, IconPainter::icon(IconPainter::Icon::Gem, 64));
    // One pixel of difference in size must give another picture, so a lookup that ignored or
    // rounded the size would fail here.
    EXPECT_NE(a, IconPainter::icon(IconPainter::Icon::Gem, 65));
    EXPECT_EQ(IconPainter::shadow(300, 100, 40, 30, 22, 10), IconPainter::shadow(300, 100, 40, 30, 22, 10));
}

TEST(UiKitKey, TheFaceSinksWhileHeldAndTheLipGreysWhileTheKeyIsOff) {
    engine::Scene s;
    engine::Node& canvas = content::UiKit::canvas(s, "c", 0);
    content::UiKit::Key key =
        content::UiKit::key(s, "key", &canvas, content::UiKit::Place({0.5f, 0.5f}, {200.f, 100.f}),
                            Color(0.4f, 0.8f, 0.5f), 30.f, "Go", 50.f);
    ASSERT_TRUE(key.label);
    engine::Node& label = key.label->node();
    const float rest = label.localPosition().y;
    s.step(1.f / 60.f);
    key.button->pointerDown(1);
    // Each change to the button is followed by a step before anything is read, because the key's
    // looks are expected to follow its state frame by frame.
    s.step(1.f / 60.f);
    EXPECT_LT(label.localPosition().y, rest - 5.f);
    key.button->pointerUp(1, true);
    s.step(1.f / 60.f);
    EXPECT_FLOAT_EQ(label.localPosition().y, rest);

    // Kept from before the key is switched off, so the last check can ask for this very colour
    // back and not just for some change.
    const Color working = key.plate.lip->color;
    key.button->interactable = false;
    s.step(1.f / 60.f);
    EXPECT_NE(key.plate.lip->color, working);
    key.button->interactable = true;
    s.step(1.f / 60.f);
    EXPECT_EQ(key.plate.lip->color, working);
}

TEST(Pulse, StoppingPutsTheNodeBackAtRest) {
    engine::Scene s;
    engine::Node& n = s.createNode("hint");
    // Position and scale both differ from the defaults, so a stop that reset the node to the
    // origin and scale 1 would be caught.
    n.setLocalPosition({3.f, 5.f, 0.f});
    n.setLocalScale(engine::Vec3(2.f));
    auto& beat = n.addComponent<content::Pulse>();
    beat.bob = 10.f;
    // Twenty steps make a third of a second, at which point the bob must have lifted the node
    // above its rest height of 5.
    for (int i = 0; i < 20; ++i)
        s.step(1.f / 60.f);
    EXPECT_GT(n.localPosition().y, 5.f);
    // No step runs between the stop and the checks, so the stop itself has to restore the rest
    // pose.
    beat.stop();
    EXPECT_EQ(n.localPosition(), engine::Vec3(3.f, 5.f, 0.f));
    EXPECT_EQ(n.localScale(), engine::Vec3(2.f));
    s.step(1.f / 60.f);
    EXPECT_EQ(n.localScale(), engine::Vec3(2.f)) << "the beat is over";
}

TEST(TapKeyTint, TheKeysSideFollowsTheTintTheDispenserGivesItsFace) {
    engine::Scene s;
    const content::TapButtonPanel::Handles bar = content::TapButtonPanel::build(s);
    // The outlines are cleared before the tint starts watching, so the visible outline found at
    // the end must have been set by it.
    for (const auto& k : bar.keys) {
        k.panel->addComponent<engine::ui::Image>();
        k.label->getComponent<engine::ui::Text>()->outlineColor = Color::clear();
    }
    s.createNode("tint").addComponent<content::TapKeyTint>().watch(bar);
    bar.keys[1].image->getComponent<engine::ui::Image>()->color = Color(0.5f, 1.f, 0.f);
    s.step(1.f / 60.f);
    const Color side = bar.keys[1].panel->getComponent<engine::ui::Image>()->color;
    // The side is the face's colour times 0.68: red 0.5 becomes 0.34, green 1 becomes 0.68.
    EXPECT_NEAR(side.r, 0.5f * 0.68f, 1e-5f);
    EXPECT_NEAR(side.g, 0.68f, 1e-5f);
    EXPECT_GT(bar.keys[1].label->getComponent<engine::ui::Text>()->outlineColor.a, 0.f);
}

TEST(ShareSheetPresenter, EachShowingIsAnsweredOnce) {
    const auto texts = game::config::StringTable::parse(
        R"({"strings": {"share.title": {"global": "Share", "cn": "分享"}, "share.post": {"global": "Post", "cn": "发布"},
            "share.cancel": {"global": "Cancel", "cn": "取消"}}})",
        "strings.json");
    engine::Scene s;
    content::ShareSheetPresenter sheet(s, texts);
    std::vector<bool> answers;
    platform::ShareSheetInfo info;
    info.title = "Soft Serve Shop";
    info.fileName = "clip.mp4";
    sheet.showShareSheet(info, [&](bool post) { answers.push_back(post); });
    EXPECT_TRUE(sheet.sheet().root->activeSelf());
    EXPECT_EQ(sheet.sheet().fileName->text, "clip.mp4");
    sheet.sheet().postBtn->pointerDown(1);
    sheet.sheet().postBtn->pointerUp(1, true);
    // Cancel is pressed after Post has already answered. If the sheet still reported it, the list
    // would hold true and false instead of true alone.
    sheet.sheet().cancelBtn->pointerDown(1);
    sheet.sheet().cancelBtn->pointerUp(1, true);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(sheet.sheet().root->activeSelf());
    // A new showing may answer again, and its result is appended to the same list, giving true
    // from the first and false from the second.
    sheet.showShareSheet(info, [&](bool post) { answers.push_back(post); });
    sheet.sheet().cancelBtn->pointerDown(1);
    sheet.sheet().cancelBtn->pointerUp(1, true);
    // The extra parentheses keep the comma inside the braces from being taken as a separator of
    // the macro's arguments.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

} // namespace
