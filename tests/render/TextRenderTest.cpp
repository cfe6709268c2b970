/*
 * Draws labels into an off-screen 540 x 960 texture, reads the pixels back and judges the text by
 * its ink: glyph shapes, alignment, alpha, wrapping and outline. The fixture's `ink` reduces one
 * full-canvas label to a bit per pixel and leaves the picture itself in `last`, from which
 * `columns` and some tests then take the size or the raw brightness. Tests that need a fixed
 * rectangle or an outline build their own scene but follow the same path: black pass, UI pass,
 * read back. The check of CJK detection uses no renderer at all.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/TextCache.h"

using namespace rendertest;
using engine::Color;
using engine::ui::Text;

namespace {

class TextRenderTest : public RenderTest {
protected:
    /// The ink of a label drawn alone in white on black: one bit per pixel, over a 540 x 960 target.
    std::vector<bool> ink(const std::string& s, Text::Align align = Text::Align::Center, float alpha = 1.f) {
        engine::Scene scene;
        engine::Node& c = scene.createNode("canvas");
        c.addComponent<engine::ui::Canvas>();
        engine::Node& n = scene.createNode("label", &c);
        n.addComponent<engine::ui::RectTransform>().setStretch();
        auto& t = n.addComponent<Text>();
        t.text = s;
        // The target is half the 1080 x 1920 reference canvas, so 160 units come out as 80-pixel
        // text.
        t.fontSize = 160.f;
        t.alignment = align;
        t.color = Color(1, 1, 1, alpha);
        // The target is reused between calls. Rendering a scene that holds only a camera with a
        // black background wipes the previous label before the UI goes on top.
        engine::Scene empty;
        auto& cam = addCamera(empty, {0, 0, -10}, Color(0, 0, 0, 1));
        r->renderScene(empty, cam, target.get());
        r->renderUi(scene, target.get());
        last = r->readPixels(*target);
        // Bits are stored row by row, so pixel (x, y) is at y * width + x. The text is white,
        // which makes the red channel enough to tell ink from background.
        std::vector<bool> bits(size_t(last.width()) * last.height());
        for (int y = 0; y < last.height(); ++y)
            for (int x = 0; x < last.width(); ++x)
                bits[size_t(y) * last.width() + x] = last.pixel(x, y)[0] > 100;
        return bits;
    }
    static int count(const std::vector<bool>& b) { return int(std::count(b.begin(), b.end(), true)); }
    // Both vectors must have the same length, because `b` is indexed up to the size of `a`.
    // Pictures of the one fixed-size target meet this.
    static int differ(const std::vector<bool>& a, const std::vector<bool>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    }
    /// Horizontal extent of the ink: first and last columns with any.
    std::pair<int, int> columns(const std::vector<bool>& b) const {
        // With no ink the result is {width, -1}, so a last column below the first means an empty
        // label.
        int lo = last.width(), hi = -1;
        for (int y = 0; y < last.height(); ++y)
            for (int x = 0; x < last.width(); ++x)
                if (b[size_t(y) * last.width() + x]) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return {lo, hi};
    }
    std::shared_ptr<engine::RenderTexture> target = std::make_shared<engine::RenderTexture>(540, 960);
    // Overwritten by each call of `ink`, so a test that wants raw pixels must read them before
    // drawing the next label.
    engine::RgbaImage last;
};

} // namespace

TEST(TextCacheFaces, CjkCodePointsChooseTheChineseFace) {
    struct Case {
        const char* text;
        bool cjk;
    };
    // One Chinese character in a mixed label is enough, and CJK brackets and full-width letters
    // count too, while accented Latin letters do not.
    for (const Case c :
         {Case{"Vanilla", false}, Case{"香草", true}, Case{"Mango 芒果", true}, Case{"Crème brûlée", false},
          Case{"「抹茶」", true}, Case{"ＡＢ", true}, Case{"", false}})
        EXPECT_EQ(render::TextCache::hasCjk(c.text), c.cjk) << c.text;
}

TEST_F(TextRenderTest, ChineseLabelDrawsRealGlyphsNotBoxes) {
    ASSERT_TRUE(r->text().hasFace(render::TextCache::Face::Cjk, false))
        << "Noto Sans CJK is missing (fonts-noto-cjk): "
        << render::TextCache::fontPath(render::TextCache::Face::Cjk, false);
    const auto xiang = ink("香");
    const auto cao = ink("草");
    const auto both = ink("香草");
    // A missing glyph draws the same box for every character; these two must differ in shape.
    ASSERT_GT(count(xiang), 500) << "ink present";
    ASSERT_GT(count(cao), 500);
    // The bound scales with the ink: two characters of 3000 pixels each must differ in more than
    // 2000, whereas identical boxes would differ in none.
    EXPECT_GT(differ(xiang, cao), (count(xiang) + count(cao)) / 3) << "each character has its own shape";
    // Private-use code points have no glyph in either face: they give the missing-glyph box.
    const auto box1 = ink("\xee\x80\x80香"), box2 = ink("\xee\x80\x81香");
    // Both strings end in the same character, so only the missing glyph in front can cause a
    // difference, and under 5% is allowed.
    EXPECT_LT(differ(box1, box2), count(box1) / 20) << "two missing glyphs look alike";
    EXPECT_GT(differ(both, ink("\xee\x80\x80\xee\x80\x81")), count(both) / 3)
        << "香草 does not look like two missing-glyph boxes";
    // The two-character label is about twice as wide as one character, centred.
    const auto [lo, hi] = columns(both);
    // `last` now holds a later label, but `columns` takes only its size, which is the same for all
    // of them.
    const auto [lo1, hi1] = columns(xiang);
    // If one character spans 70 pixels, the pair must span 140, give or take 17.5. The slack
    // covers the blank margins around the glyphs.
    EXPECT_NEAR(double(hi - lo), 2.0 * (hi1 - lo1), 0.25 * (hi1 - lo1));
    EXPECT_NEAR((lo + hi) / 2.0, 270.0, 6.0);
}

TEST_F(TextRenderTest, AlignmentAndAlphaOfALatinLabel) {
    ASSERT_TRUE(r->text().hasFace(render::TextCache::Face::Latin, false));
    const auto left = ink("Vanilla", Text::Align::Left);
    const auto [l0, l1] = columns(left);
    EXPECT_LE(l0, 10) << "left aligned starts at the left edge";
    const auto right = ink("Vanilla", Text::Align::Right);
    const auto [r0, r1] = columns(right);
    // The last column is 539, so this is the same 10-pixel allowance as on the left.
    EXPECT_GE(r1, 529) << "right aligned ends at the right edge";
    EXPECT_NEAR(r1 - r0, l1 - l0, 2) << "same word, same width";
    const auto top = ink("Vanilla", Text::Align::Top);
    // Stays -1 when nothing is drawn, which the check for at least 0 catches; the check for less
    // than 40 alone would pass.
    int firstRow = -1;
    for (int y = 0; y < last.height() && firstRow < 0; ++y)
        for (int x = 0; x < last.width(); ++x)
            if (top[size_t(y) * last.width() + x]) {
                firstRow = y;
                break;
            }
    EXPECT_GE(firstRow, 0);
    EXPECT_LT(firstRow, 40) << "top aligned sits at the top";

    // Half alpha halves the brightest ink.
    ink("Vanilla", Text::Align::Center, 0.5f);
    // The bits are ignored here and the raw picture is read: 0.5 * 255 over black is about 128.
    int brightest = 0;
    for (int y = 0; y < last.height(); ++y)
        for (int x = 0; x < last.width(); ++x)
            brightest = std::max<int>(brightest, last.pixel(x, y)[0]);
    EXPECT_NEAR(brightest, 128, 4);
}

TEST_F(TextRenderTest, LongTextWrapsInsideItsRectangleAndAnOutlineSurroundsIt) {
    engine::Scene scene;
    engine::Node& c = scene.createNode("canvas");
    c.addComponent<engine::ui::Canvas>();
    engine::Node& n = scene.createNode("label", &c);
    // 600 units wide (300 pixels on the 540 x 960 target), centred.
    n.addComponent<engine::ui::RectTransform>().setFixed({0.5f, 0.5f}, {600.f, 1000.f});
    auto& t = n.addComponent<Text>();
    t.text = "Strawberry cheesecake ripple";
    t.fontSize = 80.f;
    t.color = Color(1, 1, 1, 1);
    t.outlineColor = Color(0, 1, 0, 1);
    t.outlineWidth = 8.f;
    engine::Scene empty;
    auto& cam = addCamera(empty, {0, 0, -10}, Color(0, 0, 0, 1));
    r->renderScene(empty, cam, target.get());
    r->renderUi(scene, target.get());
    const engine::RgbaImage img = r->readPixels(*target);
    // The bounds start inside out, so the first lit pixel replaces all four.
    int white = 0, green = 0, lo = 540, hi = -1, top = 960, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const uint8_t* p = img.pixel(x, y);
            // Glyph interiors are high in red and green, the outline in green alone. Blended edge
            // pixels may match neither and are left uncounted.
            if (p[0] > 200 && p[1] > 200)
                ++white;
            else if (p[1] > 200 && p[0] < 60)
                ++green;
            // Green is high in both the glyphs and the outline, so the box encloses the two
            // together.
            if (p[1] > 100) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    EXPECT_GT(white, 1000);
    EXPECT_GT(green, white / 3) << "the outline shows around the glyphs";
    // The outline of 8 units is 4 pixels here, and the slack of 6 leaves room for it to cross the
    // edge.
    EXPECT_GE(lo, 120 - 6) << "wrapped to the rectangle (x 120..420)";
    EXPECT_LE(hi, 420 + 6);
    EXPECT_GT(bottom - top, 2 * 40) << "more than one line of 40-pixel text";
}

TEST_F(TextRenderTest, AWordWiderThanItsRectangleStaysWhole) {
    engine::Scene scene;
    engine::Node& c = scene.createNode("canvas");
    c.addComponent<engine::ui::Canvas>();
    engine::Node& n = scene.createNode("label", &c);
    n.addComponent<engine::ui::RectTransform>().setFixed({0.5f, 0.5f}, {200.f, 400.f});
    auto& t = n.addComponent<Text>();
    t.text = "Strawberry";
    t.fontSize = 80.f;
    t.color = Color(1, 1, 1, 1);
    engine::Scene empty;
    auto& cam = addCamera(empty, {0, 0, -10}, Color(0, 0, 0, 1));
    r->renderScene(empty, cam, target.get());
    r->renderUi(scene, target.get());
    const engine::RgbaImage img = r->readPixels(*target);
    int lo = 540, hi = -1, top = 960, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y)[0] > 100) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The text is 40 pixels high, so a second line would push the ink past 50 rows.
    EXPECT_LT(bottom - top, 50) << "one line, not cut between letters";
    // 200 units are 100 pixels, which puts the rectangle at x 220..320 around the centre column
    // 270.
    EXPECT_LT(lo, 220) << "overflows the 100-pixel rectangle on both sides";
    EXPECT_GT(hi, 320);
    EXPECT_NEAR((lo + hi) / 2.0, 270.0, 4.0);
}
