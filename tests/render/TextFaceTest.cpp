#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "RenderFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/TextCache.h"

using namespace rendertest;
using engine::Color;
using engine::ui::Text;

namespace {

/// Labels drawn alone over black on a 540 x 960 target (half the 1080 x 1920 reference canvas, so one
/// pixel is two canvas units), read back as ink.
class TextFaceTest : public RenderTest {
protected:
    struct Ink {
        std::vector<bool> bits;
        int width = 0, height = 0;
        int count() const { return int(std::count(bits.begin(), bits.end(), true)); }
        int differ(const Ink& o) const {
            int n = 0;
            for (size_t i = 0; i < bits.size(); ++i)
                n += bits[i] != o.bits[i];
            return n;
        }
        /// Bounding box of the ink in pixels: x0, y0, x1, y1 (rows from the top); x1 < x0 when empty.
        std::array<int, 4> box() const {
            std::array<int, 4> b{width, height, -1, -1};
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (bits[size_t(y) * width + x]) {
                        b[0] = std::min(b[0], x);
                        b[1] = std::min(b[1], y);
                        b[2] = std::max(b[2], x);
                        b[3] = std::max(b[3], y);
                    }
            return b;
        }
    };

    /// Draws one label in a rectangle of `size` canvas units at the centre, set up by `setup`; any
    /// channel above `threshold` counts as ink (white glyphs, green outline).
    Ink draw(const std::string& s, engine::Vec2 size, const std::function<void(Text&)>& setup = {}) {
        engine::Scene scene;
        engine::Node& c = scene.createNode("canvas");
        c.addComponent<engine::ui::Canvas>();
        engine::Node& n = scene.createNode("label", &c);
        n.addComponent<engine::ui::RectTransform>().setFixed({0.5f, 0.5f}, size);
        auto& t = n.addComponent<Text>();
        t.text = s;
        t.fontSize = 160.f;
        t.color = Color(1, 1, 1, 1);
        if (setup)
            setup(t);
        engine::Scene empty;
        auto& cam = addCamera(empty, {0, 0, -10}, Color(0, 0, 0, 1));
        r->renderScene(empty, cam, target.get());
        r->renderUi(scene, target.get());
        const engine::RgbaImage img = r->readPixels(*target);
        Ink ink;
        ink.width = img.width();
        ink.height = img.height();
        ink.bits.resize(size_t(img.width()) * img.height());
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const uint8_t* p = img.pixel(x, y);
                ink.bits[size_t(y) * img.width() + x] = std::max({p[0], p[1], p[2]}) > 100;
            }
        return ink;
    }
    static void display(Text& t) { t.face = Text::Face::Display; }

    /// The rectangle of `size` canvas units centred on the target, in pixels: x0, y0, x1, y1.
    std::array<int, 4> rectPx(engine::Vec2 size) const {
        const int w = int(size.x / 2.f), h = int(size.y / 2.f);
        return {270 - w / 2, 480 - h / 2, 270 + w / 2, 480 + h / 2};
    }

    std::shared_ptr<engine::RenderTexture> target = std::make_shared<engine::RenderTexture>(540, 960);
};

TEST_F(TextFaceTest, TheDisplayFaceDrawsItsOwnLettersAndChineseKeepsTheChineseFont) {
    ASSERT_TRUE(r->text().hasFace(render::TextCache::Face::Display, false))
        << "Cherry Bomb One is missing (fonts-cherrybomb): "
        << render::TextCache::fontPath(render::TextCache::Face::Display, false);
    const engine::Vec2 wide{1000.f, 600.f};
    const Ink body = draw("Vanilla", wide), round = draw("Vanilla", wide, display);
    ASSERT_GT(body.count(), 1000);
    ASSERT_GT(round.count(), 1000);
    EXPECT_GT(body.differ(round), (body.count() + round.count()) / 3)
        << "the display face looks like the body";
    EXPECT_EQ(
        draw("Vanilla", wide, [](Text& t) { t.face = Text::Face::Display, t.bold = true; }).differ(round), 0)
        << "the display face has one weight";

    // Chinese text in the display face is still drawn in Noto Sans CJK, glyph for glyph.
    const Ink cjkBody = draw("香草 Vanilla", wide), cjkRound = draw("香草 Vanilla", wide, display);
    ASSERT_GT(cjkBody.count(), 1000);
    EXPECT_EQ(cjkBody.differ(cjkRound), 0);
    // And a letter the display font does not have sends the text to the body face, not to empty boxes.
    EXPECT_EQ(draw("Ωmega", wide).differ(draw("Ωmega", wide, display)), 0);
}

TEST_F(TextFaceTest, BestFitShrinksALabelIntoItsRectangle) {
    struct Case {
        const char* what;
        std::string text;
        engine::Vec2 size; ///< canvas units
        bool outline;
    };
    const Case cases[] = {
        {"a long name on a button", "Strawberry cheesecake ripple", {600.f, 140.f}, false},
        {"the same, room for two lines", "Strawberry cheesecake ripple", {600.f, 320.f}, false},
        {"one long word", "Stracciatella", {360.f, 200.f}, true},
        {"Chinese", "草莓芝士蛋糕旋涡", {400.f, 120.f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto setup = [&](bool fit) {
            return [&c, fit](Text& t) {
                t.face = Text::Face::Display;
                t.bestFit = fit;
                t.minFontSize = 20.f;
                if (c.outline) {
                    t.outlineColor = Color(0, 1, 0, 1);
                    t.outlineWidth = 10.f;
                }
            };
        };
        const Ink loose = draw(c.text, c.size, setup(false));
        const Ink fitted = draw(c.text, c.size, setup(true));
        const auto rect = rectPx(c.size);
        const auto lb = loose.box(), fb = fitted.box();
        ASSERT_TRUE(lb[0] < rect[0] || lb[1] < rect[1] || lb[2] > rect[2] || lb[3] > rect[3])
            << "at its own size the text must overflow, or the case shows nothing";
        ASSERT_LE(fb[0], fb[2]) << "the fitted text is drawn";
        EXPECT_GE(fb[0], rect[0]);
        EXPECT_GE(fb[1], rect[1]);
        EXPECT_LE(fb[2], rect[2]);
        EXPECT_LE(fb[3], rect[3]);
        // It uses the room: a fitted text fills most of the width or the height of its rectangle.
        EXPECT_TRUE(fb[2] - fb[0] > 0.7 * (rect[2] - rect[0]) || fb[3] - fb[1] > 0.5 * (rect[3] - rect[1]))
            << "shrunk further than it needed";
    }
    // Two lines given room: the text is larger than on one line.
    const Ink one =
        draw(cases[0].text, cases[0].size, [](Text& t) { t.bestFit = true, t.face = Text::Face::Display; });
    const Ink two =
        draw(cases[1].text, cases[1].size, [](Text& t) { t.bestFit = true, t.face = Text::Face::Display; });
    EXPECT_GT(two.count(), one.count() * 3 / 2) << "wrapping was not used to keep the text large";
}

TEST_F(TextFaceTest, BestFitKeepsATextThatFitsAndStopsAtTheSmallestSize) {
    const engine::Vec2 roomy{1000.f, 400.f};
    auto fit = [](float minimum) {
        return [minimum](Text& t) {
            t.bestFit = true;
            t.minFontSize = minimum;
        };
    };
    EXPECT_EQ(draw("Mint", roomy).differ(draw("Mint", roomy, fit(20.f))), 0)
        << "a text that fits is left alone";
    // A rectangle no text fits: it stops at the smallest size, one whole word to a line.
    const Ink tiny = draw("Strawberry cheesecake ripple", {40.f, 20.f}, fit(40.f));
    const Ink word = draw("cheesecake", roomy, [](Text& t) { t.fontSize = 40.f; });
    const auto tb = tiny.box(), wb = word.box();
    ASSERT_LE(wb[0], wb[2]);
    EXPECT_NEAR(tb[2] - tb[0], wb[2] - wb[0], 3) << "the widest word at the smallest size";
    EXPECT_GT(tb[3] - tb[1], 2 * (wb[3] - wb[1])) << "three lines";
}

} // namespace
