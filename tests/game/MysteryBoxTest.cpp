/*
 * Drives a finished level to its mystery box panel, then checks the count towards the box, its
 * opening, the doubling and the gems paid. The fixture stops just after the panel appears, while
 * the count-up is still running, so tests that press a button first play 0.6 s to let it end.
 * Values saved before load() set the starting count. From the burst on, the drawn reward is the
 * reference for the store, the gem total and the labels. The last test takes the old
 * configuration, which passes the box by.
 */
#include <gtest/gtest.h>

#include "game/GameFixture.h"

namespace {

using game::BoxState;
using game::config::SaveKeys;
using gametest::GameFixture;

/// A level of the new configuration finished at 80 %, up to its mystery box panel.
class MysteryBox : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Only the first slot has a target, and slots without one do not count, so 8 portions
        // score 8 / 10 = 80 %.
        config.levels.levelData[0].flavorTargets = {10, 0, 0};
        returningPlayer();
    }

    void toBoxPanel(int savedCount) {
        // A negative count leaves the key absent. Saving has to come before load() for the level
        // to start from this count.
        if (savedCount >= 0)
            store->save(SaveKeys::mysterBoxCount, savedCount);
        load();
        gm().startPouring(1);
        // Set after the pour starts and scored by one 5 ms frame, which is shorter than an
        // emission step, so the portions are still exactly 8, 0, 0 when the level completes.
        gm().curTargets = {8, 0, 0};
        frame(0.005f);
        completeLevel();
        play(1.0);
        frame();
        ASSERT_TRUE(gm().mysteryBoxPanel->activeSelf());
    }

    /// Gems flying under the box panel.
    int gemsInTheAir() const {
        // Counts direct children of the panel only. A gem that has landed may still be listed
        // while it is being destroyed, so those are left out.
        int n = 0;
        engine::Node& panel = *h.gm->mysteryBoxPanel;
        for (int i = 0; i < panel.childCount(); ++i)
            n += panel.child(i).name() == "gem" && !panel.child(i).destroying() ? 1 : 0;
        return n;
    }
    // Looks at the whole parent chain: a button whose own flag is on still counts as hidden under
    // an inactive parent.
    bool shown(const engine::Ref<engine::Node>& n) const { return n->activeInHierarchy(); }
};

// A level adds one fifth to the bar, and the fifth one earns the box. With 3 saved the bar goes
// from 3/5 = 0.6 to 4/5 = 0.8 and 4 is saved; with 4 saved it fills to 1, the box shows and the
// count returns to 0. Larger counts stay capped at a full bar.
struct CountCase {
    const char* name;
    int saved; // -1: absent
    float fillFrom;
    float fillTo;
    const char* label;
    bool box;
    int savedAfter;
};

class BoxCount : public MysteryBox, public ::testing::WithParamInterface<CountCase> {};

TEST_P(BoxCount, TheBarTheLabelTheButtonsAndTheSavedCount) {
    const CountCase& c = GetParam();
    toBoxPanel(c.saved);
    // The count-up may already have moved the bar a little by now. The tolerance of 0.06 allows
    // for that, yet is well below the 0.2 of one level, so a start from the wrong count still
    // fails.
    EXPECT_NEAR(gm().mysteryBoxFillBar->fillAmount(), c.fillFrom, 0.06f)
        << "the bar starts at the last level's";
    EXPECT_FALSE(shown(gm().mysteryBoxNextBtn)) << "next waits for the count-up";
    EXPECT_FALSE(gm().dispenerScript->creamTap->activeSelf());
    play(0.6);
    EXPECT_FLOAT_EQ(gm().mysteryBoxFillBar->fillAmount(), c.fillTo);
    EXPECT_EQ(gm().mysteryBoxProgressLabel->text, c.label);
    EXPECT_TRUE(shown(gm().mysteryBoxNextBtn));
    EXPECT_EQ(shown(gm().mysteryBoxT), c.box);
    EXPECT_EQ(shown(gm().mysteryBoxOpenBtn), c.box);
    EXPECT_FALSE(shown(gm().mysteryBoxDoubleBtn));
    EXPECT_EQ(gm().mysteryBoxFillBar->node().parent()->activeSelf(), !c.box)
        << "the bar makes way for the box";
    EXPECT_EQ(gm().boxState(), c.box ? BoxState::Earned : BoxState::Hidden);
    EXPECT_EQ(store->loadInt(SaveKeys::mysterBoxCount), c.savedAfter);
}

INSTANTIATE_TEST_SUITE_P(Counts, BoxCount,
                         ::testing::Values(CountCase{"First", -1, 0.f, 0.2f, "20%", false, 1},
                                           CountCase{"Zero", 0, 0.f, 0.2f, "20%", false, 1},
                                           CountCase{"Three", 3, 0.6f, 0.8f, "80%", false, 4},
                                           CountCase{"Four", 4, 0.8f, 1.f, "", true, 0},
                                           // An earned box whose reset was lost (the game ended in the
                                           // count-up) comes at the next level.
                                           CountCase{"Five", 5, 1.f, 1.f, "", true, 0},
                                           CountCase{"Six", 6, 1.f, 1.f, "", true, 0}),
                         gametest::CaseName());

TEST_F(MysteryBox, TheLabelCountsUpInSteps) {
    toBoxPanel(3);
    std::vector<std::string> labels;
    // Each label is read before its frame runs, so the first is the one toBoxPanel() left,
    // somewhere in the sixties, and the last comes after the count-up has ended.
    for (int i = 0; i < 40; ++i) {
        labels.push_back(gm().mysteryBoxProgressLabel->text);
        frame();
    }
    EXPECT_EQ(labels.front().substr(0, 1), "6") << labels.front() << ": from 60 %";
    EXPECT_EQ(labels.back(), "80%");
}

TEST_F(MysteryBox, OpenThenDoubleThenNothingMore) {
    toBoxPanel(4);
    play(0.6);
    ASSERT_EQ(gm().boxState(), BoxState::Earned);

    gm().playMysteryBoxAnimation();
    EXPECT_EQ(gm().boxState(), BoxState::Opened);
    EXPECT_TRUE(h.boxAnimator->enabled()) << "the opening animation bursts the box";
    EXPECT_FALSE(shown(gm().mysteryBoxOpenBtn));
    EXPECT_TRUE(shown(gm().mysteryBoxDoubleBtn));
    // The reward is -1 until the burst draws it; pressing the button only starts the animation.
    EXPECT_EQ(h.box->reward(), -1);
    play(0.35);
    const int reward = h.box->reward();
    // The lower bound is included and the upper one is not, so a reward lies between 20 and 50.
    ASSERT_GE(reward, 20);
    ASSERT_LT(reward, 51);
    EXPECT_EQ(gemsInTheAir(), reward);
    EXPECT_EQ(store->loadDouble(SaveKeys::gem), double(reward)) << "credited as the burst starts";
    EXPECT_EQ(gm().gemLabel[0]->text, "0") << "the label counts the gems as they land";
    play(1.5);
    EXPECT_EQ(gemsInTheAir(), 0);
    EXPECT_EQ(gm().gemsInFlight(), 0);
    EXPECT_EQ(gm().gemLabel[0]->text, std::to_string(reward));
    EXPECT_EQ(haptics->count(platform::HapticKind::Success), 2) << "the level and the burst";

    // The box is already paid for its opening here. The total of twice the reward below proves
    // that this call added nothing: a reward of 30 must end at 60, not 90.
    h.box->spawnGems(); // an extra event of the animation pays nothing
    gm().playMysteryBoxAnimation();
    EXPECT_EQ(gm().boxState(), BoxState::Doubled);
    EXPECT_FALSE(shown(gm().mysteryBoxDoubleBtn));
    play(2.0);
    EXPECT_EQ(store->loadDouble(SaveKeys::gem), double(2 * reward)) << "the double pays the same again";
    EXPECT_EQ(gm().gemLabel[1]->text, std::to_string(2 * reward));

    // After the double, neither another press nor another animation event may pay.
    gm().playMysteryBoxAnimation();
    h.box->spawnGems();
    play(2.0);
    EXPECT_EQ(store->loadDouble(SaveKeys::gem), double(2 * reward));
    EXPECT_FALSE(shown(gm().mysteryBoxDoubleBtn));
    EXPECT_FALSE(shown(gm().mysteryBoxOpenBtn));
}

TEST_F(MysteryBox, GemsInTheAirAtAReloadAreKept) {
    toBoxPanel(4);
    play(0.6);
    gm().playMysteryBoxAnimation();
    // Long enough for the burst to have started, too short for all the gems to land, so the reload
    // interrupts the flight.
    play(0.4);
    const int reward = h.box->reward();
    ASSERT_GT(gemsInTheAir(), 0);
    scene.requestReload();
    frames(2);
    EXPECT_EQ(store->loadDouble(SaveKeys::gem), double(reward));
    EXPECT_EQ(gm().gem, double(reward));
    EXPECT_EQ(gm().gemLabel[0]->text, std::to_string(reward));
}

TEST_F(MysteryBox, LeavingBeforeTheOpeningAnimationBurstsStillPays) {
    toBoxPanel(4);
    play(0.6);
    gm().playMysteryBoxAnimation();
    // One frame is too early for the burst, so the reward is not drawn by the animation but has to
    // be settled when the panel is hidden.
    frame();
    gm().showMatchPanel(); // "next" right away: the hidden panel stops the animation
    EXPECT_GE(h.box->reward(), 20);
    play(3.0);
    EXPECT_EQ(store->loadDouble(SaveKeys::gem), double(h.box->reward()));
}

TEST_F(MysteryBox, TheRewardedAdOpensTheBox) {
    toBoxPanel(4);
    play(0.6);
    gm().showRewardedAd("mysteryBox");
    play(1.3);
    EXPECT_EQ(gm().boxState(), BoxState::Opened);
    play(1.5);
    EXPECT_EQ(store->loadDouble(SaveKeys::gem), double(h.box->reward()));
}

TEST_F(MysteryBox, ABoxWithoutAnimationOpensAtOnceAndARewardOfZeroSendsNoGem) {
    // Has to be set before toBoxPanel() loads the game, while the gem range below can only be
    // changed once the loaded box exists.
    options.boxAnimation = false;
    toBoxPanel(4);
    h.box->minGems = 0;
    // The maximum is excluded, so the range 0 to 1 can draw nothing but 0.
    h.box->maxGems = 1;
    play(0.6);
    gm().playMysteryBoxAnimation();
    // No frame runs between the press and this check: without an animation the reward is drawn
    // inside the call itself.
    EXPECT_EQ(h.box->reward(), 0);
    EXPECT_EQ(gemsInTheAir(), 0);
    bool label = false;
    engine::Node& panel = *gm().mysteryBoxPanel;
    for (int i = 0; i < panel.childCount(); ++i)
        if (panel.child(i).name() == "amount")
            label = panel.child(i).getComponent<engine::ui::Text>()->text == "+0";
    EXPECT_TRUE(label);
    EXPECT_EQ(gm().gem, 0.0);
}

TEST_F(MysteryBox, NoPayOutCountsWhileTheBoxOwesNothing) {
    // One saved level becomes two, a bar at 40 %, so no box is earned and the press must be
    // refused with a single log entry.
    toBoxPanel(1);
    play(0.6);
    engine::LogCapture log;
    gm().playMysteryBoxAnimation();
    EXPECT_EQ(gm().boxState(), BoxState::Hidden);
    EXPECT_EQ(log.count("owes nothing"), 1);
    EXPECT_FALSE(h.boxAnimator->enabled());
}

TEST_F(MysteryBox, TheNextButtonLeadsToTheMatchPanelOnce) {
    toBoxPanel(0);
    play(0.6);
    gm().showMatchPanel();
    EXPECT_TRUE(gm().matchPanel->activeSelf());
    EXPECT_FALSE(gm().mysteryBoxPanel->activeSelf());
    // The second call arrives when the match panel is already open and must not disturb its result
    // of 8 / 10.
    gm().showMatchPanel();
    play(3.0);
    EXPECT_EQ(gm().matchLabel->text, "Match 80%");
}

TEST_F(MysteryBox, TheOldConfigurationSkipsTheBox) {
    store->save(SaveKeys::cohort, SaveKeys::cohort_0);
    // A count of 4 would earn the box in the new configuration; here it must survive the level
    // unchanged.
    store->save(SaveKeys::mysterBoxCount, 4);
    load();
    gm().startPouring(1);
    frame(0.005f);
    completeLevel();
    play(1.1);
    EXPECT_FALSE(gm().mysteryBoxPanel->activeSelf());
    EXPECT_TRUE(gm().matchPanel->activeSelf());
    EXPECT_EQ(store->loadInt(SaveKeys::mysterBoxCount), 4);
}

} // namespace
