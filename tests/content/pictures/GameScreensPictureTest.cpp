// Pictures of the game's screens as a player sees them, drawn headless at 1080 x 1920 from the real game
// scene: the menu with the first lesson, play, the match panel at three stars, the mystery box opening
// with its gems in the air, the gallery list of a dozen photos and one photo's view, the rating question,
// the consent form, the swirl lesson and, in the Chinese edition, the share sheet. They go to the build
// folder's pictures, and to SOFTSERVE_DOC_PICTURES when set (docs/ keeps them); each test also checks the
// state it photographs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "content/GameSceneFixture.h"
#include "content/kit/IconPainter.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "content/panels/ShareSheetPresenter.h"
#include "content/props/ConeIcons.h"
#include "cream/CreamMachine.h"
#include "edition/Edition.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/RenderTexture.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedView.h"
#include "engine/ui/Text.h"
#include "game/GalleryThumbnails.h"
#include "game/config/SaveKeys.h"
#include "game/gameManager.h"
#include "game/mysteryBox.h"
#include "platform/PngCodec.h"
#include "render/RenderFixture.h"
#include "shop/shopManager.h"

namespace {

using game::config::SaveKeys;

class GameScreens : public contenttest::GameSceneFixture {
protected:
    render::Renderer* renderer = nullptr;

    void SetUp() override {
        GameSceneFixture::SetUp();
        rendertest::Gpu& g = rendertest::Gpu::get();
        ASSERT_TRUE(g.renderer) << "no offscreen GL context: " << g.error;
        renderer = g.renderer.get();
        scene.screen().setSize({1080.f, 1920.f});
    }

    /// A returning player of the new configuration, past the first lessons.
    void returning(int level) {
        store->save(SaveKeys::firstTime, std::string(SaveKeys::done));
        store->save(SaveKeys::haptic, std::string(SaveKeys::on));
        store->saveIntList(SaveKeys::unlockedCones, {0, 4, 12});
        store->save(SaveKeys::equippedCone, 12);
        store->save(SaveKeys::cohort, std::string(SaveKeys::cohort_1));
        store->save(SaveKeys::cohort2, std::string(SaveKeys::cohort_3));
        store->save(SaveKeys::ratingGiven, true);
        store->save(SaveKeys::level, level);
        store->save(SaveKeys::money, 1240.0);
        store->save(SaveKeys::gem, 135.0);
        store->save(SaveKeys::bg, 3);
    }

    static std::string edition(const std::string& name) {
        return name + (edition::Edition::isChinese() ? "-cn" : "") + ".png";
    }

    engine::RgbaImage shoot(const std::string& name) {
        // The game's view and its screens, into a phone-sized picture.
        auto target = std::make_shared<engine::RenderTexture>(1080, 1920);
        renderer->renderScene(scene, *h().mainCam, target.get());
        renderer->renderUi(scene, target.get());
        engine::RgbaImage image = renderer->readPixels(*target);
        const auto dir = std::filesystem::path(SOFTSERVE_BINARY_DIR) / "pictures";
        std::filesystem::create_directories(dir);
        platform::PngCodec::writeFile(dir / edition(name), image);
        if (const char* docs = std::getenv("SOFTSERVE_DOC_PICTURES"))
            platform::PngCodec::writeFile(std::filesystem::path(docs) / edition(name), image);
        return image;
    }

    /// Holds tap `slot` until the machine has laid the stack.
    void pourUntilComplete(int slot) {
        engine::ui::Button& key = *h().tapButtons[size_t(slot)];
        key.pointerDown(11);
        for (int i = 0; i < 60 * 40 && !h().rig.machine->iceCreamCompleted; ++i)
            frames(1);
        key.pointerUp(11, true);
        ASSERT_TRUE(h().rig.machine->iceCreamCompleted) << "the stack was not completed in 40 s";
    }
};

TEST_F(GameScreens, TheMenuOfAFreshInstallWithTheFirstLesson) {
    load();
    play(1.f);
    EXPECT_TRUE(h().tutorials[0].root->activeInHierarchy());
    EXPECT_FALSE(h().menu.playHint->activeInHierarchy()) << "the hint steps aside for the lesson";
    shoot("game-menu");
}

TEST_F(GameScreens, PlayAndTheMatchPanelAtThreeStars) {
    returning(4);
    load();
    play(0.5f);
    // Level 4 asks for two flavours: the first half with one tap, then the other.
    engine::ui::Button& first = *h().tapButtons[0];
    first.pointerDown(5);
    play(2.5f);
    first.pointerUp(5, true);
    h().tapButtons[1]->pointerDown(6);
    play(1.2f);
    shoot("game-play");
    h().tapButtons[1]->pointerUp(6, true);
    pourUntilComplete(1);
    play(2.f);
    // The box's bar after the level, then the match panel.
    ASSERT_TRUE(h().box.root->activeInHierarchy());
    play(1.f);
    ASSERT_TRUE(tap(*h().box.next));
    play(3.f);
    ASSERT_TRUE(h().match.root->activeInHierarchy());
    const float percentage = h().gm->matchPercentage();
    EXPECT_GE(percentage, 75.f) << "the plan pours close to the target";
    for (const auto& star : h().match.stars)
        EXPECT_TRUE(star.lit->activeInHierarchy());
    shoot("game-match");

    if (edition::Edition::isChinese()) {
        content::ShareSheetPresenter share(scene, strings);
        platform::ShareSheetInfo info;
        info.title = strings.text("sandbox.title");
        info.description = "我做了一个双色旋涡冰淇淋，快来挑战我吧！";
        info.fileName = "softserve-20250101-120000.mp4";
        share.showShareSheet(info, [](bool) {});
        play(0.5f);
        shoot("game-share");
    }
}

TEST_F(GameScreens, TheMysteryBoxBurstsWithGemsInTheAir) {
    returning(10);
    store->save(SaveKeys::mysterBoxCount, 4);
    load();
    // A moment of pouring starts play (the menu goes), then the stack is taken as complete.
    h().tapButtons[0]->pointerDown(4);
    play(0.4f);
    h().tapButtons[0]->pointerUp(4, true);
    h().gm->startLevelCompleted();
    play(2.5f);
    ASSERT_TRUE(h().box.openBtn->activeInHierarchy());
    shoot("game-box");
    // The rewarded ad has paid out: the box opens, and its clip bursts the gems.
    h().gm->playMysteryBoxAnimation();
    play(content::MysteryBoxPanel::burstTime + 0.35f);
    EXPECT_GT(h().mysteryBox->reward(), 0);
    EXPECT_GT(h().gm->gemsInFlight(), 0);
    shoot("game-box-open");
}

TEST_F(GameScreens, TheGalleryOfADozenPhotosAndOneView) {
    returning(14);
    load();
    play(0.2f);
    // A dozen decorated ice creams, photographed as the level's end does.
    game::gameManager& gm = *h().gm;
    for (int k = 0; k < 12; ++k) {
        std::vector<engine::Node*> made;
        for (auto& c : gm.cones)
            c->setActive(false);
        gm.cones[size_t((k * 5) % 36)]->setActive(true);
        gm.levelId = k;
        made.push_back(
            &scene.instantiate(*gm.iceCreams[size_t(k)], engine::Vec3(0.f), engine::Quat(1, 0, 0, 0)));
        const int d = k % int(gm.decorations.size());
        engine::Node& deco =
            scene.instantiate(*gm.decorations[size_t(d)], engine::Vec3(0.f), engine::Quat(1, 0, 0, 0));
        made.push_back(&deco);
        play(1.5f);
        gm.TakeScreenShot(d);
        store->flush();
        for (engine::Node* n : made)
            n->destroy();
        frames(1);
    }
    // The next start lists them; the gallery loads their thumbnails as it opens.
    ASSERT_TRUE(tap(*h().game.restartBtn));
    play(0.5f);
    ASSERT_TRUE(tap(*h().menu.galleryBtn));
    play(0.5f);
    ASSERT_EQ(h().gallery.galleryItemContainer->childCount(), 12);
    // The thumbnails are decoded in the background: wait (in real time) until every one shows its photo.
    const auto loading = game::GalleryThumbnails::loadingPicture();
    const auto shown = [&] {
        int n = 0;
        for (int i = 0; i < h().gallery.galleryItemContainer->childCount(); ++i) {
            const auto& sprite =
                h().gallery.galleryItemContainer->child(i).child(1).getComponent<engine::ui::Image>()->sprite;
            if (sprite && sprite->texture != loading)
                ++n;
        }
        return n;
    };
    for (int i = 0; i < 500 && shown() < 12; ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    EXPECT_EQ(shown(), 12);
    shoot("game-gallery");

    auto* third = h().gallery.galleryItemContainer->child(2).getComponent<engine::ui::Button>();
    ASSERT_TRUE(third && tap(*third));
    play(1.6f);
    EXPECT_TRUE(h().galleryView.root->activeInHierarchy());
    EXPECT_TRUE(h().decoration.root->activeInHierarchy());
    shoot("game-gallery-view");
}

TEST_F(GameScreens, TheRatingQuestionAndTheConsentForm) {
    returning(6);
    store->deleteKey(SaveKeys::ratingGiven);
    store->save(SaveKeys::sessionCount, 4);
    load();
    play(0.6f);
    ASSERT_TRUE(h().rating.root->activeInHierarchy());
    shoot("game-rating");
    ASSERT_TRUE(tap(*h().rating.declineBtn));
    h().consent.root->setActive(true);
    play(0.6f);
    shoot("game-consent");
}

TEST_F(GameScreens, TheSwirlLesson) {
    returning(11);
    load();
    play(1.f);
    EXPECT_TRUE(h().tutorials[1].root->activeInHierarchy());
    shoot("game-tutorial-swirl");
}

TEST_F(GameScreens, TheConeShopOnTwoPagesAndADraw) {
    returning(7);
    store->saveIntList(SaveKeys::unlockedCones, {0, 2, 4, 7, 11, 15});
    store->save(SaveKeys::equippedCone, 4);
    store->save(SaveKeys::gem, 235.0);
    load();
    play(0.3f);
    ASSERT_TRUE(tap(*h().menu.coneShopBtn));
    play(0.6f);
    ASSERT_EQ(h().shop.pages->currentPage(), 0);
    EXPECT_TRUE(content::ConeIcons::drawn()) << "the items show pictures of the cone models";
    shoot("shop-page1");
    h().shop.pages->goToPage(1);
    play(0.6f);
    ASSERT_EQ(h().shop.pages->currentPage(), 1);
    shoot("shop-page2");
    // Mid-draw: the highlight rests on one of the page's locked cones.
    ASSERT_TRUE(tap(*h().shop.buyBtn));
    play(0.45f);
    ASSERT_TRUE(h().shopManager->drawing());
    shoot("shop-draw");
}

// The colour panel over the menu, and a pick of the counter's colour, which lies on the cached still
// layer: the cached picture redraws by itself, once.
TEST_F(GameScreens, TheColourPanelRecoloursTheCachedBackdrop) {
    returning(5);
    content::GameSceneContext c = context();
    c.dev = true;
    load(c);
    play(0.3f);
    ASSERT_TRUE(content::GameScene::toggleDevPanel(h()));
    play(0.3f);
    renderer->setCachedLayers(1u << content::GameScene::stillLayer);
    const auto frame = [&] {
        renderer->renderFrame(scene);
        return renderer->readScreen();
    };
    const engine::RgbaImage before = frame();
    frame();
    const uint64_t draws = renderer->cachedLayerDraws();
    h().devPanel.pickers[2]->setHsv(0.45f, 0.55f, 0.85f);
    const engine::RgbaImage after = frame();
    EXPECT_EQ(renderer->cachedLayerDraws(), draws + 1) << "the cached picture redraws once";
    frame();
    EXPECT_EQ(renderer->cachedLayerDraws(), draws + 1);
    renderer->setCachedLayers(0);
    ASSERT_EQ(before.bytes().size(), after.bytes().size());
    size_t changed = 0;
    for (size_t i = 0; i + 3 < before.bytes().size(); i += 4)
        changed += std::abs(int(before.bytes()[i]) - int(after.bytes()[i])) +
                               std::abs(int(before.bytes()[i + 1]) - int(after.bytes()[i + 1])) >
                           24
                       ? 1
                       : 0;
    EXPECT_GT(double(changed) / double(before.bytes().size() / 4), 0.02) << "the counter took the colour";
    shoot("dev-panel");
}

TEST(GameIcons, EveryIconOnOneSheet) {
    rendertest::Gpu& g = rendertest::Gpu::get();
    ASSERT_TRUE(g.renderer) << g.error;
    engine::Scene s;
    s.screen().setSize({1080.f, 1920.f});
    engine::Node& c = content::UiKit::canvas(s, "sheet", 0);
    engine::Node& wall = content::SceneKit::fill(s, "wall", &c);
    content::SceneKit::roundedImage(wall, engine::Color::white(), 0.f).sprite =
        content::IconPainter::gradient(engine::Color(1.f, 0.9f, 0.82f), engine::Color(0.93f, 0.86f, 0.8f));
    int k = 0;
    for (auto icon : content::IconPainter::all) {
        content::UiKit::icon(
            s, "icon", &c, icon,
            content::UiKit::Place({0.f, 1.f}, {220.f, 220.f},
                                  {40.f + float(k % 4) * 255.f, -40.f - float(k / 4) * 255.f}));
        ++k;
    }
    s.step(1.f / 60.f);
    auto target = std::make_shared<engine::RenderTexture>(1080, 1920);
    g.renderer->renderUi(s, target.get());
    const engine::RgbaImage image = g.renderer->readPixels(*target);
    if (const char* docs = std::getenv("SOFTSERVE_DOC_PICTURES"))
        platform::PngCodec::writeFile(std::filesystem::path(docs) / "icons.png", image);
    EXPECT_FALSE(image.empty());
}

} // namespace
