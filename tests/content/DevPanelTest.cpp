// The developer colour panel in the real game scene: there only when asked for, its pickers' first
// colours reach the scene in order, and its keys switch the frame and the background sets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameSceneFixture.h"
#include "engine/Camera.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/RenderSettings.h"
#include "engine/ui/ColorPicker.h"
#include "presentation/dev.h"

namespace {

using engine::Color;

// Loads the game scene with the developer panel, drives it through its toggle and its buttons, and
// reads the results off the scene's own objects. A test that needs the panel loads with the flag
// set, toggles the panel open and steps a frame before it looks at anything, since the pickers
// hand out their first colours only then. The script `dev` holds the starting colours, the pickers
// pass them on through `onColorChanged`, and the handles give both the panel and the parts it
// paints.
class DevPanel : public contenttest::GameSceneFixture {
protected:
    void loadWithPanel() {
        content::GameSceneContext c = context();
        c.dev = true;
        load(c);
    }
    content::DevPanel::Handles& panel() { return h().devPanel; }
    ::testing::AssertionResult near(Color a, Color b) {
        // The differences of the three channels are added up and alpha is left out: 0.005 off on
        // each gives 0.015 and passes, 0.01 on each gives 0.03 and fails.
        const float d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        if (d < 0.02f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ") is not ("
                                             << b.r << ", " << b.g << ", " << b.b << ")";
    }
};

TEST_F(DevPanel, ThereOnlyWhenAskedFor) {
    content::GameSceneContext c = context();
#ifdef NDEBUG
    EXPECT_FALSE(c.dev) << "a release build leaves it out unless asked";
#else
    EXPECT_TRUE(c.dev) << "a debug build has it";
#endif
    // Set by hand, so that the rest of the test runs alike in debug and release builds.
    c.dev = false;
    load(c);
    EXPECT_FALSE(panel().root);
    EXPECT_FALSE(h().devScript);
    // The result tells whether there is a panel to toggle, not whether it is open: the next test
    // gets true on closing as well.
    EXPECT_FALSE(content::GameScene::toggleDevPanel(h()));
}

TEST_F(DevPanel, TheFirstColoursReachTheSceneInOrderAndEachPickerItsPart) {
    loadWithPanel();
    ASSERT_TRUE(panel().root && h().devScript);
    EXPECT_FALSE(panel().root->activeSelf()) << "hidden until F2";
    presentation::dev& d = *h().devScript;
    // The panel starts from the scene's own colours; for the test, colours of its own.
    d.frameColor = Color(0.9f, 0.1f, 0.1f);
    d.bgColor = Color(0.1f, 0.8f, 0.2f);
    d.groundColor = Color(0.2f, 0.3f, 0.9f);
    d.fogColor = Color(0.7f, 0.7f, 0.1f);
    // Something else shares the ground's material: the panel must not repaint it.
    const std::shared_ptr<engine::Material> shared = h().ground->material;
    const Color sharedColour = shared->color();
    auto& other = scene.createNode("alsoThisMaterial").addComponent<engine::MeshRenderer>();
    other.material = shared;

    std::vector<std::string> order;
    const char* names[4] = {"frame", "background", "ground", "fog"};
    // The name is captured by value because `k` moves on; `order` is shared by reference, so the
    // four listeners write one list.
    for (int k = 0; k < 4; ++k)
        panel().pickers[size_t(k)]->onColorChanged.push_back(
            [&order, name = std::string(names[k])](Color) { order.push_back(name); });
    ASSERT_TRUE(content::GameScene::toggleDevPanel(h()));
    frames(1);
    // Comparing whole lists also catches a picker that reports twice.
    EXPECT_EQ(order, (std::vector<std::string>{"frame", "background", "ground", "fog"}));

    for (engine::ui::Image* img : h().frame.accents)
        EXPECT_TRUE(near(img->color, d.frameColor));
    EXPECT_TRUE(near(h().mainCam->backgroundColor, d.bgColor));
    EXPECT_TRUE(near(h().ground->material->color(), d.groundColor));
    EXPECT_TRUE(near(h().look->fogColor, d.fogColor));
    EXPECT_NE(h().ground->material, shared) << "the ground paints a copy";
    EXPECT_EQ(shared->color(), sharedColour);
    EXPECT_EQ(other.material->color(), sharedColour);

    // A pick on each picker moves only its own part.
    const Color fog = h().look->fogColor;
    // Index 2 is the ground, as in `names`. The expected colour is read back from the picker, so
    // the test needs no HSV conversion of its own.
    panel().pickers[2]->setHsv(0.33f, 0.6f, 0.7f);
    EXPECT_TRUE(near(h().ground->material->color(), panel().pickers[2]->color()));
    EXPECT_TRUE(near(h().look->fogColor, fog));
    EXPECT_TRUE(near(h().mainCam->backgroundColor, d.bgColor));
    // F2 again closes it.
    EXPECT_TRUE(content::GameScene::toggleDevPanel(h()));
    EXPECT_FALSE(panel().root->activeSelf());
}

// The second image is set against the others to keep the row mixed. With {true, false} it starts
// on, on, off and must end all off; flipping each image by itself would leave the third on.
TEST_F(DevPanel, TheFrameKeyTurnsEveryImageToTheOppositeOfTheFirst) {
    loadWithPanel();
    ASSERT_TRUE(content::GameScene::toggleDevPanel(h()));
    frames(1);
    const auto& imgs = h().frame.accents;
    ASSERT_GE(imgs.size(), 3u);
    struct Case {
        bool first;
        bool others; // every other image, except the second, which is the opposite
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.first) + std::to_string(c.others));
        imgs[0]->node().setActive(c.first);
        imgs[1]->node().setActive(!c.others);
        for (size_t k = 2; k < imgs.size(); ++k)
            imgs[k]->node().setActive(c.others);
        ASSERT_TRUE(tap(*panel().frameBtn));
        for (const auto* img : imgs)
            EXPECT_EQ(img->node().activeSelf(), !c.first);
    }
}

TEST_F(DevPanel, TheBackdropKeySwapsTheSetsAndTwicePutsThemBack) {
    loadWithPanel();
    ASSERT_TRUE(content::GameScene::toggleDevPanel(h()));
    frames(1);
    // Starting with fog off makes both taps visible: the first has to turn it on, the second off
    // again.
    h().look->fog = false;
    ASSERT_TRUE(h().backdrop->activeSelf());
    ASSERT_FALSE(panel().stage->activeSelf());
    ASSERT_TRUE(tap(*panel().bgBtn));
    EXPECT_TRUE(h().look->fog);
    EXPECT_FALSE(h().backdrop->activeSelf());
    EXPECT_TRUE(panel().stage->activeSelf());
    ASSERT_TRUE(tap(*panel().bgBtn));
    EXPECT_FALSE(h().look->fog);
    EXPECT_TRUE(h().backdrop->activeSelf());
    EXPECT_FALSE(panel().stage->activeSelf());
}

} // namespace
