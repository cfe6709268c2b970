#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/Log.h"
#include "services/StoreKeys.h"

using namespace servicestest;
using platform::AdFill;
using platform::ConsentDialogState;

namespace {

/// An ad mediation SDK driven by the test: it counts calls, reports ready as told, and raises its
/// events only when the test says, or (with failShowAtOnce) inside the show call itself, as some
/// SDKs do.
class ScriptedMediation final : public platform::AdMediation {
public:
    bool interstitialReady = true;
    bool rewardedReady = true;
    bool failShowAtOnce = false;
    int interstitialLoads = 0;
    int rewardedLoads = 0;
    int interstitialShows = 0;
    int rewardedShows = 0;
    // Empty until the coordinator passes on an answer, which tells no answer apart from a refusal.
    std::optional<bool> consent;
    std::function<void(const platform::AdSdkConfiguration&)> initialized;
    std::optional<bool> bannerShown;

    void setSdkKey(const std::string&) override {}
    void initializeSdk(std::function<void(const platform::AdSdkConfiguration&)> f) override {
        initialized = std::move(f);
    }
    bool isInitialized() const override { return true; }
    void setHasUserConsent(bool c) override { consent = c; }
    std::optional<bool> hasUserConsent() const override { return consent; }
    // Loading only counts. Readiness comes from the flag, and a failed load is raised by the test
    // through events().
    void loadInterstitial(const std::string&) override { ++interstitialLoads; }
    bool isInterstitialReady(const std::string&) const override { return interstitialReady; }
    // With failShowAtOnce the failure is emitted before this call returns, so the coordinator's
    // handler runs inside its own show call. The attempt is counted either way.
    void showInterstitial(const std::string& unit) override {
        ++interstitialShows;
        if (failShowAtOnce)
            _events.interstitialDisplayFailed.emit(unit, platform::AdError{-1, "at once"});
    }
    void loadRewardedAd(const std::string&) override { ++rewardedLoads; }
    bool isRewardedAdReady(const std::string&) const override { return rewardedReady; }
    void showRewardedAd(const std::string& unit) override {
        ++rewardedShows;
        if (failShowAtOnce)
            _events.rewardedDisplayFailed.emit(unit, platform::AdError{-1, "at once"});
    }
    void createBanner(const std::string&, platform::BannerPosition) override {}
    void setBannerBackgroundColor(const std::string&, engine::Color) override {}
    void showBanner(const std::string&) override { bannerShown = true; }
    void hideBanner(const std::string&) override { bannerShown = false; }

    // Needs initializeSdk() to have run, because calling an empty std::function throws.
    void start(ConsentDialogState s = ConsentDialogState::DoesNotApply) {
        initialized(platform::AdSdkConfiguration{s});
    }
};

class Advert : public ServicesFixture {
protected:
    ScriptedMediation scripted;
    // The fixture is restarted first, while the SDK object is still alive. Building the object
    // anew in place then clears its counters, flags, stored callback and event handlers, and keeps
    // its address.
    void restart() override {
        ServicesFixture::restart();
        scripted.~ScriptedMediation();
        new (&scripted) ScriptedMediation();
    }
    // Has to come before build(), and leaves local null, so tests on the scripted SDK cannot use
    // it.
    void useScripted() {
        local.reset();
        ads = &scripted;
    }
    /// Starts with the scripted SDK: the coordinator starts in the first frame, the SDK reports back.
    void startScripted(ConsentDialogState s = ConsentDialogState::DoesNotApply) {
        useScripted();
        build();
        frame();
        scripted.start(s);
    }
    /// Starts with the local stand-in and waits until both full-screen ads have loaded.
    void startLocal() {
        build();
        seconds(0.5);
        ASSERT_TRUE(local->isInterstitialReady(settings.adUnitsAndroid.interstitial));
        ASSERT_TRUE(local->isRewardedAdReady(settings.adUnitsAndroid.rewarded));
    }
};

// The limit is inclusive: one frame below 30 s is refused, exactly 30 s shows. No frame runs
// between setting the timer and asking, so the value tested is the value set.
TEST_F(Advert, InterstitialShowsOnlyOnceTheTimerHasReachedMaxtimer) {
    struct Case {
        float timer;
        bool shows;
    };
    for (const Case c : {Case{30.f - dt, false}, Case{30.f, true}, Case{45.f, true}}) {
        SCOPED_TRACE(c.timer);
        startScripted();
        scripted.interstitialShows = 0;
        advert().timer = c.timer;
        advert().showInterstitial();
        EXPECT_EQ(scripted.interstitialShows, c.shows ? 1 : 0);
        restart();
    }
}

TEST_F(Advert, OneFrameShortThenOneFrameMoreShows) {
    startScripted();
    advert().timer = 0.f;
    // Frames of 1/64 s add up exactly, so 30 s is 1920 frames.
    frames(1919, 1.f / 64.f);
    // 1919 / 64 is 29.984375 s, still short of the limit; the next frame makes it exactly 30.
    advert().showInterstitial();
    EXPECT_EQ(scripted.interstitialShows, 0);
    frame(1.f / 64.f);
    EXPECT_FLOAT_EQ(advert().timer, 30.f);
    advert().showInterstitial();
    EXPECT_EQ(scripted.interstitialShows, 1);
}

TEST_F(Advert, FirstSessionGraceKeepsTheClockStillForNinetySeconds) {
    startScripted();
    advert().firstSession = true;
    const float before = advert().timer;
    seconds(89.0);
    EXPECT_FLOAT_EQ(advert().timer, before) << "the first 90 s of the first launch never count";
    // 89 + 11 makes 100 s, of which 90 are grace, so the timer gains 10. The tolerance takes in
    // the frames run at the start and the frame in which the grace ends.
    seconds(11.0);
    EXPECT_NEAR(advert().timer, before + 10.0, 0.1);
    // A later launch counts from the start.
    advert().firstSession = false;
    const float t = advert().timer;
    seconds(1.0);
    EXPECT_NEAR(advert().timer, t + 1.0, 0.02);
}

TEST_F(Advert, TimeScaleZeroFreezesTheClockAndTheLoadRetries) {
    startScripted();
    const int loads = scripted.interstitialLoads;
    advert().gameState("hide");
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_EQ(engine::Services::masterVolume(), 0.f);
    const float t = advert().timer;
    // The failure arrives while time stands still, so its two-second wait must not run down during
    // the next 10 s.
    scripted.events().interstitialLoadFailed.emit("u", platform::AdError{204, "no fill"});
    seconds(10.0);
    EXPECT_EQ(advert().timer, t);
    EXPECT_EQ(scripted.interstitialLoads, loads) << "the retry waits for game time";
    advert().gameState("show");
    EXPECT_EQ(advert().timer, 0.f);
    // Just over the two-second delay, enough for one retry and no more.
    seconds(2.1);
    EXPECT_EQ(scripted.interstitialLoads, loads + 1);
    advert().gameState("pause");
    EXPECT_EQ(timeScale(), 1.f) << "other texts do nothing";
}

TEST_F(Advert, LoadFailuresRetryTwoSecondsApartWithoutLimit) {
    startScripted();
    // Each round waits 1.9 s with no load, then stands at 2.05 s with one more for each kind of
    // ad. Equal rounds show that the delay does not grow with repeated failures.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const int i = scripted.interstitialLoads, r = scripted.rewardedLoads;
        scripted.events().interstitialLoadFailed.emit("u", platform::AdError{204, "no fill"});
        scripted.events().rewardedLoadFailed.emit("u", platform::AdError{204, "no fill"});
        seconds(1.9);
        EXPECT_EQ(scripted.interstitialLoads, i);
        EXPECT_EQ(scripted.rewardedLoads, r);
        seconds(0.15);
        EXPECT_EQ(scripted.interstitialLoads, i + 1);
        EXPECT_EQ(scripted.rewardedLoads, r + 1);
    }
}

TEST_F(Advert, LocalStandInRetriesFailedLoadsEveryTwoSeconds) {
    local->setKnobs({AdFill::Fail, false, 0.1, 1.0, ConsentDialogState::DoesNotApply});
    build();
    seconds(7.0);
    EXPECT_FALSE(local->isInterstitialReady(settings.adUnitsAndroid.interstitial));
    local->setKnobs({AdFill::Ok, false, 0.1, 1.0, ConsentDialogState::DoesNotApply});
    // Longer than one retry interval, so a retry falls inside it wherever the last one stood.
    seconds(2.5);
    EXPECT_TRUE(local->isInterstitialReady(settings.adUnitsAndroid.interstitial));
}

// Each row is one way out of an ad. The loop follows the pause from the show call, before any
// frame has run, to the failure or close that lifts it, and gems are paid only for a rewarded ad
// watched to its end.
TEST_F(Advert, GameIsPausedOnEveryShowAndResumedOnEveryWayOut) {
    struct Case {
        const char* name;
        bool rewarded;
        bool displayFailure;
        bool closeEarly;
    };
    for (const Case c :
         {Case{"interstitial watched", false, false, false}, Case{"interstitial closed", false, false, true},
          Case{"interstitial display failure", false, true, false},
          Case{"rewarded watched", true, false, false}, Case{"rewarded skipped", true, false, true},
          Case{"rewarded display failure", true, true, false}}) {
        SCOPED_TRACE(c.name);
        startLocal();
        local->setKnobs({AdFill::Ok, c.displayFailure, 0.1, 1.0, ConsentDialogState::DoesNotApply});
        advert().timer = 100.f;
        if (c.rewarded)
            advert().showRewardedVideo("gems");
        else
            advert().showInterstitial();
        EXPECT_EQ(timeScale(), 0.f) << "paused before the ad is asked for";
        EXPECT_EQ(engine::Services::masterVolume(), 0.f);
        frame();
        if (c.displayFailure) {
            EXPECT_EQ(timeScale(), 1.f) << "the failure of the next frame resumes";
        } else {
            EXPECT_TRUE(local->cardShowing());
            EXPECT_EQ(timeScale(), 0.f);
            // The game's time scale is 0 here, yet an ad left alone has to run out by itself.
            if (c.closeEarly)
                local->closeCard();
            else
                seconds(1.1);
            frames(2);
            EXPECT_FALSE(local->cardShowing());
            EXPECT_EQ(timeScale(), 1.f);
            EXPECT_EQ(engine::Services::masterVolume(), 1.f);
            EXPECT_LT(advert().timer, 0.2f) << "the clock restarts at the close";
            EXPECT_EQ(controller->gems, c.rewarded && !c.closeEarly ? 100.0 : 0.0);
        }
        restart();
    }
}

// The failure comes back before the show call returns. The game must therefore be paused before
// the SDK is asked; a pause set afterwards would undo the resume and leave the game frozen.
TEST_F(Advert, DisplayFailureReportedInsideTheShowCallStillEndsResumed) {
    startScripted();
    scripted.failShowAtOnce = true;
    advert().timer = 100.f;
    advert().showInterstitial();
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_EQ(engine::Services::masterVolume(), 1.f);
    advert().showRewardedVideo("gems");
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_EQ(controller->gems, 0.0);
    EXPECT_TRUE(analytics.with("design:interstitial_shown").empty()) << "a failed display is not counted";
}

// The grant depends on the stored purpose, not on the SDK's amount: gems gives 100 although the
// SDK says 7. Three reward events arrive, two before the ad is hidden and one after, and only the
// first pays. Purposes match by exact case, so Gems grants nothing and logs no event.
TEST_F(Advert, EachPurposeGrantsOnceAndAnUnknownOneNothing) {
    struct Case {
        const char* purpose;
        int decorations;
        int boxes;
        double gems;
        const char* event;
    };
    for (const Case c :
         {Case{"decoration", 1, 0, 0.0, "design:RewardedForMoney_MatchPanel"},
          Case{"mysteryBox", 0, 1, 0.0, "design:RewardedForMysterBox_MysteryPanel"},
          Case{"gems", 0, 0, 100.0, "design:RewardedForGems_ShopPanel"}, Case{"Gems", 0, 0, 0.0, nullptr}}) {
        SCOPED_TRACE(c.purpose);
        startScripted();
        advert().showRewardedVideo(c.purpose);
        // The SDK reports its own amount, twice; the purpose pays once and exactly its grant.
        scripted.events().rewardedReceivedReward.emit("u", platform::AdReward{"Coins", 7});
        scripted.events().rewardedReceivedReward.emit("u", platform::AdReward{"Coins", 7});
        scripted.events().rewardedHidden.emit("u");
        scripted.events().rewardedReceivedReward.emit("u", platform::AdReward{"Coins", 7});
        EXPECT_EQ(controller->decorations, c.decorations);
        EXPECT_EQ(controller->mysteryBoxes, c.boxes);
        EXPECT_EQ(controller->gems, c.gems);
        EXPECT_EQ(analytics.with("design:Rewarded").size(), c.event ? 1u : 0u);
        if (c.event) {
            EXPECT_EQ(analytics.count(c.event), 1);
        }
        restart();
    }
}

TEST_F(Advert, RewardGoesByThePurposeStoredWhenItArrivesAndNotReadyKeepsThePurpose) {
    startScripted();
    scripted.rewardedReady = false;
    // Not ready means no show and no pause, but the purpose is stored all the same.
    advert().showRewardedVideo("gems");
    EXPECT_EQ(advert().rewardedVideoFor, "gems");
    EXPECT_EQ(scripted.rewardedShows, 0);
    EXPECT_EQ(timeScale(), 1.f);
    scripted.rewardedReady = true;
    advert().showRewardedVideo("decoration");
    // Changed between show and reward, the stored text decides: the box is paid, not the
    // decoration asked for.
    advert().rewardedVideoFor = "mysteryBox";
    scripted.events().rewardedReceivedReward.emit("u", platform::AdReward{"x", 1});
    EXPECT_EQ(controller->mysteryBoxes, 1);
    EXPECT_EQ(controller->decorations, 0);
}

TEST_F(Advert, InterstitialCountsWhenDisplayedAndEventsComeInOrder) {
    startLocal();
    advert().timer = 30.f;
    advert().showInterstitial();
    EXPECT_TRUE(analytics.with("design:interstitial").empty()) << "nothing counted before the SDK shows it";
    frames(2);
    EXPECT_EQ(store->loadInt(services::StoreKeys::interstitialCount), 1);
    // The click comes while the card is up; the 1.2 s then cover its end, so shown, clicked and
    // dismissed arrive in that order.
    local->clickCard();
    seconds(1.2);
    EXPECT_EQ(analytics.with("design:interstitial"),
              (std::vector<std::string>{"design:interstitial_shown", "design:interstitial_Clicked",
                                        "design:interstitial_Dismissed"}));
    // A display failure counts nothing.
    seconds(0.5);
    local->setKnobs({AdFill::Ok, true, 0.1, 1.0, ConsentDialogState::DoesNotApply});
    // The close set the timer back, so it is raised to the limit again.
    advert().timer = 30.f;
    advert().showInterstitial();
    frames(3);
    EXPECT_EQ(store->loadInt(services::StoreKeys::interstitialCount), 1);
    EXPECT_EQ(analytics.count("design:interstitial_shown"), 1);
}

TEST_F(Advert, BannerStaysHiddenUnderTutorialOverlays) {
    struct Case {
        const char* name;
        int activeOverlay; // -1 none
        bool controllerFirst;
        bool shown;
    };
    for (const Case c :
         {Case{"no overlay", -1, true, true}, Case{"level 1 overlay", 0, true, false},
          Case{"level 11 overlay", 1, true, false}, Case{"controller registers later", 0, false, false},
          Case{"controller later, no overlay", -1, false, true}}) {
        SCOPED_TRACE(c.name);
        build(c.controllerFirst);
        // Overlay 0 is the level 1 one and 1 the level 11 one. It is made active before the half
        // second runs, so the banner already finds it when it loads.
        if (c.controllerFirst && c.activeOverlay >= 0)
            controller->overlays[size_t(c.activeOverlay)]->setActive(true);
        seconds(0.5);
        EXPECT_TRUE(advert().bannerLoaded);
        EXPECT_EQ(analytics.count("design:banner_Shown"), 1);
        if (!c.controllerFirst) {
            EXPECT_FALSE(local->bannerVisible()) << "no decision without a controller";
            registerController(c.activeOverlay);
        }
        // After a late registration no frame runs, so registering itself has to settle the banner.
        EXPECT_EQ(local->bannerVisible(), c.shown);
        restart();
    }
}

// A saved answer matters only where consent applies. Otherwise consent is given as true even over
// a saved false. Where it applies and there is no usable answer, nothing is passed to the SDK and
// the panel opens.
TEST_F(Advert, ConsentForEachSdkStateWithAndWithoutASavedAnswer) {
    enum class Saved { None, True, False, Mistyped };
    struct Case {
        ConsentDialogState state;
        Saved saved;
        std::optional<bool> consent;
        bool panel;
    };
    const Case cases[] = {
        {ConsentDialogState::DoesNotApply, Saved::None, true, false},
        {ConsentDialogState::DoesNotApply, Saved::False, true, false},
        {ConsentDialogState::Undetermined, Saved::None, true, false},
        {ConsentDialogState::Undetermined, Saved::False, true, false},
        {ConsentDialogState::Applies, Saved::None, std::nullopt, true},
        {ConsentDialogState::Applies, Saved::True, true, false},
        {ConsentDialogState::Applies, Saved::False, false, false},
        {ConsentDialogState::Applies, Saved::Mistyped, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state) * 10 + int(c.saved));
        // The answer must be in the store before the SDK reports its state, which is when consent
        // is decided.
        if (c.saved == Saved::True || c.saved == Saved::False)
            store->save(services::StoreKeys::gdpr, c.saved == Saved::True);
        if (c.saved == Saved::Mistyped)
            store->save(services::StoreKeys::gdpr, "yes");
        startScripted(c.state);
        EXPECT_EQ(scripted.consent, c.consent);
        EXPECT_EQ(controller->panel->activeSelf(), c.panel);
        EXPECT_EQ(scripted.interstitialLoads, 1) << "ads load whatever the consent";
        // Also has to clear the store: the fifth row expects no answer after the fourth saved
        // false.
        restart();
    }
}

// The request for the panel is kept while there is no controller and carried out on registration,
// without a further frame.
TEST_F(Advert, ConsentPanelAskedForBeforeAnyControllerOpensWhenOneRegisters) {
    useScripted();
    build(false);
    frame();
    scripted.start(ConsentDialogState::Applies);
    EXPECT_FALSE(scripted.consent);
    registerController();
    EXPECT_TRUE(controller->panel->activeSelf());
}

TEST_F(Advert, RewardWithoutControllerGrantsNothingAndDoesNotCrash) {
    startScripted();
    advert().showRewardedVideo("gems");
    scene.destroy(controller->node());
    frame();
    // Capturing starts here, so the count covers only what is logged once the reward arrives.
    engine::LogCapture log;
    scripted.events().rewardedReceivedReward.emit("u", platform::AdReward{"x", 1});
    EXPECT_EQ(log.count("no game controller"), 1);
}

TEST_F(Advert, DuplicateInAReloadedSceneNeitherStartsTheSdkNorAddsHandlers) {
    useScripted();
    // The factory runs again on reload and so makes a second advert while the first lives on.
    scene.setSceneFactory([this](engine::Scene& s) {
        s.createNode("advert").addComponent<services::advert>();
        s.createNode("eventsScript").addComponent<services::eventsScript>();
    });
    install();
    scene.load();
    frame();
    scripted.start();
    // Taken after the SDK has reported back, so handlers added at that point are included.
    const size_t handlers = scripted.events().interstitialLoadFailed.size();
    services::advert* first = services::advert::instance.get();
    // Emptied so that a second initializeSdk() would show by filling it again.
    scripted.initialized = nullptr;
    scene.requestReload();
    frames(3);
    EXPECT_EQ(services::advert::instance.get(), first);
    EXPECT_FALSE(scripted.initialized) << "the SDK is not started again";
    EXPECT_EQ(scripted.events().interstitialLoadFailed.size(), handlers);
}

} // namespace
