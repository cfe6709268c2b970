// The game's picture in a window of another shape: the 3D picture and the UI both keep to the
// letterboxed rectangle, whatever path draws them, and the bars show a shade of the scene's colour.

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "render/Letterbox.h"

using namespace rendertest;
using engine::Color;
using render::Letterbox;

TEST(Letterbox, KeepsAllowedShapesAndCentresTheOthersBetweenBars) {
    const Letterbox portrait{1080.f / 1920.f, 9.f / 21.f};
    struct Case {
        glm::ivec2 window;
        Letterbox::Rect picture;
    };
    const Case cases[] = {
        {{1920, 1080}, {{656, 0}, {608, 1080}}}, // landscape: bars at the sides
        {{1280, 1024}, {{352, 0}, {576, 1024}}}, // an old square-ish monitor
        {{1080, 1920}, {{0, 0}, {1080, 1920}}},  // the canvas itself
        {{540, 1170}, {{0, 0}, {540, 1170}}},    // a tall phone: as it is
        {{600, 1900}, {{0, 250}, {600, 1400}}},  // taller than any phone: bars above and below
        {{1081, 1920}, {{0, 0}, {1080, 1920}}},  // one pixel too wide: the odd pixel to the right
        {{0, 0}, {{0, 0}, {1, 1}}},              // a minimised window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.x) + "x" + std::to_string(c.window.y));
        EXPECT_EQ(portrait.fit(c.window), c.picture);
    }
    EXPECT_EQ(Letterbox{}.fit({1920, 1080}), (Letterbox::Rect{{0, 0}, {1920, 1080}})) << "no limits";
}

namespace {

constexpr int kStill = 5;
const Letterbox kPortrait{1080.f / 1920.f, 9.f / 21.f};

/// A red wall filling the view before a blue clear, a green UI square in the canvas's lower-left
/// quarter and a yellow picture clipped to the upper-right quarter by a mask.
struct Stage {
    engine::Scene scene;

    Stage() {
        addCamera(scene, {0, 0, -10}, Color(0.f, 0.f, 1.f));
        addMesh(scene, "wall", quadMesh(-50, -50, 50, 50), "Unlit", Color(1, 0, 0), {0, 0, 5})
            .setLayer(kStill);
        engine::Node& canvas = scene.createNode("canvas");
        canvas.addComponent<engine::ui::Canvas>();
        rect(canvas, {0.25f, 0.25f}, {540.f, 960.f}).addComponent<engine::ui::Image>().color = Color(0, 1, 0);
        engine::Node& mask = rect(canvas, {0.75f, 0.75f}, {540.f, 960.f});
        mask.addComponent<engine::ui::RectMask>();
        rect(mask, {0.5f, 0.5f}, {1600.f, 2800.f}).addComponent<engine::ui::Image>().color = Color(1, 1, 0);
    }
    engine::Node& rect(engine::Node& parent, engine::Vec2 anchor, engine::Vec2 size) {
        engine::Node& n = scene.createNode("rect", &parent);
        n.addComponent<engine::ui::RectTransform>().setFixed(anchor, size);
        return n;
    }
};

class LetterboxRender : public RenderTest {
protected:
    void TearDown() override {
        if (!r)
            return;
        r->setLetterbox({});
        r->setCachedLayers(0);
        r->setRenderScale(1.f);
        r->window().setSize(64, 64);
    }
};

} // namespace

TEST_F(LetterboxRender, TheWholePictureKeepsToItsRectangleWithBarsOfTheSceneColour) {
    struct Mode {
        const char* name;
        bool cached;
        float scale;
    };
    const Mode modes[] = {
        {"every layer", false, 1.f}, {"cached still layer", true, 1.f}, {"reduced 3D", false, 0.5f}};
    Stage stage;
    for (const glm::ivec2 window : {glm::ivec2(320, 180), glm::ivec2(90, 400)}) {
        r->window().setSize(window.x, window.y);
        r->setLetterbox(kPortrait);
        const Letterbox::Rect rect = r->screenRect();
        ASSERT_EQ(rect, kPortrait.fit(window));
        EXPECT_EQ(r->screenSize(), rect.size);
        EXPECT_EQ(r->drawableSize(), window);
        for (const Mode& m : modes) {
            SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(window.x) + "x" +
                         std::to_string(window.y));
            r->setCachedLayers(m.cached ? 1u << kStill : 0u);
            r->setRenderScale(m.scale);
            r->renderFrame(stage.scene);
            const engine::RgbaImage shot = r->readScreen();
            ASSERT_EQ(glm::ivec2(shot.width(), shot.height()), window);
            EXPECT_EQ(glErrors(), GLenum(GL_NO_ERROR));
            // A point of the picture at fractions of its width and height from its top left.
            const auto at = [&](float fx, float fy) {
                return shot.pixel(rect.origin.x + int(fx * float(rect.size.x)),
                                  rect.origin.y + int(fy * float(rect.size.y)));
            };
            EXPECT_TRUE(near(at(0.25f, 0.75f), 0, 255, 0)) << "UI, lower left: " << px(at(0.25f, 0.75f));
            EXPECT_TRUE(near(at(0.75f, 0.25f), 255, 255, 0))
                << "clipped UI, upper right: " << px(at(0.75f, 0.25f));
            EXPECT_TRUE(near(at(0.75f, 0.75f), 255, 0, 0))
                << "the wall, lower right: " << px(at(0.75f, 0.75f));
            EXPECT_TRUE(near(at(0.02f, 0.02f), 255, 0, 0))
                << "the wall up to the corner: " << px(at(0.02f, 0.02f));
            // The bars: a shade of the camera's blue, from the window's edge to the picture's.
            const uint8_t* bar =
                rect.origin.x > 0 ? shot.pixel(1, window.y / 2) : shot.pixel(window.x / 2, 1);
            EXPECT_TRUE(near(bar, 0, 0, 219, 4)) << px(bar);
            const uint8_t* farBar = rect.origin.x > 0 ? shot.pixel(window.x - 2, window.y / 2)
                                                      : shot.pixel(window.x / 2, window.y - 2);
            EXPECT_TRUE(near(farBar, 0, 0, 219, 4)) << px(farBar);
        }
    }
}
