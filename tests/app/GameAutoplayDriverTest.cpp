// The game's level driver on the real game scene, through the input mapping: the menu errands run on
// every level's menu before the pour, pressing real buttons, and the level then plays to its end.

#include <gtest/gtest.h>

#include "app/GameAutoplay.h"
#include "app/InputMapper.h"
#include "content/GameSceneFixture.h"
#include "cream/CreamDispenser.h"
#include "game/GameFlow.h"
#include "game/config/SaveKeys.h"
#include "game/gameManager.h"

namespace {

using game::config::SaveKeys;

class GameAutoplayDriver : public contenttest::GameSceneFixture {};

TEST_F(GameAutoplayDriver, MenuErrandsRunBeforeThePourAndTheLevelPlaysToItsEnd) {
    store->save(SaveKeys::firstTime, std::string(SaveKeys::done));
    store->save(SaveKeys::cohort, std::string(SaveKeys::cohort_1));
    store->save(SaveKeys::cohort2, std::string(SaveKeys::cohort_3));
    store->save(SaveKeys::ratingGiven, true);
    store->save(SaveKeys::level, 3);
    const engine::Vec2 screen(540.f, 1170.f);
    app::InputMapper input(scene, screen);
    app::GameAutoplay driver(scene, handles, nullptr, app::GameAutoplay::Choices::Plain);
    // The errand opens the gallery through its button and closes it through its back button; only then
    // is the level poured.
    int step = 0;
    bool pouredBeforeDone = false;
    driver.addMenuErrand([&](app::GameAutoplay& d) {
        const content::GameScene::Handles& h = d.handles();
        pouredBeforeDone = pouredBeforeDone || h.rig.dispenser->IsPouring();
        const bool open = h.gallery.root->activeInHierarchy();
        if (step == 0 && d.press(*h.menu.galleryBtn))
            step = 1;
        else if (step == 1 && open && d.press(*h.gallery.backBtn))
            step = 2;
        return step == 2 && !open;
    });
    load();
    driver.loaded(scene.time().time());
    const int loads = scene.loadCount();
    bool galleryShown = false;
    for (int frame = 0; frame < 60 * 60 && scene.loadCount() == loads; ++frame) {
        for (const render::Event& e : driver.events(scene.time().time() + dt, {0.f, 0.f}, screen))
            scene.postInput([&input, e] { input.handle(e); });
        frames(1);
        galleryShown = galleryShown || h().gallery.root->activeInHierarchy();
        ASSERT_TRUE(driver.stuck().empty()) << driver.stuck();
    }
    EXPECT_TRUE(galleryShown) << "the errand's tap reached the gallery button";
    EXPECT_EQ(step, 2);
    EXPECT_FALSE(pouredBeforeDone) << "nothing is poured while the errands run";
    EXPECT_EQ(scene.loadCount(), loads + 1) << "the level was played and left";
    EXPECT_EQ(store->loadInt(SaveKeys::level), 4);
}

} // namespace
