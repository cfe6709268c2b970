// The frame loop the programs share: what ends a run, the fixed step, the overlay and the timed picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "app/FrameLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace {

// Members are destroyed in reverse order, so the input mapper and the renderer go before the
// window and the scene they were built from. Keep the declarations in this order.
struct Loop : testing::Test {
    app::RunOptions options;
    engine::Scene scene;
    std::unique_ptr<render::Window> window;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<app::InputMapper> input;
    std::ostringstream out, err;

    void SetUp() override {
        options.headless = true;
        options.fixedDt = true;
        render::WindowOptions wo;
        // The window has its own headless switch, apart from the one in the run options; both must
        // be set.
        wo.headless = true;
        wo.width = 60;
        wo.height = 130;
        window = std::make_unique<render::Window>(wo);
        renderer = std::make_unique<render::Renderer>(*window);
        input = std::make_unique<app::InputMapper>(scene);
    }
};

TEST_F(Loop, FixedStepsUntilTheHookOrTheFrameCountEndsTheRun) {
    options.frames = 50;
    app::FrameLoop loop(options, scene, *window, *renderer, *input);
    std::vector<double> nextTimes;
    // The hook gets the time the coming step will reach, not the current one: the third call sees
    // 3/60 s = 0.05 s.
    loop.hooks.beforeStep = [&](double next) { nextTimes.push_back(next); };
    // Asked after a step, so the run stops at frame 3, long before the limit of 50.
    loop.hooks.finished = [&] { return scene.time().frameCount() >= 3; };
    EXPECT_EQ(loop.run(out, err, "softserve"), 0);
    EXPECT_EQ(loop.frames(), 3);
    ASSERT_EQ(nextTimes.size(), 3u);
    EXPECT_NEAR(nextTimes[2], 3.0 / 60.0, 1e-6);

    // Without a hook that decides, --frames ends the run.
    options.frames = 4;
    // The scene's own frame count already stands at 3, but a new loop counts its frames from zero
    // and has none of the first loop's hooks.
    app::FrameLoop counted(options, scene, *window, *renderer, *input);
    EXPECT_EQ(counted.run(out, err, "softserve"), 0);
    EXPECT_EQ(counted.frames(), 4);
}

TEST_F(Loop, AHeadlessRunForAPictureEndsOnceItIsTakenAndTheOverlayFollowsItsSwitch) {
    // The process id keeps test processes that run at the same time from sharing one file.
    const auto shot =
        std::filesystem::temp_directory_path() / ("softserve-loop-" + std::to_string(::getpid()) + ".png");
    options.screenshot = shot;
    options.at = 0.2;
    options.showFps = true;
    engine::Node& panel = scene.createNode("overlay");
    // Starts switched off, so the check for an active panel passes only if the loop turned it on.
    panel.setActive(false);
    auto& text = scene.createNode("overlayText", &panel).addComponent<engine::ui::Text>();
    app::FrameLoop loop(options, scene, *window, *renderer, *input);
    loop.overlay.panel = panel;
    loop.overlay.text = text;
    loop.overlay.describe = [](const app::FrameTimes&) { return std::string("figures"); };
    EXPECT_EQ(loop.run(out, err, "softserve"), 0) << err.str();
    EXPECT_EQ(loop.frames(), 12); // 12 / 60 s reaches 0.2 s
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_NE(out.str().find("screenshot: "), std::string::npos);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(text.text, "figures"); // refreshed every 10th frame
    std::filesystem::remove(shot);
}

TEST_F(Loop, ARunThatEndsBeforeThePictureIsDueSaysSo) {
    options.screenshot = std::filesystem::temp_directory_path() / "softserve-never.png";
    options.at = 5.0;
    // Two frames reach 2/60 s, about 0.03 s, so the picture at 5 s is never due and the run
    // reports status 1.
    options.frames = 2;
    app::FrameLoop loop(options, scene, *window, *renderer, *input);
    EXPECT_EQ(loop.run(out, err, "softserve"), 1);
    EXPECT_NE(err.str().find("before --at 5"), std::string::npos) << err.str();
}

// The game is portrait in any window: the loop keeps the picture to the portrait shapes and the scene's
// screen and the pointers follow the picture, also when the window changes shape mid-run.
TEST_F(Loop, TheScreenIsThePortraitPictureOfTheWindowAndFollowsItsShape) {
    window->setSize(1920, 1080);
    options.frames = 3;
    app::FrameLoop loop(options, scene, *window, *renderer, *input);
    loop.hooks.beforeStep = [&](double) {
        // Runs ahead of the second step, so the first sample has the old shape and the third the
        // new one; the sample between them is not checked.
        if (scene.time().frameCount() == 1)
            window->setSize(400, 1200); // taller than any phone
    };
    std::vector<engine::Vec2> sizes, origins;
    // Serves as a probe after each step; returning false leaves the end of the run to the frame
    // count.
    loop.hooks.finished = [&] {
        sizes.push_back(scene.screen().size());
        origins.push_back(input->screenOrigin());
        return false;
    };
    EXPECT_EQ(loop.run(out, err, "softserve"), 0) << err.str();
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], engine::Vec2(608.f, 1080.f));
    // The bars share the spare width: (1920 - 608) / 2 = 656 on each side.
    EXPECT_EQ(origins[0], engine::Vec2(656.f, 0.f));
    EXPECT_EQ(sizes[2], engine::Vec2(400.f, 933.f));
    // In the tall window the bars lie above and below: 1200 - 933 = 267, and half of that is cut
    // to 133.
    EXPECT_EQ(origins[2], engine::Vec2(0.f, 133.f));
    EXPECT_EQ(renderer->letterbox().widest, app::FrameLoop::portrait.widest);
}

} // namespace
