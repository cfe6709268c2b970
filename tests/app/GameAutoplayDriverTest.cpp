// The game's level driver on the real game scene, through the input mapping: the menu errands run on
// every level's menu before the pour, pressing real buttons, and the level then plays to its end; the cone
// shop errand buys through the shop's own buttons and pages, and the next level is served in the prize.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/ConeShopErrand.h"
#include "app/GameAutoplay.h"
#include "app/InputMapper.h"
#include "content/GameSceneFixture.h"
#include "cream/CreamDispenser.h"
#include "engine/ui/PagedView.h"
#include "game/GameFlow.h"
#include "game/config/SaveKeys.h"
#include "game/gameManager.h"
#include "shop/shopManager.h"

namespace {

using game::config::SaveKeys;

class GameAutoplayDriver : public contenttest::GameSceneFixture {
protected:
    const engine::Vec2 screen{540.f, 1170.f};

    /// A returning player of the new configuration (gems and the cone shop) on level 3.
    void returning() {
        store->save(SaveKeys::firstTime, std::string(SaveKeys::done));
        store->save(SaveKeys::cohort, std::string(SaveKeys::cohort_1));
        store->save(SaveKeys::cohort2, std::string(SaveKeys::cohort_3));
        store->save(SaveKeys::ratingGiven, true);
        store->save(SaveKeys::level, 3);
    }

    /// Loads the level and lets the driver play it until the next load, through the input mapping; `watch`
    /// sees every event the driver sends and every frame. The next level's controller has started on return.
    void playLevel(app::GameAutoplay& driver, const std::function<void(const render::Event*)>& watch = {}) {
        app::InputMapper input(scene, screen);
        load();
        driver.loaded(scene.time().time());
        const int loads = scene.loadCount();
        for (int frame = 0; frame < 60 * 60 && scene.loadCount() == loads; ++frame) {
            for (const render::Event& e : driver.events(scene.time().time() + dt, {0.f, 0.f}, screen)) {
                if (watch)
                    watch(&e);
                scene.postInput([&input, e] { input.handle(e); });
            }
            frames(1);
            if (watch)
                watch(nullptr);
            ASSERT_TRUE(driver.stuck().empty()) << driver.stuck();
        }
        ASSERT_EQ(scene.loadCount(), loads + 1) << "the level was played and left";
        frames(1);
    }
};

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

TEST_F(GameAutoplayDriver, TheConeShopErrandBuysPageAfterPageAndTheNextLevelIsServedThePrize) {
    // Page 0 lacks one cone; 250 gems buy it (100) and then one of page 1 (150), reached by a swipe.
    returning();
    std::vector<int> owned;
    for (int id = 0; id < 8; ++id)
        owned.push_back(id);
    store->saveIntList(SaveKeys::unlockedCones, owned);
    store->save(SaveKeys::equippedCone, 0);
    store->save(SaveKeys::gem, 250.0);
    app::GameAutoplay driver(scene, handles, nullptr, app::GameAutoplay::Choices::Plain);
    driver.addMenuErrand(app::ConeShopErrand());
    int moves = 0;
    std::vector<int> drawnOnPage; // the page on show at each draw's start
    bool drawing = false, pouredWhileOpen = false;
    playLevel(driver, [&](const render::Event* e) {
        if (e) {
            moves += e->type == render::Event::Type::FingerMove;
            return;
        }
        const shop::shopManager& sm = *h().shopManager;
        if (sm.drawing() && !drawing)
            drawnOnPage.push_back(h().shop.pages->currentPage());
        drawing = sm.drawing();
        pouredWhileOpen =
            pouredWhileOpen || (h().shop.root->activeInHierarchy() && h().rig.dispenser->IsPouring());
    });
    EXPECT_EQ(drawnOnPage, (std::vector<int>{0, 1}));
    EXPECT_GE(moves, app::GameAutoplay::swipeSteps) << "page 1 was reached by a swipe";
    EXPECT_FALSE(pouredWhileOpen);
    const std::vector<int> unlocked = store->loadIntList(SaveKeys::unlockedCones);
    ASSERT_EQ(unlocked.size(), 10u);
    EXPECT_EQ(unlocked[8], 8);
    const int prize = unlocked[9];
    EXPECT_GE(prize, 9);
    EXPECT_LE(prize, 17);
    EXPECT_EQ(store->loadInt(SaveKeys::equippedCone), prize);
    EXPECT_EQ(store->loadDouble(SaveKeys::gem), 0.0) << "level 3 pays no gems: both prices were paid";
    // The next level stands on the prize.
    EXPECT_EQ(h().gm->level, 4);
    EXPECT_EQ(h().gm->equippedCone, prize);
    for (size_t id = 0; id < h().cones.cones.size(); ++id)
        EXPECT_EQ(h().cones.cones[id]->activeSelf(), int(id) == prize) << id;
}

TEST_F(GameAutoplayDriver, TheConeShopErrandLeavesTheShopShutWhenTheGemsFallShort) {
    returning();
    store->saveIntList(SaveKeys::unlockedCones, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    store->save(SaveKeys::gem, 149.0); // page 1 costs 150
    app::GameAutoplay driver(scene, handles, nullptr, app::GameAutoplay::Choices::Plain);
    driver.addMenuErrand(app::ConeShopErrand());
    bool opened = false;
    playLevel(driver, [&](const render::Event* e) {
        if (!e)
            opened = opened || h().shop.root->activeInHierarchy();
    });
    EXPECT_FALSE(opened);
    EXPECT_EQ(store->loadIntList(SaveKeys::unlockedCones).size(), 9u);
    EXPECT_EQ(store->loadDouble(SaveKeys::gem), 149.0);
}

} // namespace
