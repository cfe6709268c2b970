#include <gtest/gtest.h>

#include <array>

#include "game/GameFixture.h"

namespace {

using game::config::SaveKeys;
using gametest::GameFixture;

/// Lit stars of a row: those whose effect (child 1) is shown.
int litStars(const std::vector<engine::Ref<engine::Node>>& row) {
    int n = 0;
    for (const auto& s : row)
        n += s->child(1).activeSelf() ? 1 : 0;
    return n;
}

struct ScoreCase {
    const char* name;
    std::array<int, 3> targets;
    std::vector<int> poured;
    int pressed; ///< a tap that adds nothing to the score while the frames run
    float percentage;
    int stars;
    const char* matchLabel;
    const char* single;
    const char* triple;
};

class Score : public GameFixture, public ::testing::WithParamInterface<ScoreCase> {
protected:
    /// Level 1 with the case's targets and portions, in the old configuration (straight to the match panel).
    void pour(const ScoreCase& c) {
        config.levels.levelData[0].flavorTargets = c.targets;
        returningPlayer(true);
        load();
        gm().startPouring(c.pressed);
        gm().curTargets = c.poured;
    }
};

TEST_P(Score, PercentageStarsAndTheMatchPanel) {
    const ScoreCase& c = GetParam();
    pour(c);
    // Short frames: no emission step (0.02 s) falls inside them.
    frame(0.005f);
    EXPECT_FLOAT_EQ(gm().matchPercentage(), c.percentage);
    EXPECT_EQ(gm().matchPercentage(), c.percentage) << "single precision, exactly";
    // One star per frame, the lowest one first.
    for (int f = 1; f <= 3; ++f) {
        EXPECT_EQ(litStars(gm().stars), std::min(f, c.stars)) << "frame " << f;
        if (f < 3)
            frame(0.005f);
    }
    EXPECT_TRUE(gm().gameStarted);

    completeLevel();
    play(5.0);
    EXPECT_TRUE(gm().matchPanel->activeSelf());
    EXPECT_EQ(gm().matchLabel->text, c.matchLabel);
    EXPECT_EQ(gm().collectLabel->text, c.single);
    EXPECT_EQ(gm().tripleCollectLabel->text, c.triple);
    EXPECT_EQ(litStars(gm().matchStars), c.stars);
    EXPECT_FLOAT_EQ(gm().matchProgressBar->fillAmount(), c.percentage / 100.f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Score,
    ::testing::Values(
        // Slot 1 has no target and does not count: (1 + 0.5) / 2.
        ScoreCase{"UnscoredSlotIgnored", {10, 0, 10}, {10, 30, 5}, 1, 75.f, 3, "Match 75%", "+150", "+450"},
        // 1/3 in single precision is 33.333336; the offers pass through the short format: 66.66 and
        // 200.00002.
        ScoreCase{
            "OneSlotOverfilled", {20, 20, 20}, {40, 0, 0}, 0, 33.333336f, 1, "Match 33%", "+66", "+200"},
        ScoreCase{"Half", {100, 0, 0}, {50, 0, 0}, 1, 50.f, 2, "Match 50%", "+100", "+300"},
        ScoreCase{"ExactlyAQuarter", {4, 4, 4}, {1, 1, 1}, 0, 25.f, 1, "Match 25%", "+50", "+150"},
        ScoreCase{"JustBelowThreeStars", {100, 0, 0}, {74, 0, 0}, 1, 74.f, 2, "Match 74%", "+148", "+444"},
        ScoreCase{"Nothing", {30, 30, 0}, {0, 0, 50}, 2, 0.f, 0, "Match 0%", "+0", "+0"},
        ScoreCase{"Perfect", {30, 30, 30}, {30, 30, 30}, 0, 100.f, 3, "Match 100%", "+200", "+600"}),
    gametest::CaseName());

class Scoring : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        config.levels.levelData[0].flavorTargets = {10, 0, 0};
        returningPlayer(true);
    }
};

TEST_F(Scoring, TheFirstPouredFrameStartsPlay) {
    load();
    EXPECT_TRUE(gm().tutorial[0]->activeSelf());
    play(0.5);
    EXPECT_EQ(gm().flow(), game::GameFlow::Menu) << "nothing starts before the first pour";
    EXPECT_TRUE(gm().menuPanel->activeSelf());

    gm().startPouring(0);
    frame();
    EXPECT_EQ(gm().flow(), game::GameFlow::Playing);
    EXPECT_FALSE(gm().menuPanel->activeSelf());
    play(0.6);
    EXPECT_FLOAT_EQ(gm().tutorial[0]->getComponent<engine::ui::CanvasGroup>()->alpha, 0.f);
    EXPECT_TRUE(gm().tutorial[0]->activeSelf()) << "the overlay stays, faded out";
    EXPECT_EQ(analytics.count("progression:start:Level 1"), 1);
}

TEST_F(Scoring, NothingMovesWhileNoTapPours) {
    load();
    gm().startPouring(0);
    play(0.2);
    gm().stopPouring(0);
    frame();
    const float percentage = gm().matchPercentage();
    const float fill = gm().levelProgressBar->fillAmount();
    EXPECT_GT(percentage, 0.f);
    EXPECT_FLOAT_EQ(fill, float(gm().curXp) / float(gm().maxXp));
    gm().addXp(0);
    gm().addXp(0);
    play(0.5);
    EXPECT_EQ(gm().matchPercentage(), percentage);
    EXPECT_EQ(gm().levelProgressBar->fillAmount(), fill);
}

TEST_F(Scoring, PortionsAfterTheLastScoredFrameStillCount) {
    // The machine can stop the pour within the frame, after the controller scored it: the level-completed
    // sequence scores once more.
    load();
    gm().startPouring(0);
    frame(0.005f);
    EXPECT_EQ(gm().matchPercentage(), 0.f);
    for (int i = 0; i < 10; ++i)
        gm().addXp(0);
    completeLevel();
    EXPECT_EQ(gm().matchPercentage(), 100.f);
    EXPECT_EQ(gm().curXp, 10);
}

TEST_F(Scoring, ThePourHapticFollowsTheLastPressAndRelease) {
    load();
    gm().startPouring(0);
    play(0.55);
    const int held = haptics->count(platform::HapticKind::LightImpact);
    EXPECT_GE(held, 4);
    EXPECT_LE(held, 6);
    // Two taps, one released: the pour goes on, the haptic stops until the next press.
    gm().startPouring(1);
    gm().stopPouring(1);
    EXPECT_TRUE(h.dispenser->IsPouring());
    play(0.5);
    EXPECT_EQ(haptics->count(platform::HapticKind::LightImpact), held);

    platform::iOSHapticController::instance->toggle = false;
    gm().startPouring(1);
    play(0.5);
    EXPECT_EQ(haptics->count(platform::HapticKind::LightImpact), held) << "the switch is off";
}

TEST_F(Scoring, ARealPourEndsTheLevelOnceAtTheLastTurn) {
    config.levels.levelData[0].flavorTargets = {72, 0, 0};
    load();
    gm().startPouring(0);
    for (int i = 0; i < 60 * 6 && gm().flow() != game::GameFlow::Completed; ++i)
        frame();
    EXPECT_EQ(gm().flow(), game::GameFlow::Completed);
    EXPECT_FALSE(gm().gameStarted);
    EXPECT_GT(gm().curXp, 60);
    EXPECT_EQ(gm().curXp, gm().curTargets[0]);
    gm().startLevelCompleted(); // a second report changes nothing
    play(1.5);
    EXPECT_TRUE(gm().levelCompletedFx->activeSelf());
    EXPECT_FLOAT_EQ(gm().levelProgressBar->fillAmount(), 1.f);
    EXPECT_TRUE(gm().matchPanel->activeSelf());
    EXPECT_EQ(analytics.count("progression:complete:Level 1"), 1);
}

} // namespace
