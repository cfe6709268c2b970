/*
 * Checks the services that turn game events into analytics calls, count watched interstitials
 * towards milestones, and run the consent panel. Tests build the services, run a frame so the
 * components start, call a method and compare the recorded analytics calls as prefixed strings in
 * the order they were made. Counters, flags and the cohort live in the store, so they are saved
 * before build() to act as values from an earlier run. Loops over cases call restart() before the
 * next build.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/Log.h"
#include "services/StoreKeys.h"
#include "services/consent/gdpr.h"
#include "services/consent/regionSetter.h"

using namespace servicestest;
using services::StoreKeys;

namespace {

class Relays : public ServicesFixture {
protected:
    services::customAttribution& attribution() { return *services::customAttribution::instance; }
};

TEST_F(Relays, StartActivatesConnectsAndResumeActivatesAgain) {
    build();
    frame();
    // Compares the full list, so both the order and the absence of further start-up calls are
    // checked. The pause and resume below add one more activation between them and must not
    // initialise again.
    EXPECT_EQ(analytics.calls,
              (std::vector<std::string>{"social-init", "activation", "ga-init", "connect:"}));
    services::eventsScript::instance->onApplicationPause(true);
    services::eventsScript::instance->onApplicationPause(false);
    EXPECT_EQ(analytics.count("activation"), 2);
    EXPECT_EQ(analytics.count("social-init"), 1);
}

TEST_F(Relays, ProgressionAndDesignEventsAreNamedAsTheGameKnowsThem) {
    build();
    frame();
    auto& e = *services::eventsScript::instance;
    e.levelStarted(12);
    e.levelFinished(7);
    e.levelFailed(1);
    e.gdpr("True");
    e.gdpr("False");
    e.designEvents("ShopOpen");
    // with() picks the calls by prefix, so progression and design events are compared apart and
    // their order relative to each other is not tested.
    EXPECT_EQ(analytics.with("progression:"),
              (std::vector<std::string>{"progression:start:Level 12", "progression:complete:Level 7",
                                        "progression:fail:Level 1"}));
    EXPECT_EQ(analytics.with("design:"),
              (std::vector<std::string>{"design:gdpr_True", "design:gdpr_False", "design:ShopOpen"}));
}

TEST_F(Relays, CohortEventWaitsTwoSecondsOfGameTime) {
    build();
    frame();
    services::eventsScript::instance->abTestEvent("cohort_1");
    // Pauses game time right after the wait began. Five seconds pass without the event, which a
    // wait on real time would have sent; after "show" it is still silent at 1.9 s and fires by 2.1
    // s.
    advert().gameState("hide");
    seconds(5.0);
    EXPECT_EQ(analytics.count("design:cohort_1"), 0) << "the wait stands still while paused";
    advert().gameState("show");
    seconds(1.9);
    EXPECT_EQ(analytics.count("design:cohort_1"), 0);
    seconds(0.2);
    EXPECT_EQ(analytics.count("design:cohort_1"), 1);
}

TEST_F(Relays, MilestonesFromTheSavedCounter) {
    struct Case {
        const char* name;
        std::optional<int> saved;
        const char* flag;
        int expectedCount;
        const char* event;
    };
    // Milestones count as reached at or past their number, and a single call reports just the
    // highest: 45 becomes 46 and sends 30, not 10 and 20. The nineteenth needs the saved flag for
    // 10, since 19 is already past it; with the flag it sends nothing, being short of 20.
    for (const Case c : {Case{"first ever", std::nullopt, nullptr, 1, nullptr},
                         Case{"tenth", 9, nullptr, 10, "attribution:interstitials_Watched_10"},
                         Case{"tenth already reported", 9, StoreKeys::milestone10, 10, nullptr},
                         Case{"jump past 10 and 20", 45, nullptr, 46, "attribution:interstitials_Watched_30"},
                         Case{"nineteenth", 18, StoreKeys::milestone10, 19, nullptr}}) {
        SCOPED_TRACE(c.name);
        // No saved value leaves the key absent, which reads as zero, so the first interstitial
        // gives 1.
        if (c.saved)
            store->save(StoreKeys::interstitialCount, *c.saved);
        if (c.flag)
            store->save(c.flag, "done");
        build();
        frame();
        attribution().trackInterstitial();
        EXPECT_EQ(store->loadInt(StoreKeys::interstitialCount), c.expectedCount);
        EXPECT_EQ(analytics.with("attribution:"),
                  c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
        restart();
    }
}

TEST_F(Relays, MilestonesTenTwentyThirtyEachOnce) {
    build();
    frame();
    // Forty single steps cross each threshold in turn. The calls in between, such as 11 to 19,
    // stay silent because a reported milestone is saved as "done", so three events come out of
    // forty.
    for (int i = 0; i < 40; ++i)
        attribution().trackInterstitial();
    EXPECT_EQ(analytics.with("attribution:"),
              (std::vector<std::string>{"attribution:interstitials_Watched_10",
                                        "attribution:interstitials_Watched_20",
                                        "attribution:interstitials_Watched_30"}));
    EXPECT_EQ(store->loadInt(StoreKeys::interstitialCount), 40);
    EXPECT_EQ(store->loadString(StoreKeys::milestone20), "done");
}

TEST_F(Relays, MistypedSavedCounterReadsAsAbsentAndIsLogged) {
    // Text under a number's key is logged and treated as absent, so counting starts over: the call
    // stores 1 in place of "nine" and does not throw.
    store->save(StoreKeys::interstitialCount, "nine");
    build();
    frame();
    engine::LogCapture log;
    EXPECT_NO_THROW(attribution().trackInterstitial());
    EXPECT_EQ(log.count("\"interstitialCount\" cannot be read"), 1);
    EXPECT_EQ(store->loadInt(StoreKeys::interstitialCount), 1);
}

/// The consent panel as the game's builder makes it: a tick and a play button with an image.
class Consent : public ServicesFixture {
protected:
    services::gdpr* panel = nullptr;
    engine::ui::Image* playImage = nullptr;
    void buildPanel() {
        engine::Node& root = scene.createNode("gdprPanel");
        engine::Node& tick = scene.createNode("tick", &root);
        // An inactive tick node means not ticked, so the panel starts without consent given.
        tick.setActive(false);
        engine::Node& play = scene.createNode("play", &root);
        playImage = &play.addComponent<engine::ui::Image>();
        auto& button = play.addComponent<engine::ui::Button>();
        button.targetGraphic = *playImage;
        panel = &root.addComponent<services::gdpr>();
        panel->toggle = tick;
        panel->playBtn = button;
        // Runs last because the panel needs its toggle and button set before its first frame.
        frame();
    }
};

class RecordingOpener final : public engine::UrlOpener {
public:
    std::vector<std::string> opened;
    bool open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

TEST_F(Consent, CohortTwoLocksPlayUntilTickedAndEveryFlipTints) {
    for (const char* cohort : {"cohort_2", "cohort_3"}) {
        SCOPED_TRACE(cohort);
        store->save(StoreKeys::cohort2, cohort);
        const bool locks = std::string(cohort) == "cohort_2";
        build();
        buildPanel();
        EXPECT_EQ(panel->canDeactivatePlayBtn(), locks);
        EXPECT_EQ(panel->playBtn->interactable, !locks);
        // Four flips go through both states twice: odd flips tick and use colour 0, even ones
        // untick and use colour 1. The tint follows the tick in both cohorts, while the button
        // locks again on an untick for cohort_2 alone.
        for (int flip = 1; flip <= 4; ++flip) {
            panel->togglePlayBtn();
            const bool ticked = flip % 2 == 1;
            EXPECT_EQ(panel->toggle->activeSelf(), ticked);
            EXPECT_EQ(panel->playBtn->interactable, ticked || !locks);
            EXPECT_EQ(playImage->color, panel->playBtnColor[ticked ? 0 : 1]);
        }
        restart();
    }
}

TEST_F(Consent, ConfirmReportsClosesSavesAndTellsTheSdk) {
    for (bool tick : {false, true}) {
        SCOPED_TRACE(tick);
        // This cohort leaves the play button unlocked, so confirming without a tick is a normal
        // case. Either answer must reach four places: the analytics event, the closed panel, the
        // saved flag and the mediation's consent.
        store->save(StoreKeys::cohort2, "cohort_3");
        build();
        buildPanel();
        if (tick)
            panel->togglePlayBtn();
        panel->setGDPR();
        EXPECT_EQ(analytics.count(tick ? "design:gdpr_True" : "design:gdpr_False"), 1);
        EXPECT_FALSE(panel->node().activeSelf());
        EXPECT_EQ(store->loadBool(StoreKeys::gdpr), tick);
        EXPECT_EQ(local->hasUserConsent(), tick);
        restart();
    }
}

TEST_F(Consent, PrivacyLinkOpensTheAddressOfTheSettings) {
    auto opener = std::make_shared<RecordingOpener>();
    engine::Services::setUrlOpener(opener);
    build();
    buildPanel();
    engine::LogCapture log;
    panel->showPrivacyPolicy();
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_EQ(log.count("no privacy-policy address"), 1);
    // Changed after the build and still used by the next call, so the address is read at each
    // press and not kept from start-up.
    settings.privacyPolicyUrl = "https://example.org/privacy";
    panel->showPrivacyPolicy();
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://example.org/privacy"}));
    // The opener is global, so it is taken out again to keep it from later tests.
    engine::Services::setUrlOpener(nullptr);
}

TEST_F(Consent, RegionSetterOnlyLogsTheDataFolder) {
    // Installs the hub directly with a data folder and nothing else, so this component must start
    // without ads, analytics or a store. The log capture begins before the frame in which the
    // folder is logged.
    services::ServiceHub::Parts p;
    p.dataDir = "/tmp/softserve-data";
    services::ServiceHub::install(p);
    engine::LogCapture log;
    auto& r = scene.createNode("region").addComponent<services::regionSetter>();
    frame();
    EXPECT_EQ(log.count("data folder: /tmp/softserve-data"), 1);
    EXPECT_EQ(r.defineSeperators(), (std::array<char, 3>{';', ',', ' '}));
}

} // namespace
