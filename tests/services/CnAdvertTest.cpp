/*
 * Drives the Chinese ad coordinator against a local SDK whose delays, fill and outcomes are set by
 * knobs, with simulated time moved on by frame(), frames() and seconds(). SetUp builds the SDK on
 * the fixture's queue and hands it the events file and a recorder; a test then sets knobs, builds
 * the services, acts and lets time pass. Results are read from the events file, the recorded
 * analytics calls, the captured log and the controller's rewards. Knobs that affect loading must
 * be set before build() or startAndLoad(), and tests that loop over cases call restart() between
 * them.
 */
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "engine/Log.h"
#include "platform/TempDir.h"
#include "platform/analytics/EventLog.h"
#include "platform/cnsdk/LocalCnSdk.h"
#include "services/ads/RewardAdInteractionCallback.h"

using namespace servicestest;

namespace {

/// A recorder that writes a small file on stop, at once or when told.
class FakeRecorder final : public platform::ScreenRecorder {
public:
    bool on = false;
    std::filesystem::path folder;
    std::optional<platform::RecordingResult> finished;
    std::string start(const std::filesystem::path& f) override {
        folder = f;
        on = true;
        return "";
    }
    bool recording() const override { return on; }
    // Finishes within the call itself, so the result is there for the next takeFinished(). The
    // stream does not create folders, so the one given to start() must exist by now, and each stop
    // writes the same file name over the last.
    void stop() override {
        on = false;
        const auto file = folder / "recording-1.mp4";
        std::ofstream(file) << "video";
        finished = platform::RecordingResult{true, file, "", 90, 0, false};
    }
    // Hands a result out once: the copy is returned and the member emptied, so a second call
    // yields nothing until another stop().
    std::optional<platform::RecordingResult> takeFinished() override {
        auto r = finished;
        finished.reset();
        return r;
    }
};

class CnAdvert : public ServicesFixture {
protected:
    // Declaration order matters here. The events path is built from dir, so dir comes first; cn
    // comes last so that it is destroyed before the events log and the recorder it points to.
    testing_support::TempDir dir;
    platform::EventLog events{dir.path() / "events.jsonl"};
    FakeRecorder recorder;
    std::unique_ptr<platform::LocalCnSdk> cn;

    // The base set-up goes first, then its settings and knobs are changed for this edition. The
    // short times fix the waits used below: a load takes 0.1 s and an ad card stays 1.0 s.
    void SetUp() override {
        ServicesFixture::SetUp();
        settings.cnCodeIdsAndroid = {"945000001", "945000002"};
        settings.cnUserId = "player-7";
        platform::CnStandInKnobs k;
        k.loadDelaySeconds = 0.1;
        k.cardSeconds = 1.0;
        k.shareOutcome = platform::ShareOutcome::Post;
        cn = std::make_unique<platform::LocalCnSdk>(queue, k, dir.path(), &events, &recorder);
        // cn keeps ownership; cnSdk is a plain pointer and is stale after cn.reset() until this
        // line runs again.
        cnSdk = cn.get();
        // The Chinese edition's mediation never fills.
        local->setKnobs(
            {platform::AdFill::NoFill, false, 0.1, 1.0, platform::ConsentDialogState::DoesNotApply});
    }
    // Dereferences cn without a check, so no time may pass between cn.reset() and the next SetUp.
    void tickOthers(float realDt) override { cn->tick(realDt); }
    // Loops call knobs() right after this, so the base restart must leave a new cn behind. The
    // events file is removed because tests index into it from its first line, and old lines would
    // shift those positions.
    void restart() override {
        cn.reset();
        ServicesFixture::restart();
        std::filesystem::remove(events.file());
        std::filesystem::remove_all(dir.path() / "recordings");
    }

    services::cnAdvert& cnAd() { return *services::cnAdvert::instance; }
    /// Starts and waits until both videos are held.
    void startAndLoad() {
        build(true, true);
        seconds(2.5);
        ASSERT_TRUE(cnAd().rewardVideoAd);
        ASSERT_TRUE(cnAd().fullScreenVideoAd);
    }
    // Edits a copy of the current knobs and sets it back, so values not touched by f, such as the
    // delays from SetUp, stay as they were.
    void knobs(const std::function<void(platform::CnStandInKnobs&)>& f) {
        platform::CnStandInKnobs k = cn->knobs();
        f(k);
        cn->setKnobs(k);
    }
    /// The "cnsdk" lines of the events file as "name {json}".
    std::vector<std::string> logEvents() const {
        std::vector<std::string> out;
        std::ifstream in(events.file());
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::ordered_json::parse(line);
            if (j["sdk"] == "cnsdk")
                out.push_back(j["name"].get<std::string>() + " " + j["parameters"].dump());
        }
        return out;
    }
};

TEST_F(CnAdvert, StartLogsInAtTheFirstControllerAndRequestsBothFormatsAfterTwoSeconds) {
    build(false, true);
    frame();
    EXPECT_TRUE(logEvents().empty()) << "no level to log in with before a controller";
    registerController();
    // The two checks bracket the wait: no request after 1.9 s, both after 2.4 s. The last half
    // second then leaves room for the 0.1 s loads, whose gt_ad_send lines close the list.
    seconds(1.9);
    EXPECT_EQ(cn->loadRequests(), 0);
    seconds(0.5);
    EXPECT_EQ(cn->loadRequests(), 2);
    registerController(); // a later scene start sends no second log-in
    seconds(0.5);
    EXPECT_EQ(logEvents(), (std::vector<std::string>{
                               R"(gt_log_in {"lev":"3"})",
                               R"(gt_ad_request {"lev":"3","ad_type":"Interstitial video"})",
                               R"(gt_ad_request {"lev":"3","ad_type":"Rewarded video"})",
                               R"(gt_ad_send {"lev":"3","ad_type":"Interstitial video"})",
                               R"(gt_ad_send {"lev":"3","ad_type":"Rewarded video"})",
                           }));
}

TEST_F(CnAdvert, RewardVideoEventsComeAfterTheShowAndFullScreenBefore) {
    startAndLoad();
    // Remembers how many lines the start wrote, so that the tail holds just what the two shows
    // add.
    const size_t before = logEvents().size();
    cnAd().showRewardedVideo("gems");
    EXPECT_EQ(timeScale(), 0.f) << "paused before the show";
    frames(2);
    // Long enough for the 1.0 s card to close and the next rewarded ad to load in 0.1 s. That
    // reload is the gt_ad_send in the middle of the tail; it comes without a new gt_ad_request.
    seconds(1.2);
    EXPECT_EQ(controller->gems, 100.0);
    cnAd().ShowFullScreenVideoAd();
    frames(2);
    const auto all = logEvents();
    const std::vector<std::string> tail(all.begin() + long(before), all.end());
    EXPECT_EQ(
        tail,
        (std::vector<std::string>{
            R"(gt_ad_show {"lev":"3","ad_type":"reward video","ad_position":"shop panel","ad_reason":"gems"})",
            R"(gt_ad_show {"lev":"3","ad_type":"Rewarded video"})",
            R"(gt_ad_send {"lev":"3","ad_type":"Rewarded video"})",
            R"(gt_ad_show {"lev":"3","ad_type":"Interstitial video","ad_position":"match panel","ad_reason":"level load"})",
            R"(gt_ad_show {"lev":"3","ad_type":"Interstitial video"})",
        }));
    // The interstitial has no dismissed event because the test stops two frames after showing it,
    // while its card is still up.
    EXPECT_EQ(analytics.with("design:"),
              (std::vector<std::string>{"design:rewarded_shown", "design:rewarded_Dismissed",
                                        "design:interstitial_shown"}));
    EXPECT_EQ(analytics.count("attribution:interstitials_Watched_10"), 0);
    EXPECT_EQ(store->loadInt("interstitialCount"), 1);
}

TEST_F(CnAdvert, PurposesGrantOnceAtCloseAndOnlyWhenVerified) {
    struct Case {
        const char* purpose;
        bool verify;
        int decorations, boxes;
        double gems;
        bool position;
    };
    // An unverified "gems" ad pays nothing but still logs its position, as that line does not
    // depend on the verification. A purpose outside the three known ones pays nothing even when
    // verified, and its line carries no position.
    for (const Case c : {Case{"decoration", true, 1, 0, 0, true}, Case{"mysteryBox", true, 0, 1, 0, true},
                         Case{"gems", true, 0, 0, 100, true}, Case{"gems", false, 0, 0, 0, true},
                         Case{"other", true, 0, 0, 0, false}}) {
        SCOPED_TRACE(std::string(c.purpose) + (c.verify ? "" : " unverified"));
        knobs([&](auto& k) { k.verify = c.verify; });
        startAndLoad();
        cnAd().showRewardedVideo(c.purpose);
        cnAd().showRewardedVideo(c.purpose); // while on screen: nothing
        seconds(1.3);
        EXPECT_EQ(timeScale(), 1.f);
        EXPECT_EQ(controller->decorations, c.decorations);
        EXPECT_EQ(controller->mysteryBoxes, c.boxes);
        EXPECT_EQ(controller->gems, c.gems);
        EXPECT_EQ(analytics.count("design:rewarded_Dismissed"), c.verify ? 1 : 0);
        // Index 5 is the sixth line: the log-in, two requests and two sends come from
        // startAndLoad(), so this is the first line written by the show.
        const std::string first = logEvents().at(5);
        EXPECT_EQ(first.find("ad_position") != std::string::npos, c.position) << first;
        seconds(0.3);
        EXPECT_TRUE(cnAd().rewardVideoAd) << "the next reward video is requested after the close";
        restart();
    }
}

TEST_F(CnAdvert, VerificationOfAnEarlierAdNeverPaysAtALaterClose) {
    startAndLoad();
    cnAd().showRewardedVideo("gems");
    local->tick(0.f);
    seconds(1.3);
    EXPECT_EQ(controller->gems, 100.0);
    // Gives the next rewarded ad its 0.1 s to load, so the second show below has an ad to put on
    // screen.
    seconds(0.3);
    // The second ad is skipped; the first ad's listener reports its verification again, late.
    services::RewardAdInteractionCallback earlier(services::cnAdvert::instance, 1);
    cnAd().showRewardedVideo("gems");
    frames(2);
    // Arrives between the second ad's show and its close, the moment when a verification counted
    // for the wrong ad would pay. closeCard() then ends that ad before its own 1.0 s is up, so
    // gems must stay at 100.
    earlier.OnRewardVerify(true, 5, "金币");
    cn->closeCard();
    frames(3);
    EXPECT_EQ(controller->gems, 100.0);
    EXPECT_EQ(timeScale(), 1.f);
}

TEST_F(CnAdvert, VideoErrorWithoutACloseStillResumesAndPaysNothing) {
    for (bool rewarded : {true, false}) {
        SCOPED_TRACE(rewarded);
        knobs([](auto& k) { k.videoError = true; });
        startAndLoad();
        if (rewarded)
            cnAd().showRewardedVideo("gems");
        else
            cnAd().ShowFullScreenVideoAd();
        frames(2);
        EXPECT_EQ(timeScale(), 0.f);
        // Shorter than the 1.0 s card, so if the card is gone by now the error took it down and
        // not the normal end. Time scale and volume must be back although no close was reported.
        seconds(0.6);
        EXPECT_FALSE(cn->cardShowing());
        EXPECT_EQ(timeScale(), 1.f);
        EXPECT_EQ(engine::Services::masterVolume(), 1.f);
        EXPECT_EQ(controller->gems, 0.0);
        seconds(0.3);
        EXPECT_TRUE(rewarded ? bool(cnAd().rewardVideoAd) : bool(cnAd().fullScreenVideoAd));
        restart();
    }
}

TEST_F(CnAdvert, ClosingTheFullScreenVideoRestartsTheGlobalClock) {
    startAndLoad();
    // A value far from zero, so that a restart shows. The bound of 0.05 below leaves room for the
    // frames that run after the close.
    advert().timer = 25.f;
    cnAd().ShowFullScreenVideoAd();
    frames(2);
    cn->closeCard();
    frames(2);
    EXPECT_LT(advert().timer, 0.05f);
    EXPECT_EQ(timeScale(), 1.f);
}

// Counts requests step by step: two fail at the start (2), the first rewarded show asks again (3)
// while the second show and the direct load add nothing, the full-screen show asks for its own
// format (4), a load with an ad held adds none, and a show after disposing asks once more (5).
TEST_F(CnAdvert, FailedLoadIsRequestedAgainAtTheNextShowOneAtATime) {
    knobs([](auto& k) { k.fill = false; });
    engine::LogCapture log;
    build(true, true);
    seconds(2.5);
    EXPECT_EQ(log.count("OnRewardError: "), 1);
    EXPECT_EQ(cn->loadRequests(), 2);
    knobs([](auto& k) { k.fill = true; });
    cnAd().showRewardedVideo("gems");
    cnAd().showRewardedVideo("gems");
    cnAd().LoadRewardAdV();
    EXPECT_EQ(cn->loadRequests(), 3) << "one request in flight per format";
    cnAd().ShowFullScreenVideoAd();
    // Three shows have run without a held ad by now, two rewarded and one full-screen, and this
    // line was logged for just one of them.
    EXPECT_EQ(log.count("请先加载广告"), 1);
    EXPECT_EQ(cn->loadRequests(), 4);
    seconds(0.3);
    EXPECT_TRUE(cnAd().rewardedAdLoaded);
    cnAd().LoadRewardAdV();
    EXPECT_EQ(log.count("广告已经加载"), 1);
    EXPECT_EQ(cn->loadRequests(), 4) << "a held ad is kept";
    cnAd().DisposeAds();
    EXPECT_FALSE(cnAd().rewardedAdLoaded);
    EXPECT_FALSE(cnAd().rewardVideoAd);
    cnAd().showRewardedVideo("gems");
    EXPECT_EQ(timeScale(), 1.f) << "nothing shown after disposing";
    EXPECT_EQ(cn->loadRequests(), 5);
}

TEST_F(CnAdvert, DeviceIdentifiersNeverReachTheLog) {
    engine::LogCapture log;
    build(true, true);
    frames(3);
    // Stops the test if the line was not logged, since the loop below would otherwise pass without
    // comparing anything. The whole line is compared, so any identifier in it would break the
    // match.
    ASSERT_EQ(log.count("OnIdLoaded,did"), 1);
    for (const auto& line : log.lines()) {
        if (line.find("OnIdLoaded") != std::string::npos) {
            EXPECT_EQ(line, "OnIdLoaded,did<hidden>,:<hidden>:<hidden>");
        }
    }
}

TEST_F(CnAdvert, SharesOnlyAFinishedRecordingInsideTheRecordingsFolder) {
    settings.cardTitle = "My soft serve";
    settings.cardDescription = "Pour yours";
    settings.cardMiniProgramId = "tt0123456789abcdef";
    settings.cardLink = "sslocal://microapp?app_id=x";
    build(true, true);
    frame();
    engine::LogCapture log;
    cnAd().VideoShare();
    EXPECT_EQ(log.count("no finished recording"), 1) << "before any recording";
    cnAd().ScreenRecordStart();
    frames(2);
    EXPECT_TRUE(cnAd().recordingPath().empty()) << "the start yields no file";
    cnAd().ScreenRecordStop();
    frames(3);
    ASSERT_FALSE(cnAd().recordingPath().empty());
    const std::filesystem::path video = cnAd().recordingPath();
    EXPECT_EQ(video.parent_path(), cn->recordingsFolder());

    // A file outside the folder, or a link inside it, is not shared.
    std::ofstream(dir.path() / "foreign.mp4") << "x";
    // The link's parent is the recordings folder, so a check of the parent path alone would accept
    // it; the target has to be considered too.
    std::filesystem::create_symlink(dir.path() / "foreign.mp4", cn->recordingsFolder() / "link.mp4");
    for (const auto& bad : {dir.path() / "foreign.mp4", cn->recordingsFolder() / "link.mp4"}) {
        // Sets the path directly, without a recording. Each refused share logs once more, which
        // with the one before any recording makes three, and a refusal must not even create the
        // shares folder.
        cnAd().onRecordFile(bad.string());
        cnAd().VideoShare();
    }
    EXPECT_EQ(log.count("no finished recording"), 3);
    EXPECT_FALSE(std::filesystem::exists(cn->sharesFolder()));

    cnAd().onRecordFile(video.string());
    cnAd().VideoShare();
    frames(2);
    EXPECT_EQ(log.count("example quibloshare OnSaveAlbum item:"), 1);
    EXPECT_EQ(log.count("example quibloshare OnSuc StayInQuiblo:0,errmsg:,StayInQuiblo:False"), 1);
    std::vector<std::filesystem::path> shares(std::filesystem::directory_iterator(cn->sharesFolder()), {});
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(shares[0] / "recording-1.mp4"));
    std::ifstream in(shares[0] / "card.json");
    // Kept as raw text as well as parsed, so that the mini-program id and the link can be searched
    // for in the whole card and not just in known fields.
    const std::string card((std::istreambuf_iterator<char>(in)), {});
    const auto j = nlohmann::json::parse(card);
    EXPECT_EQ(j["type"], "video");
    EXPECT_EQ(j["returnTarget"], cnAd().GetActivityClassPath());
    EXPECT_EQ(j["card"]["title"], "My soft serve");
    EXPECT_EQ(card.find(settings.cardMiniProgramId), std::string::npos);
    EXPECT_EQ(card.find(settings.cardLink), std::string::npos);
}

TEST_F(CnAdvert, ShareOutcomesReachTheListenerAsTheSdkReportsThem) {
    struct Case {
        platform::ShareOutcome outcome;
        bool available;
        const char* line;
    };
    // The last case asks for a post while sharing is unavailable: availability wins, the listener
    // gets -1 and no share folder appears.
    for (const Case c :
         {Case{platform::ShareOutcome::Post, true, "OnSuc StayInQuiblo"},
          Case{platform::ShareOutcome::Cancel, true, "OnFail-3,errmsg:the player cancelled the share"},
          Case{platform::ShareOutcome::Fail, true, "OnFail-4"},
          Case{platform::ShareOutcome::Post, false, "OnFail-1"}}) {
        SCOPED_TRACE(c.line);
        knobs([&](auto& k) {
            k.shareOutcome = c.outcome;
            k.shareAvailable = c.available;
        });
        build(true, true);
        frame();
        EXPECT_EQ(cnAd().isShareAppAvailable(), c.available);
        cnAd().ScreenRecordStart();
        frame();
        cnAd().ScreenRecordStop();
        frames(3);
        // Started after the recording, so that the counted lines come from the share alone.
        engine::LogCapture log;
        cnAd().VideoShare();
        frames(2);
        EXPECT_EQ(log.count(c.line), 1);
        EXPECT_EQ(std::filesystem::exists(cn->sharesFolder()),
                  c.outcome == platform::ShareOutcome::Post && c.available);
        // restart() clears the events file and the recordings but not this folder. Left in place,
        // the first case's post would make the existence check fail in the cancel case.
        std::filesystem::remove_all(cn->sharesFolder());
        restart();
    }
}

} // namespace
