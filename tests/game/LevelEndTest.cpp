/*
 * Drives a level to its match panel and checks what follows the player's choice there: the cone is
 * handed over, the pay is saved, then the next level is saved and the scene reloads. LevelEnd sets
 * up the configuration and the walk to the panel. The tests then press a choice and advance game
 * time with play(), so their durations are tied to the length of the finish sequence. Misuse runs
 * the same walk with presses and rewards that come twice or at the wrong moment. Commands, at the
 * end, covers the haptic switch and the rating answer, which need no finished level.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Services.h"
#include "game/GameFixture.h"

namespace {

using game::GameFlow;
using game::config::SaveKeys;
using gametest::GameFixture;

/// A level of the old configuration (no mystery box) poured to 80 %, up to its match panel.
class LevelEnd : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Only slot 0 has a target, so the score is simply its portions out of 10. It has to be
        // set before load(), which the tests call later.
        config.levels.levelData[0].flavorTargets = {10, 0, 0};
        returningPlayer(true);
    }

    // Returns void because the ASSERT macros return from the function they stand in. A failed one
    // ends this helper, not the test that called it.
    void toMatchPanel() {
        load();
        // The tap is on slot 1, which has no target, so the running pour adds nothing to the
        // score.
        gm().startPouring(1);
        // Writes the portions directly instead of pouring them: 8 of 10 is 80 %. The short frame
        // after it lets the controller score exactly this amount.
        gm().curTargets = {8, 0, 0};
        frame(0.005f);
        completeLevel();
        play(1.2);
        ASSERT_TRUE(gm().matchPanel->activeSelf());
        ASSERT_EQ(gm().flow(), GameFlow::Completed);
        // Taken as a baseline, so that the tests can check for one more load without knowing how
        // many came before.
        loadsBefore = scene.loadCount();
    }

    /// The controller of the current load as the coordinators reach it.
    services::AdsGameController& link() { return *advert().gameManagerScript(); }

    // True only while both buttons accept a press; one closed button is enough for false.
    bool choicesOpen() { return gm().collectBtn->interactable && gm().tripleCollectBtn->interactable; }

    int loadsBefore = 0;
};

TEST_F(LevelEnd, ThePlainChoicePaysTwicePerPointAndSavesTheNextLevel) {
    toMatchPanel();
    gm().goToNxtLvl();
    EXPECT_EQ(gm().flow(), GameFlow::Finishing);
    EXPECT_FALSE(choicesOpen());
    EXPECT_TRUE(h.customerAnimators[0]->getBool("pickup"));
    EXPECT_FALSE(h.customerAnimators[0]->getBool("pickupwow"));
    EXPECT_FALSE(gm().matchPanel->activeSelf());
    EXPECT_FALSE(h.targetFrame->activeSelf());
    EXPECT_FALSE(h.tapBar->activeSelf());

    // The payment is pinned to a narrow window: nothing is paid after 2.65 s, and the full sum is
    // there at 2.75 s. A change to the length of the hand-over moves it out of the window.
    play(2.0);
    EXPECT_EQ(gm().cones[0]->parent(), h.hand) << "the customer's animation has taken the cone";
    play(0.65);
    EXPECT_EQ(gm().money, 0.0);
    play(0.1);
    // 80 % at two per point gives 160.
    EXPECT_EQ(gm().money, 160.0);
    EXPECT_EQ(store->loadDouble(SaveKeys::money), 160.0);
    EXPECT_TRUE(gm().moneyFxs[0]->activeSelf());
    EXPECT_FALSE(gm().moneyFxs[1]->activeSelf());
    // The money is stored before the next level is. In between, the balance is already 160 while
    // neither a saved level nor a reload has happened.
    EXPECT_FALSE(store->exists(SaveKeys::level));
    EXPECT_EQ(scene.loadCount(), loadsBefore);

    play(2.0);
    EXPECT_EQ(store->loadInt(SaveKeys::level), 2);
    EXPECT_EQ(scene.loadCount(), loadsBefore + 1);
    EXPECT_EQ(gm().level, 2) << "the next load plays the next level";
    EXPECT_EQ(gm().moneyLabel->text, "160");
}

TEST_F(LevelEnd, TheRewardedChoiceDecoratesPhotographsAndPaysTriple) {
    toMatchPanel();
    gm().showRewardedAd("decoration");
    // Choosing lasts while the ad is up and the reward is awaited. The finish starts only with the
    // reward, yet both buttons are closed at once.
    EXPECT_EQ(gm().flow(), GameFlow::Choosing);
    EXPECT_FALSE(choicesOpen());
    play(1.3); // the ad card, then its reward
    EXPECT_EQ(gm().flow(), GameFlow::Finishing);
    ASSERT_NE(gm().decorationSpawned(), nullptr);
    EXPECT_TRUE(gm().tripleMoney);
    EXPECT_FALSE(gm().framePanel->activeSelf());

    play(1.3); // three pieces: 3 x 0.24 + 0.5 s, then the photo
    // The photo is written on the store's worker, so game time does not tell how far it has come;
    // the flush comes before the check for that reason.
    store->flush();
    EXPECT_TRUE(store->exists(SaveKeys::galleryRecord(0)));
    EXPECT_TRUE(h.customerAnimators[0]->getBool("pickupwow"));

    play(2.25 + 1.0);
    // Three times the plain pay: 3 x 160 = 480. The second money effect belongs to this choice,
    // the first to the plain one.
    EXPECT_EQ(gm().money, 480.0);
    EXPECT_TRUE(gm().moneyFxs[1]->activeSelf());
    EXPECT_EQ(gm().decorationSpawned()->parent(), gm().cones[0].get())
        << "the decoration leaves with the cone";
    play(2.1);
    EXPECT_EQ(store->loadInt(SaveKeys::level), 2);
    EXPECT_EQ(scene.loadCount(), loadsBefore + 1);
}

TEST_F(LevelEnd, TheNextLevelIsSavedOnlyWithThisLevelsPhotoCommitted) {
    // The photo is encoded on the store's worker; a run faster than the worker (a headless autoplay)
    // must not save the next level while the photo is still on its way, or a kill then loses it.
    toMatchPanel();
    gm().showRewardedAd("decoration");
    // The whole rewarded path in one go, 7.95 s. There is deliberately no flush() after it: the
    // checks below are about the game itself having waited for the photo before saving level 2.
    play(1.3 + 1.3 + 2.25 + 1.0 + 2.1);
    ASSERT_EQ(store->loadInt(SaveKeys::level), 2);
    EXPECT_EQ(store->pendingImageSaves(), 0u);
    EXPECT_TRUE(store->exists(SaveKeys::galleryRecord(0)));
    EXPECT_TRUE(store->exists(SaveKeys::galleryImage(0)));
}

// Declared ahead because the two types need each other: MisuseCase names Misuse in its function's
// signature, and Misuse takes MisuseCase as its parameter type.
class Misuse;

struct MisuseCase {
    const char* name;
    // Runs with the match panel up and makes the presses of the case. The two fields after it are
    // the balance and the number of gallery entries expected once the level has ended.
    std::function<void(Misuse&)> act;
    double money;
    int entries;
};

// The using declarations make these members public, because the lambdas in the case table are not
// members of the fixture and could not call them otherwise.
class Misuse : public LevelEnd, public ::testing::WithParamInterface<MisuseCase> {
public:
    using LevelEnd::advert;
    using LevelEnd::gm;
    using LevelEnd::link;
    using LevelEnd::play;
};

TEST_P(Misuse, EachLevelPaysOnceForOneChoice) {
    toMatchPanel();
    GetParam().act(*this);
    // Long enough for the rewarded path, the longer of the two. After a plain choice the rest of
    // the time gives a second payment or reload the chance to show up.
    play(8.0);
    store->flush();
    EXPECT_EQ(store->loadDouble(SaveKeys::money), GetParam().money);
    EXPECT_EQ(store->loadInt(SaveKeys::level), 2);
    EXPECT_EQ(scene.loadCount(), loadsBefore + 1) << "one reload";
    EXPECT_EQ(saved().galleryCount(), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(Choices, Misuse,
                         ::testing::Values(MisuseCase{"PlainTwice",
                                                      [](Misuse& test) {
                                                          test.gm().goToNxtLvl();
                                                          // The first press has already moved the flow to
                                                          // Finishing, so this one is ignored and the pay
                                                          // stays 160 instead of 320.
                                                          test.gm().goToNxtLvl();
                                                      },
                                                      160.0, 0},
                                           MisuseCase{"PlainThenRewarded",
                                                      [](Misuse& test) {
                                                          test.gm().goToNxtLvl();
                                                          test.gm().showRewardedAd("decoration");
                                                          EXPECT_EQ(test.advert().rewardedVideoFor, "")
                                                              << "no ad is asked for";
                                                      },
                                                      160.0, 0},
                                           MisuseCase{"PlainUnderTheRewardedAd",
                                                      [](Misuse& test) {
                                                          test.gm().showRewardedAd("decoration");
                                                          test.play(0.5);
                                                          // Pressed halfway through the ad, while the flow is
                                                          // Choosing. The plain choice does not count, and the
                                                          // reward still arrives and pays 480 with one photo.
                                                          test.gm().goToNxtLvl();
                                                      },
                                                      480.0, 1},
                                           MisuseCase{"ASecondReward",
                                                      [](Misuse& test) {
                                                          test.gm().showRewardedAd("decoration");
                                                          test.play(1.3);
                                                          // By now the first reward has started the finish. A
                                                          // second one must neither decorate nor pay again,
                                                          // hence one gallery entry.
                                                          test.link().startDecorateIceCream();
                                                      },
                                                      480.0, 1},
                                           MisuseCase{"ARewardWithoutAnAd",
                                                      [](Misuse& test) {
                                                          // No ad was asked for, so this reward is dropped. It
                                                          // must not use up the level's choice either: the
                                                          // plain press after it still pays 160.
                                                          test.link().startDecorateIceCream();
                                                          test.gm().goToNxtLvl();
                                                      },
                                                      160.0, 0}),
                         gametest::CaseName());

TEST_F(LevelEnd, NoChoiceCountsBeforeTheMatchPanelOrAfterTheReload) {
    load();
    gm().startPouring(1);
    gm().curTargets = {8, 0, 0};
    frame(0.005f);
    completeLevel();
    // The flow is Completed both here and once the panel is up, so the flow alone does not tell
    // whether a choice counts.
    gm().goToNxtLvl();
    gm().showRewardedAd("decoration");
    EXPECT_EQ(gm().flow(), GameFlow::Completed) << "the match panel is not up yet";
    play(1.2);
    gm().goToNxtLvl();
    play(5.0);
    ASSERT_EQ(store->loadInt(SaveKeys::level), 2);

    // A reward that arrives after the reload reaches the new level's controller, which waits for none.
    link().startDecorateIceCream();
    play(6.0);
    EXPECT_EQ(gm().flow(), GameFlow::Menu);
    EXPECT_EQ(gm().decorationSpawned(), nullptr);
    EXPECT_EQ(store->loadInt(SaveKeys::level), 2);
    EXPECT_EQ(store->loadDouble(SaveKeys::money), 160.0);
}

TEST_F(LevelEnd, TheChoicesComeBackWhenNoRewardedAdCanBeShown) {
    // Two ways to end up without an ad: NoFill finds none to load, while Ok loads one that then
    // fails to show.
    for (const platform::AdFill fill : {platform::AdFill::NoFill, platform::AdFill::Ok}) {
        restart();
        config.levels.levelData[0].flavorTargets = {10, 0, 0};
        returningPlayer(true);
        platform::AdStandInKnobs knobs;
        knobs.loadDelaySeconds = 0.1;
        knobs.cardSeconds = 1.0;
        knobs.fill = fill;
        knobs.displayFailure = fill == platform::AdFill::Ok; // loads, then fails to show
        local = std::make_unique<platform::LocalAdMediation>(queue, knobs);
        // `ads` is a plain pointer into the object `local` owns, so it has to be set again
        // whenever `local` is replaced.
        ads = local.get();
        toMatchPanel();

        gm().showRewardedAd("decoration");
        // Shorter than the 1 s card, so the buttons are back without an ad having run its time.
        play(0.3);
        EXPECT_EQ(gm().flow(), GameFlow::Completed) << platform::adFillName(fill);
        EXPECT_TRUE(choicesOpen());
        gm().goToNxtLvl();
        play(5.0);
        EXPECT_EQ(store->loadDouble(SaveKeys::money), 160.0);
    }
}

TEST_F(LevelEnd, RestartAndHomeCloseWhenTheLevelIsComplete) {
    load();
    gm().startPouring(1);
    frame();
    gm().restartGame();
    frames(2);
    EXPECT_EQ(scene.loadCount(), 2) << "restart during play reloads the same level";
    EXPECT_EQ(gm().level, 1);

    gm().startPouring(1);
    gm().curTargets = {8, 0, 0};
    frame(0.005f);
    EXPECT_TRUE(h.restartBtn->interactable);
    completeLevel();
    EXPECT_FALSE(h.restartBtn->interactable);
    EXPECT_FALSE(h.homeBtn->interactable);
    play(1.2);
    gm().goToNxtLvl();
    // Stops between the payment and the saving of level 2. A restart taken here would load level 1
    // again with its pay already in the balance.
    play(3.0); // paid, the next level not saved yet
    ASSERT_EQ(store->loadDouble(SaveKeys::money), 160.0);
    gm().restartGame();
    gm().goHome();
    frame();
    EXPECT_EQ(scene.loadCount(), 2) << "no replay of a paid level";
    play(2.0);
    EXPECT_EQ(store->loadInt(SaveKeys::level), 2);
    EXPECT_EQ(scene.loadCount(), 3);

    gm().goHome();
    frame();
    EXPECT_EQ(scene.loadCount(), 4) << "home from the menu reloads";
}

TEST_F(LevelEnd, AFailedSaveInTheFinishStillEndsTheLevel) {
    // Both writes of the finish fail, the balance and the next level. Each is logged, and neither
    // may stop the sequence before its reload.
    useFailingStore({SaveKeys::money, SaveKeys::level});
    returningPlayer(true);
    engine::LogCapture log;
    toMatchPanel();
    gm().goToNxtLvl();
    play(5.0);
    EXPECT_EQ(scene.loadCount(), loadsBefore + 1) << "the scene reloads although nothing could be saved";
    EXPECT_GE(log.count("cannot save the money balance"), 1);
    EXPECT_GE(log.count("cannot save the next level"), 1);
}

TEST_F(LevelEnd, APhotoTheStoreCannotKeepTellsThePlayerAndTheLevelStillEnds) {
    useFailingStore({SaveKeys::galleryImage(0)});
    returningPlayer(true);
    toMatchPanel();
    engine::Node& notice = scene.createNode("saveNotice");
    // Starts hidden, so that only the failed save can have shown it.
    notice.setActive(false);
    gm().saveNotice = notice;
    gm().showRewardedAd("decoration");
    play(1.3 + 1.3); // the ad, the decoration's pieces, the photo
    EXPECT_TRUE(notice.activeSelf()) << "the player hears that the photo was not kept";
    // Only the image key fails, yet the record is absent too: the gallery gets no entry for a
    // picture it does not have.
    EXPECT_FALSE(store->exists(SaveKeys::galleryRecord(0)));
    play(2.25 + 1.0 + 2.1);
    EXPECT_EQ(store->loadInt(SaveKeys::level), 2);
}

TEST_F(LevelEnd, ANextLevelTheStoreCannotKeepIsPlayedAllTheSameAndSavedOnceItCan) {
    gametest::FailingStore& failing = useFailingStore({SaveKeys::level});
    returningPlayer(true);
    toMatchPanel();
    gm().goToNxtLvl();
    play(5.0);
    ASSERT_EQ(scene.loadCount(), loadsBefore + 1);
    // The store has no level key, so the number 2 reached the new load by another way than the
    // save.
    EXPECT_EQ(gm().level, 2) << "the run goes on instead of replaying the level just played";
    EXPECT_FALSE(store->exists(SaveKeys::level));

    failing.failing.clear(); // the disk has room again
    scene.requestReload();
    frame();
    frame();
    // Still 2, not 3: a reload saves the pending level but does not advance it.
    EXPECT_EQ(gm().level, 2);
    EXPECT_EQ(store->loadInt(SaveKeys::level), 2) << "saved at the next chance";
}

TEST_F(LevelEnd, WithoutCustomersTheLevelStillEnds) {
    toMatchPanel();
    // Each detached child shortens the list, so index 0 is always the next one and the loop ends
    // at zero.
    while (gm().customers->childCount() > 0)
        gm().customers->child(0).setParent(nullptr);
    engine::LogCapture log;
    gm().goToNxtLvl();
    play(5.0);
    EXPECT_EQ(log.count("no customer figures"), 1);
    EXPECT_EQ(store->loadDouble(SaveKeys::money), 160.0);
    EXPECT_EQ(scene.loadCount(), loadsBefore + 1);
}

class Commands : public GameFixture {};

TEST_F(Commands, HapticsToggleTwiceComesBack) {
    returningPlayer();
    load();
    engine::Node& icons = gm().hapticBtn->node();
    gm().toggleHaptic();
    // Off is stored as a missing key, on as the text "on". Icon child 0 shows for on, child 1 for
    // off.
    EXPECT_FALSE(store->exists(SaveKeys::haptic));
    EXPECT_FALSE(platform::iOSHapticController::instance->toggle);
    EXPECT_FALSE(icons.child(0).activeSelf());
    EXPECT_TRUE(icons.child(1).activeSelf());
    gm().toggleHaptic();
    EXPECT_EQ(store->loadString(SaveKeys::haptic), "on");
    EXPECT_TRUE(platform::iOSHapticController::instance->toggle);
    EXPECT_TRUE(icons.child(0).activeSelf());
    EXPECT_FALSE(icons.child(1).activeSelf());
}

// Keeps the addresses instead of opening them, and reports success each time.
class RecordingOpener final : public engine::UrlOpener {
public:
    std::vector<std::string> opened;
    bool open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

TEST_F(Commands, EitherRatingAnswerIsSaved) {
    auto opener = std::make_shared<RecordingOpener>();
    engine::Services::setUrlOpener(opener);
    settings.storePageUrl = "https://example.com/softserve";
    // The order matters: the opener is shared by both rounds and its list keeps growing. Declining
    // first leaves it empty, then accepting makes it one.
    for (const bool rate : {false, true}) {
        restart();
        settings.storePageUrl = "https://example.com/softserve";
        store->save(SaveKeys::sessionCount, 4);
        load();
        ASSERT_TRUE(gm().ratingPanel->activeSelf());
        gm().openStoreForRating(rate);
        EXPECT_FALSE(gm().ratingPanel->activeSelf());
        // Declining counts as an answer too, so the flag is set in both rounds.
        EXPECT_TRUE(store->loadBool(SaveKeys::ratingGiven));
        EXPECT_EQ(opener->opened.size(), rate ? 1u : 0u);
    }
    // The opener is set through a static call and would otherwise stay in place for tests that run
    // later.
    engine::Services::setUrlOpener(nullptr);
}

} // namespace
