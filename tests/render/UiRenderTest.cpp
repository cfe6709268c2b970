#include <cmath>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "render/Pictures.h"

using namespace rendertest;
using engine::Color;
using engine::ui::Image;

namespace {

class UiRenderTest : public RenderTest {
protected:
    /// A canvas with a black full-screen backdrop (no camera: the UI draws over a cleared picture).
    engine::Node& canvas(engine::Scene& scene) {
        engine::Node& c = scene.createNode("canvas");
        c.addComponent<engine::ui::Canvas>();
        return c;
    }
    /// An image anchored at the canvas's lower-left corner, at a rectangle in reference units.
    Image& image(engine::Scene& scene, engine::Node& parent, engine::Vec2 pos, engine::Vec2 size,
                 Color color) {
        engine::Node& n = scene.createNode("image", &parent);
        auto& rt = n.addComponent<engine::ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0.f, 0.f};
        rt.pivot = {0.f, 0.f};
        rt.sizeDelta = size;
        n.setLocalPosition({pos.x, pos.y, 0.f});
        auto& img = n.addComponent<Image>();
        img.color = color;
        return img;
    }
    engine::RgbaImage draw(engine::Scene& scene, engine::RenderTexture& target) {
        // Clear through a camera that sees nothing, then the UI on top.
        engine::Scene empty;
        auto& cam = addCamera(empty, {0, 0, -10}, Color(0, 0, 0, 1));
        r->renderScene(empty, cam, &target);
        r->renderUi(scene, &target);
        return r->readPixels(target);
    }
};

int countLit(const engine::RgbaImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.pixel(x, y)[0] > 127)
                ++n;
    return n;
}

} // namespace

TEST_F(UiRenderTest, CanvasScalingKeepsElementsInPlaceAcrossTargetSizes) {
    engine::Scene scene;
    engine::Node& c = canvas(scene);
    // Reference rectangle: x 108..324, y 192..576 from the bottom of the 1080 x 1920 canvas.
    image(scene, c, {108.f, 192.f}, {216.f, 384.f}, Color(1, 1, 1));
    auto target = std::make_shared<engine::RenderTexture>(270, 480);
    struct Case {
        int w, h;
    };
    for (const Case sz : {Case{270, 480}, Case{540, 960}, Case{540, 1170}, Case{600, 800}}) {
        target->resize(sz.w, sz.h);
        const engine::RgbaImage img = draw(scene, *target);
        ASSERT_EQ(img.width(), sz.w);
        // Uniform scale between the width and height ratios (geometric mean at match 0.5).
        const float s = std::sqrt(float(sz.w) / 1080.f * float(sz.h) / 1920.f);
        const int x0 = int(std::lround(108 * s)), x1 = int(std::lround(324 * s));
        const int yTop = sz.h - int(std::lround(576 * s)), yBottom = sz.h - int(std::lround(192 * s));
        SCOPED_TRACE(std::to_string(sz.w) + "x" + std::to_string(sz.h));
        const int area = (x1 - x0) * (yBottom - yTop);
        const int lit = countLit(img, 0, 0, sz.w, sz.h);
        EXPECT_NEAR(lit, area, (x1 - x0 + yBottom - yTop) * 2) << "only the rectangle is drawn";
        EXPECT_GT(img.pixel(x0 + 1, yTop + 1)[0], 200);
        EXPECT_GT(img.pixel(x1 - 2, yBottom - 2)[0], 200);
        EXPECT_LT(img.pixel(x0 - 2, (yTop + yBottom) / 2)[0], 50);
        EXPECT_LT(img.pixel(x1 + 1, (yTop + yBottom) / 2)[0], 50);
        EXPECT_LT(img.pixel((x0 + x1) / 2, yTop - 2)[0], 50);
        EXPECT_LT(img.pixel((x0 + x1) / 2, yBottom + 1)[0], 50);
    }
}

TEST_F(UiRenderTest, FillAmountCutsTheImage) {
    // A 540 x 960 target shows the canvas at half scale: the 400 x 400 image is 200 x 200 pixels at
    // x 100..300, y (from the top) 660..860.
    struct Case {
        const char* name;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // Expected share of the four quadrants that is filled: lower-left, lower-right, upper-right,
        // upper-left.
        float quadrants[4];
    };
    const Case cases[] = {
        {"horizontal from left 0.25", Image::FillMethod::Horizontal, 0, true, 0.25f, {0.5f, 0.f, 0.f, 0.5f}},
        {"horizontal from right 0.75", Image::FillMethod::Horizontal, 1, true, 0.75f, {0.5f, 1.f, 1.f, 0.5f}},
        {"vertical from bottom 0.5", Image::FillMethod::Vertical, 0, true, 0.5f, {1.f, 1.f, 0.f, 0.f}},
        {"radial from bottom clockwise 0.25",
         Image::FillMethod::Radial360,
         0,
         true,
         0.25f,
         {1.f, 0.f, 0.f, 0.f}},
        {"radial from bottom anticlockwise 0.25",
         Image::FillMethod::Radial360,
         0,
         false,
         0.25f,
         {0.f, 1.f, 0.f, 0.f}},
        {"radial from top clockwise 0.5", Image::FillMethod::Radial360, 2, true, 0.5f, {0.f, 1.f, 1.f, 0.f}},
        {"radial from bottom clockwise 0.625",
         Image::FillMethod::Radial360,
         0,
         true,
         0.625f,
         {1.f, 0.f, 0.5f, 1.f}},
        {"radial empty", Image::FillMethod::Radial360, 0, true, 0.f, {0.f, 0.f, 0.f, 0.f}},
        {"radial full", Image::FillMethod::Radial360, 0, true, 1.f, {1.f, 1.f, 1.f, 1.f}},
    };
    auto target = std::make_shared<engine::RenderTexture>(540, 960);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        engine::Scene scene;
        Image& img = image(scene, canvas(scene), {200.f, 200.f}, {400.f, 400.f}, Color(1, 1, 1));
        img.type = Image::Type::Filled;
        img.fillMethod = k.method;
        img.fillOrigin = k.origin;
        img.fillClockwise = k.clockwise;
        img.setFillAmount(k.amount);
        const engine::RgbaImage pic = draw(scene, *target);
        const int q = 100 * 100;
        const int ll = countLit(pic, 100, 760, 200, 860), lr = countLit(pic, 200, 760, 300, 860);
        const int ur = countLit(pic, 200, 660, 300, 760), ul = countLit(pic, 100, 660, 200, 760);
        const int got[4] = {ll, lr, ur, ul};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(float(got[i]) / q, k.quadrants[i], 0.03f) << "quadrant " << i;
        EXPECT_EQ(countLit(pic, 0, 0, 540, 960), ll + lr + ur + ul) << "nothing outside the image";
    }
}

TEST_F(UiRenderTest, AlphaGroupsTintsSpritesAndRoundedCorners) {
    engine::Scene scene;
    engine::Node& c = canvas(scene);
    // A group at half alpha over a white image.
    engine::Node& group = scene.createNode("group", &c);
    group.addComponent<engine::ui::CanvasGroup>().alpha = 0.5f;
    image(scene, group, {0.f, 0.f}, {200.f, 200.f}, Color(1, 1, 1));
    // A pressed button tints its image by its pressed colour.
    Image& btnImg = image(scene, c, {300.f, 0.f}, {200.f, 200.f}, Color(1, 1, 1));
    auto& button = btnImg.node().addComponent<engine::ui::Button>();
    button.targetGraphic = engine::Ref<Image>(&btnImg);
    button.pressedColor = Color(0.5f, 0.25f, 1.f, 1.f);
    button.pointerDown(7);
    // A sprite: left half red, right half green; drawn the right way round.
    engine::RgbaImage pic(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = pic.pixel(x, y);
            p[0] = x < 2 ? 255 : 0;
            p[1] = x < 2 ? 0 : 255;
            p[2] = y == 0 ? 255 : 0; // top row bluish
            p[3] = 255;
        }
    Image& sprite = image(scene, c, {600.f, 0.f}, {400.f, 200.f}, Color(1, 1, 1));
    sprite.sprite = render::Pictures::spriteFromImage(pic);
    sprite.sprite->texture->smooth = false;
    // Rounded corners cut the corners off.
    Image& round = image(scene, c, {0.f, 400.f}, {400.f, 400.f}, Color(1, 1, 1));
    round.cornerRadius = 100.f;

    auto target = std::make_shared<engine::RenderTexture>(540, 960);
    glErrors();
    engine::RgbaImage img = draw(scene, *target);
    EXPECT_EQ(glErrors(), GLenum(GL_NO_ERROR));
    // Reference y 0..200 is pixels 860..960 from the top at half scale.
    EXPECT_TRUE(near(img.pixel(50, 910), 128, 128, 128, 3)) << px(img.pixel(50, 910));
    EXPECT_TRUE(near(img.pixel(200, 910), 128, 64, 255, 3)) << px(img.pixel(200, 910));
    EXPECT_TRUE(near(img.pixel(320, 880), 255, 0, 255, 3)) << "left, top: " << px(img.pixel(320, 880));
    EXPECT_TRUE(near(img.pixel(480, 940), 0, 255, 0, 3)) << "right, bottom: " << px(img.pixel(480, 940));
    // Rounded: pixels 0..200 x, 560..760 y; the corner pixel is cut, the middle of an edge is not.
    EXPECT_LT(img.pixel(2, 562)[0], 30);
    EXPECT_GT(img.pixel(2, 660)[0], 220);
    EXPECT_GT(img.pixel(100, 562)[0], 220);

    button.releaseAll();
    img = draw(scene, *target);
    EXPECT_TRUE(near(img.pixel(200, 910), 255, 255, 255, 3))
        << "released: normal tint " << px(img.pixel(200, 910));
    button.interactable = false;
    img = draw(scene, *target);
    // Disabled tint (0.78, alpha 0.5) over black.
    EXPECT_TRUE(near(img.pixel(200, 910), 99, 99, 99, 4)) << px(img.pixel(200, 910));
}

TEST_F(UiRenderTest, ARenderTextureShowsUprightInAnImage) {
    // A camera picture with red above green, shown by a UI image over the whole target.
    engine::Scene scene;
    auto& cam = addCamera(scene, {0, 0, -10}, Color(0, 0, 0, 1));
    addMesh(scene, "top", quadMesh(-20, 0, 20, 20), "Unlit", Color(1, 0, 0));
    addMesh(scene, "bottom", quadMesh(-20, -20, 20, 0), "Unlit", Color(0, 1, 0));
    cam.targetTexture = std::make_shared<engine::RenderTexture>(64, 64);
    cam.setEnabled(false); // drawn on demand only
    cam.render();
    engine::Node& c = canvas(scene);
    Image& img = image(scene, c, {0.f, 0.f}, {1080.f, 1920.f}, Color(1, 1, 1));
    img.sprite = std::make_shared<engine::Sprite>(cam.targetTexture);
    auto target = std::make_shared<engine::RenderTexture>(108, 192);
    const engine::RgbaImage pic = draw(scene, *target);
    EXPECT_TRUE(near(pic.pixel(54, 20), 255, 0, 0)) << px(pic.pixel(54, 20));
    EXPECT_TRUE(near(pic.pixel(54, 170), 0, 255, 0)) << px(pic.pixel(54, 170));
}
