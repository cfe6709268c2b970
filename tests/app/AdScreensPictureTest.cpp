/*
 * Renders a sandbox scene headlessly and drives one presenter through an interstitial card, a
 * rewarded card and a banner. Each stage sets the presenter's state, takes a picture, and checks
 * texts, button hits or a pixel. The stages share the scene and build on each other, so their
 * order matters.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/TestContent.h"

#include "content/panels/AdScreenPresenter.h"
#include "content/scenes/sandbox/SandboxScene.h"
#include "engine/ui/UiLayout.h"
#include "platform/PngCodec.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace {

/// The ad card and the banner drawn over the pour sandbox. With SOFTSERVE_DOC_PICTURES set to a folder
/// the pictures are written there (docs/ keeps them).
TEST(AdScreens, CardCoversTheGameAndTakesEveryPointerAndTheBannerSitsAtTheBottom) {
    render::WindowOptions wo;
    wo.headless = true;
    wo.width = 1080;
    wo.height = 1920;
    render::Window window(wo);
    render::Renderer renderer(window);
    content::SandboxScene sandbox(testsupport::loadConfig(), testsupport::loadStrings(),
                                  content::SandboxScene::defaultLevel);
    engine::Scene& scene = sandbox.scene();
    content::AdScreenPresenter presenter(scene);
    int closes = 0;
    presenter.onClose = [&] { ++closes; };
    scene.step(1.f / 60.f);
    const char* dir = std::getenv("SOFTSERVE_DOC_PICTURES");
    // Reads the frame back before presenting it. The image is returned whether or not a folder is
    // set, so the pixel check below works without writing files.
    auto shoot = [&](const char* name) {
        renderer.renderFrame(scene);
        const engine::RgbaImage image = renderer.readScreen();
        renderer.present();
        if (dir)
            platform::PngCodec::writeFile(std::filesystem::path(dir) / name, image);
        return image;
    };
    const engine::Vec2 screen(1080.f, 1920.f);

    platform::AdCardInfo info;
    info.format = "Interstitial";
    info.seconds = 5.0;
    presenter.showCard(info);
    // The argument is the time left, shown rounded up: 3.4 reads as 4, and 2.2 on the rewarded
    // card as 3.
    presenter.updateCard(3.4);
    EXPECT_EQ(presenter.card().countdown->text, "4");
    shoot("ad-interstitial.png");
    // A tap on a tap button's place reaches the card, not the game.
    const auto elements = engine::ui::UiLayout::layout(scene, screen);
    EXPECT_EQ(engine::ui::UiLayout::hitButton(elements, {540.f, 1800.f}), nullptr);
    EXPECT_EQ(engine::ui::UiLayout::hitButton(elements, {540.f, 960.f}), presenter.card().body);
    EXPECT_EQ(engine::ui::UiLayout::hitButton(elements, {1080.f - 92.f, 92.f}), presenter.card().close);

    info.format = "Rewarded";
    info.rewarded = true;
    info.creative = 1;
    presenter.showCard(info);
    presenter.updateCard(2.2);
    EXPECT_NE(presenter.card().rewardText->text.find("Reward in 3 s"), std::string::npos);
    shoot("ad-rewarded.png");
    // The card takes hits across the screen, so it must go before the banner is pictured and
    // tapped.
    presenter.hideCard();

    presenter.setBanner(true, engine::Color::white());
    const engine::RgbaImage withBanner = shoot("ad-banner.png");
    // Gives the first of a pixel's four bytes, its red value: (540, 1909) is at byte (1909 * 1080
    // + 540) * 4 = 8249040.
    const auto px = [&](int x, int y) { return withBanner.bytes()[(size_t(y) * 1080 + size_t(x)) * 4]; };
    EXPECT_GE(px(540, 1919 - 10), 235) << "the white strip at the bottom";
    // The layout is computed afresh, since the earlier elements describe the screen with the card
    // still up.
    EXPECT_EQ(engine::ui::UiLayout::hitButton(engine::ui::UiLayout::layout(scene, screen), {300.f, 1900.f}),
              presenter.banner().button);
}

} // namespace
