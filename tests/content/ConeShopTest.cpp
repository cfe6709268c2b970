// The cone shop in the real game scene: opened from the menu's cone key, bought from and equipped through
// its own buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/GameSceneFixture.h"
#include "engine/Log.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/PagedView.h"
#include "engine/ui/Text.h"
#include "game/config/SaveKeys.h"
#include "game/gameManager.h"
#include "platform/analytics/GameAnalytics.h"
#include "services/ads/advert.h"
#include "shop/ConeDraw.h"
#include "shop/shopManager.h"

namespace {

using engine::Node;
using game::config::SaveKeys;

class RecordingAnalytics final : public platform::GameAnalytics {
public:
    std::vector<std::string> design;
    void initialize() override {}
    void addProgressionEvent(platform::ProgressionStatus, const std::string&) override {}
    void addDesignEvent(const std::string& name) override { design.push_back(name); }
};

class ConeShop : public contenttest::GameSceneFixture {
protected:
    RecordingAnalytics analytics;

    void SetUp() override {
        GameSceneFixture::SetUp();
        services::ServiceHub::Parts parts;
        parts.store = store.get();
        parts.gameAnalytics = &analytics;
        services::ServiceHub::install(parts);
        // The new configuration: the one with gems and the cone shop.
        store->save(SaveKeys::cohort, std::string(SaveKeys::cohort_1));
        store->save(SaveKeys::cohort2, std::string(SaveKeys::cohort_3));
    }

    /// A returning player with these cones and gems.
    void returning(const std::vector<int>& owned, int equipped, double gems) {
        store->save(SaveKeys::firstTime, std::string(SaveKeys::done));
        store->save(SaveKeys::ratingGiven, true);
        store->save(SaveKeys::level, 3);
        store->saveIntList(SaveKeys::unlockedCones, owned);
        store->save(SaveKeys::equippedCone, equipped);
        store->save(SaveKeys::gem, gems);
    }

    /// Every cone except `locked`, from the first `pages` pages.
    static std::vector<int> allBut(const std::vector<int>& locked, int pages = 4) {
        std::vector<int> owned;
        for (int id = 0; id < 9 * pages; ++id)
            if (std::find(locked.begin(), locked.end(), id) == locked.end())
                owned.push_back(id);
        return owned;
    }

    /// A new install for the next case of a table: the next loadShop() loads the scene again.
    void fresh() {
        TearDown();
        store = platform::SqliteSaveStore::openInMemory();
        SetUp();
    }
    /// Loads the scene, or (for a later case) reloads it, and runs its controller's start.
    void loadShop() {
        if (scene.loadCount() == 0) {
            load();
            return;
        }
        scene.requestReload();
        frames(2);
    }

    shop::shopManager& shop() { return *h().shopManager; }
    const content::ConeShopPanel::Handles& panel() { return h().shop; }

    ::testing::AssertionResult open() {
        auto tapped = tap(*h().menu.coneShopBtn);
        if (tapped)
            frames(1);
        return tapped;
    }

    std::vector<int> equippedMarks() {
        std::vector<int> ids;
        for (size_t id = 0; id < panel().items.size(); ++id)
            if (panel().items[id].equipped->activeSelf())
                ids.push_back(int(id));
        return ids;
    }
    bool owned(int id) {
        const auto& it = panel().items[size_t(id)];
        return !it.lock->activeSelf() && it.owned->activeSelf();
    }
    std::vector<int> saved() { return store->loadIntList(SaveKeys::unlockedCones); }

    /// Steps until the draw has ended; the frames it took.
    int finishDraw() {
        int n = 0;
        while (shop().drawing() && n < 600) {
            frames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(ConeShop, AFirstRunOpensOnPageZeroWithConeZeroOwnedAndEquipped) {
    load();
    EXPECT_FALSE(panel().root->activeSelf());
    ASSERT_TRUE(open());
    EXPECT_TRUE(panel().root->activeSelf());
    EXPECT_EQ(panel().pages->currentPage(), 0);
    EXPECT_EQ(panel().priceLabel->text, "100");
    EXPECT_EQ(panel().tierLabels[0]->text, strings.text("shop.tier0"));
    EXPECT_EQ(panel().tierLabels[1]->text, strings.text("shop.tier0"));
    EXPECT_TRUE(owned(0));
    EXPECT_EQ(equippedMarks(), std::vector<int>{0});
    for (int id = 1; id < 36; ++id)
        EXPECT_TRUE(panel().items[size_t(id)].lock->activeSelf()) << id;
    // No gems yet: the key shows, but takes no press.
    EXPECT_TRUE(panel().buyBtn->node().activeSelf());
    EXPECT_FALSE(panel().buyBtn->interactable);
    EXPECT_EQ(shop().locked(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    // Every opening is reported; closing is not.
    ASSERT_TRUE(tap(*panel().closeBtn));
    EXPECT_FALSE(panel().root->activeSelf());
    ASSERT_TRUE(open());
    EXPECT_EQ(std::count(analytics.design.begin(), analytics.design.end(), "ShopOpen"), 2);
    EXPECT_TRUE(content::GameScene::back(h()));
    EXPECT_FALSE(panel().root->activeSelf());
}

TEST_F(ConeShop, EachPageShowsItsTierPriceAndColour) {
    returning({0}, 0, 175.0);
    load();
    ASSERT_TRUE(open());
    struct Case {
        int page;
        const char* price;
        bool affordable;
    };
    for (const Case c :
         {Case{1, "150", true}, Case{3, "250", false}, Case{2, "200", false}, Case{0, "100", true}}) {
        SCOPED_TRACE(c.page);
        panel().pages->SetPage(c.page);
        EXPECT_EQ(panel().priceLabel->text, c.price);
        EXPECT_EQ(shop().price(), 100 + 50 * c.page);
        const std::string name = strings.text("shop.tier" + std::to_string(c.page));
        EXPECT_EQ(panel().tierLabels[0]->text, name);
        EXPECT_EQ(panel().tierLabels[1]->text, name);
        EXPECT_EQ(panel().tierLabels[1]->color, panel().tierColors[size_t(c.page)]);
        EXPECT_EQ(panel().buyBtn->interactable, c.affordable);
        // The locked cones are those of the page on show.
        ASSERT_FALSE(shop().locked().empty());
        EXPECT_EQ(shop().locked().front() / 9, c.page);
    }
    // The four tiers differ in name and colour.
    std::set<std::string> names(panel().tierNames.begin(), panel().tierNames.end());
    std::set<std::string> cn(panel().tierNamesChinese.begin(), panel().tierNamesChinese.end());
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(cn.size(), 4u);
    for (size_t a = 0; a < 4; ++a)
        for (size_t b = a + 1; b < 4; ++b)
            EXPECT_NE(panel().tierColors[a], panel().tierColors[b]);
}

TEST_F(ConeShop, AFullPageHidesTheBuyKeyAndShowsItsNotice) {
    returning(allBut({}, 1), 4, 500.0);
    load();
    ASSERT_TRUE(open());
    EXPECT_EQ(panel().pages->currentPage(), 0);
    EXPECT_FALSE(panel().buyBtn->node().activeSelf());
    EXPECT_EQ(panel().tierLabels[1]->text, strings.text("shop.tier0"));
    frames(1);
    EXPECT_TRUE(panel().completeNotice->activeInHierarchy());
    // A page with cones left brings the key back, and the notice goes.
    panel().pages->SetPage(1);
    frames(1);
    EXPECT_TRUE(panel().buyBtn->node().activeSelf());
    EXPECT_TRUE(panel().buyBtn->interactable);
    EXPECT_FALSE(panel().completeNotice->activeInHierarchy());
    // A click on the hidden key's operation pays nothing either.
    panel().pages->SetPage(0);
    shop().unlockCone();
    EXPECT_FALSE(shop().drawing());
    EXPECT_DOUBLE_EQ(h().gm->gem, 500.0);
}

TEST_F(ConeShop, ADrawLastsATenthPerLockedConeDoubledBelowFive) {
    struct Case {
        std::vector<int> locked; // on page 2, the page on show
        float seconds;
    };
    const std::vector<Case> cases = {{{22}, 0.2f},
                                     {{18, 20, 23, 26}, 0.8f},
                                     {{18, 19, 21, 24, 25}, 0.5f},
                                     {{18, 19, 20, 21, 22, 23, 24, 25, 26}, 0.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locked.size());
        fresh();
        returning(allBut(c.locked, 3), 3, 200.0);
        loadShop();
        ASSERT_TRUE(open());
        panel().pages->SetPage(2);
        ASSERT_EQ(shop().locked(), c.locked);
        ASSERT_TRUE(panel().buyBtn->interactable);
        ASSERT_TRUE(tap(*panel().buyBtn));
        ASSERT_TRUE(shop().drawing());
        // Paid, and the prize is saved before the show: a locked cone of the page on show.
        EXPECT_DOUBLE_EQ(h().gm->gem, 0.0);
        EXPECT_FALSE(panel().buyBtn->interactable);
        const int prize = shop().lastDraw().back();
        std::vector<int> visits = shop().lastDraw();
        std::sort(visits.begin(), visits.end());
        EXPECT_EQ(visits, c.locked) << "the highlight visits every candidate once a lap";
        EXPECT_EQ(saved().back(), prize);
        EXPECT_EQ(store->loadInt(SaveKeys::equippedCone), 3) << "equipped at the end, not before";
        EXPECT_EQ(panel().highlight->color.a, 1.f);

        const int took = finishDraw();
        EXPECT_NEAR(float(took) * dt, c.seconds, 1.5f * dt);
        EXPECT_EQ(store->loadInt(SaveKeys::equippedCone), prize);
        EXPECT_EQ(equippedMarks(), std::vector<int>{prize});
        EXPECT_TRUE(owned(prize));
        EXPECT_TRUE(panel().confetti->activeInHierarchy());
        // Exactly the price was paid: nothing is left, so the key takes no press (or, for the page's last
        // cone, is gone).
        EXPECT_FALSE(panel().buyBtn->interactable && panel().buyBtn->node().activeSelf());
        EXPECT_EQ(panel().buyBtn->node().activeSelf(), c.locked.size() > 1);
        play(0.3f);
        EXPECT_EQ(panel().highlight->color.a, 0.f) << "the highlight fades once the prize is won";
        // The next level serves the prize.
        h().gm->goHome();
        frames(2);
        EXPECT_EQ(h().gm->equippedCone, prize);
    }
}

TEST_F(ConeShop, DuringADrawTheKeyStaysOffAndThePagesStayStill) {
    returning({0}, 0, 300.0);
    load();
    ASSERT_TRUE(open());
    ASSERT_TRUE(tap(*panel().buyBtn));
    ASSERT_TRUE(shop().drawing());
    const std::vector<int> order = shop().lastDraw();
    play(0.25f);
    // The "gems" reward arrives mid-draw: the shop is refreshed but its key stays off.
    h().gm->addGem(100.0);
    EXPECT_DOUBLE_EQ(h().gm->gem, 300.0);
    EXPECT_FALSE(panel().buyBtn->interactable);
    // A second click (a key press the button let through) pays and draws nothing.
    shop().unlockCone();
    EXPECT_DOUBLE_EQ(h().gm->gem, 300.0);
    EXPECT_EQ(shop().lastDraw(), order);
    // A swipe does not turn the page.
    engine::ui::PointerEvent e;
    e.screenSize = {1080.f, 1920.f};
    panel().pages->onBeginDrag(e);
    e.delta = {-700.f, 0.f};
    panel().pages->onDrag(e);
    panel().pages->onEndDrag(e);
    frames(20);
    EXPECT_EQ(panel().pages->currentPage(), 0);
    EXPECT_FLOAT_EQ(panel().pages->position(), 0.f);
    EXPECT_EQ(saved().size(), 2u) << "one prize";

    finishDraw();
    // After the draw the key works again, and a swipe turns the page.
    EXPECT_TRUE(panel().buyBtn->interactable);
    panel().pages->onBeginDrag(e);
    panel().pages->onDrag(e);
    panel().pages->onEndDrag(e);
    EXPECT_EQ(panel().pages->currentPage(), 1);
}

TEST_F(ConeShop, ADrawGoesOnWhenTheShopIsClosed) {
    returning({0}, 0, 100.0);
    load();
    ASSERT_TRUE(open());
    ASSERT_TRUE(tap(*panel().buyBtn));
    const int prize = shop().lastDraw().back();
    play(0.2f);
    ASSERT_TRUE(tap(*panel().closeBtn));
    finishDraw();
    EXPECT_EQ(store->loadInt(SaveKeys::equippedCone), prize);
    EXPECT_FALSE(panel().confetti->activeSelf()) << "no confetti for a closed shop";
    // Opened again, it shows the prize equipped and the pages move.
    ASSERT_TRUE(open());
    EXPECT_EQ(equippedMarks(), std::vector<int>{prize});
    EXPECT_TRUE(panel().pages->interactable);
}

TEST_F(ConeShop, ASecondPrizeBurstsItsOwnConfetti) {
    returning({0}, 0, 200.0);
    load();
    ASSERT_TRUE(open());
    ASSERT_TRUE(tap(*panel().buyBtn));
    finishDraw();
    auto* confetti = panel().confetti->getComponent<engine::ParticleEmitter>();
    ASSERT_TRUE(confetti);
    EXPECT_TRUE(confetti->isEmitting());
    const engine::Vec3 first = panel().confetti->localPosition();
    const int firstPrize = shop().lastDraw().back();
    ASSERT_TRUE(tap(*panel().buyBtn));
    play(0.6f);
    ASSERT_TRUE(confetti->isPlaying());
    EXPECT_FALSE(confetti->isEmitting()) << "the first burst is over while the second draw runs";
    finishDraw();
    EXPECT_TRUE(confetti->isEmitting()) << "the second prize bursts anew";
    ASSERT_NE(shop().lastDraw().back(), firstPrize);
    EXPECT_NE(panel().confetti->localPosition(), first) << "on the second prize";
}

TEST_F(ConeShop, OnlyOwnedConesCanBeEquipped) {
    returning({0, 5, 12}, 0, 0.0);
    load();
    ASSERT_TRUE(open());
    EXPECT_EQ(equippedMarks(), std::vector<int>{0});
    // A locked cone: nothing happens.
    ASSERT_TRUE(tap(*panel().items[3].button));
    EXPECT_EQ(store->loadInt(SaveKeys::equippedCone), 0);
    EXPECT_EQ(equippedMarks(), std::vector<int>{0});
    // An owned one takes the mark and is saved.
    ASSERT_TRUE(tap(*panel().items[5].button));
    EXPECT_EQ(store->loadInt(SaveKeys::equippedCone), 5);
    EXPECT_EQ(equippedMarks(), std::vector<int>{5});
    shop().equipCone(40);
    shop().equipCone(-1);
    EXPECT_EQ(equippedMarks(), std::vector<int>{5});
    // The controller keeps the level's cone until the next level.
    EXPECT_EQ(h().gm->equippedCone, 0);
}

TEST_F(ConeShop, SavedIdsOutsideTheShopAreSkipped) {
    struct Case {
        int equipped; // as the controller holds it when the shop starts
        int page;
    };
    for (const Case c : {Case{-3, 0}, Case{40, 0}, Case{31, 3}, Case{13, 1}}) {
        SCOPED_TRACE(c.equipped);
        fresh();
        returning({0, 13, 36, 99, -1, 31}, 0, 150.0);
        loadShop();
        h().gm->equippedCone = c.equipped;
        engine::LogCapture log;
        ASSERT_TRUE(open());
        EXPECT_EQ(panel().pages->currentPage(), c.page);
        EXPECT_TRUE(owned(0) && owned(13) && owned(31));
        EXPECT_EQ(std::count_if(panel().items.begin(), panel().items.end(),
                                [](const auto& it) { return it.owned->activeSelf(); }),
                  3);
        const bool valid = c.equipped >= 0 && c.equipped < 36;
        EXPECT_EQ(equippedMarks().size(), valid ? 1u : 0u);
        if (!valid) {
            EXPECT_EQ(log.count("equipped cone " + std::to_string(c.equipped)), 1);
        }
    }
    // A prize is added to the list as stored: ids this shop does not know are kept.
    panel().pages->SetPage(0);
    ASSERT_TRUE(tap(*panel().buyBtn));
    finishDraw();
    const std::vector<int> list = saved();
    EXPECT_EQ(list.size(), 7u);
    EXPECT_EQ(std::count(list.begin(), list.end(), 99), 1);
}

TEST_F(ConeShop, TheShopRefreshedBeforeItStartedWaitsForItsStart) {
    returning({0}, 0, 90.0);
    load();
    // Opened, and gems arrive in the same frame, before the shop's start has run.
    panel().root->setActive(true);
    h().gm->addGem(10.0);
    shop().updateShop();
    EXPECT_EQ(shop().price(), 0) << "nothing is refreshed before the start";
    frames(1);
    EXPECT_EQ(shop().price(), 100);
    EXPECT_TRUE(panel().buyBtn->interactable);
}

TEST_F(ConeShop, TheBadgeAndTheKeyAgreeOnWhatGemsBuy) {
    struct Case {
        int locked; // the one locked cone
        double gems;
        bool buys;
    };
    for (const Case c :
         {Case{4, 99.0, false}, Case{4, 100.0, true}, Case{15, 149.0, false}, Case{15, 150.0, true},
          Case{20, 199.0, false}, Case{20, 200.0, true}, Case{33, 249.0, false}, Case{33, 250.0, true}}) {
        SCOPED_TRACE(c.locked);
        SCOPED_TRACE(c.gems);
        fresh();
        returning(allBut({c.locked}), 0, c.gems);
        loadShop();
        EXPECT_EQ(h().gm->canBuyAnyCone(), c.buys);
        EXPECT_EQ(h().menu.coneShopAlert->activeSelf(), c.buys);
        ASSERT_TRUE(open());
        panel().pages->SetPage(c.locked / 9);
        EXPECT_EQ(panel().buyBtn->interactable, c.buys);
    }
}

TEST_F(ConeShop, TheGemsKeyAsksForTheRewardedAd) {
    returning({0}, 0, 0.0);
    load();
    ASSERT_TRUE(open());
    ASSERT_TRUE(tap(*panel().gemsBtn));
    ASSERT_TRUE(services::advert::instance);
    EXPECT_EQ(services::advert::instance->rewardedVideoFor, "gems");
}

TEST(ConeDraw, EveryLockedConeIsAsLikelyToBeThePrize) {
    const std::vector<int> candidates = {9, 10, 11, 12, 13, 14, 15, 16, 17};
    std::map<int, int> wins;
    const int draws = 18000;
    for (int k = 0; k < draws; ++k) {
        std::mt19937 generator = shop::ConeDraw::clockSeeded();
        std::vector<int> order = shop::ConeDraw::order(candidates, generator);
        ASSERT_EQ(order.size(), candidates.size());
        ++wins[order.back()];
        std::sort(order.begin(), order.end());
        ASSERT_EQ(order, candidates);
    }
    ASSERT_EQ(wins.size(), candidates.size());
    for (const auto& [id, n] : wins)
        EXPECT_NEAR(double(n), draws / 9.0, 0.1 * draws / 9.0) << id; // about 7 standard deviations
}

} // namespace
