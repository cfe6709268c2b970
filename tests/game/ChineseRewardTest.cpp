/*
 * Plays a level to its match panel, asks for the rewarded video and checks what the player is paid
 * when the video is verified and when it is not. The fixture's helper creates the local SDK with
 * short load and video times, and simulated frames then tick it along with the rest of the game.
 * Results are read from the game flow, the saved values and the event log.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "edition/Edition.h"
#include "game/GameFixture.h"
#include "platform/TempDir.h"
#include "platform/analytics/EventLog.h"
#include "platform/cnsdk/LocalCnSdk.h"

namespace {

using game::GameFlow;
using game::config::SaveKeys;
using gametest::GameFixture;

/// The Chinese edition's rewarded choice, through its own coordinator and the local Chinese SDK (the
/// global mediation never fills there). Runs in the Chinese edition's test program only.
class ChineseReward : public GameFixture {
protected:
    // The SDK is given this directory and the log, so both are declared before it and destroyed
    // after it.
    testing_support::TempDir dir;
    platform::EventLog events{dir.path() / "events.jsonl"};
    std::unique_ptr<platform::LocalCnSdk> cn;

    void SetUp() override {
        GameFixture::SetUp();
        // A skip returns from SetUp, and the test body is then not run.
        if (!edition::Edition::isChinese())
            GTEST_SKIP() << "the Chinese edition's coordinator";
        settings.cnCodeIdsAndroid = {"945000001", "945000002"};
        local->setKnobs(
            {platform::AdFill::NoFill, false, 0.1, 1.0, platform::ConsentDialogState::DoesNotApply});
        config.levels.levelData[0].flavorTargets = {10, 0, 0};
        returningPlayer(true);
    }
    void tickOthers(float realDt) override {
        GameFixture::tickOthers(realDt);
        // Frames may run before toMatchPanel() has created the SDK.
        if (cn)
            cn->tick(realDt);
    }

    void toMatchPanel(bool verify) {
        platform::CnStandInKnobs k;
        k.loadDelaySeconds = 0.1;
        // The tests' waits depend on this length: 0.5 s is still inside the video, 1.5 s is past
        // its end.
        k.cardSeconds = 1.0;
        k.verify = verify;
        cn = std::make_unique<platform::LocalCnSdk>(queue, k, dir.path(), &events, nullptr);
        cnSdk = cn.get();
        chinese = true;
        load();
        gm().startPouring(1);
        gm().curTargets = {8, 0, 0};
        frame(0.005f);
        completeLevel();
        play(2.5); // the match panel, and the coordinator's first loads
        ASSERT_TRUE(services::cnAdvert::instance->rewardVideoAd);
    }

    std::string eventsText() const {
        std::ifstream in(events.file());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ChineseReward, AWatchedVideoDecoratesAndPaysTriple) {
    toMatchPanel(true);
    gm().showRewardedAd("decoration");
    EXPECT_EQ(gm().flow(), GameFlow::Choosing);
    play(0.5);
    EXPECT_EQ(gm().flow(), GameFlow::Choosing) << "the video is up";
    play(1.0);
    EXPECT_EQ(gm().flow(), GameFlow::Finishing);
    EXPECT_TRUE(gm().tripleMoney);
    play(8.0);
    // Three times the 160 that the plain collect pays in the test below.
    EXPECT_EQ(store->loadDouble(SaveKeys::money), 480.0);
    EXPECT_EQ(store->loadInt(SaveKeys::level), 2);
    const std::string log = eventsText();
    EXPECT_NE(log.find(R"("gt_levelup")"), std::string::npos);
    // The whole object is matched as text, so key order and the quotes around the numbers count.
    EXPECT_NE(log.find(R"({"lev":"1","method":"level completed","aflev":"2"})"), std::string::npos) << log;
}

TEST_F(ChineseReward, AnUnverifiedVideoGivesTheChoicesBack) {
    toMatchPanel(false);
    gm().showRewardedAd("decoration");
    play(1.5);
    EXPECT_EQ(gm().flow(), GameFlow::Completed);
    EXPECT_TRUE(gm().collectBtn->interactable);
    EXPECT_TRUE(gm().tripleCollectBtn->interactable);
    // The plain way on must still work after the failed video, and pay without the triple.
    gm().goToNxtLvl();
    play(5.0);
    EXPECT_EQ(store->loadDouble(SaveKeys::money), 160.0);
}

} // namespace
