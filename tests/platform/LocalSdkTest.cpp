#include <fstream>

#include <gtest/gtest.h>

#include "platform/TempDir.h"
#include "platform/ads/LocalAdMediation.h"
#include "platform/cnsdk/CnFullScreenVideoAd.h"
#include "platform/cnsdk/CnRewardVideoAd.h"
#include "platform/cnsdk/LocalCnSdk.h"

namespace {

using Calls = std::vector<std::string>;

/// A reward and full-screen play listener writing each call's name.
class Listener final : public platform::CnRewardAdInteractionListener,
                       public platform::CnFullScreenAdInteractionListener,
                       public platform::CnRewardVideoAdListener,
                       public platform::CnFullScreenVideoAdListener {
public:
    // Holds play calls and load errors, but not successful loads, so it is still empty when the
    // show call is made.
    Calls calls;
    std::shared_ptr<platform::CnRewardVideoAd> reward;
    std::shared_ptr<platform::CnFullScreenVideoAd> full;
    void OnViewRenderSucc() override { calls.push_back("OnViewRenderSucc"); }
    void OnViewRenderFail(int, const std::string&) override { calls.push_back("OnViewRenderFail"); }
    void OnAdShow() override { calls.push_back("OnAdShow"); }
    void OnAdVideoBarClick() override { calls.push_back("OnAdVideoBarClick"); }
    void OnAdClose() override { calls.push_back("OnAdClose"); }
    void OnVideoComplete() override { calls.push_back("OnVideoComplete"); }
    void OnVideoError() override { calls.push_back("OnVideoError"); }
    void OnRewardVerify(bool v, int, const std::string&) override {
        // The flag becomes part of the entry, so a verified and an unverified reward differ in the
        // compared list.
        calls.push_back(std::string("OnRewardVerify:") + (v ? "true" : "false"));
    }
    void OnRewardVerifyFail() override { calls.push_back("OnRewardVerifyFail"); }
    void OnSkippedVideo() override { calls.push_back("OnSkippedVideo"); }
    void OnError(int, const std::string&) override { calls.push_back("OnError"); }
    void OnRewardVideoAdLoad(std::shared_ptr<platform::CnRewardVideoAd> ad) override {
        reward = std::move(ad);
    }
    void OnFullScreenVideoAdLoad(std::shared_ptr<platform::CnFullScreenVideoAd> ad) override {
        full = std::move(ad);
    }
};

// Rounds to whole frames: 0.2 seconds gives int(12.5) = 12 frames. Pump comes before tick, so
// whatever the last tick queues waits for the next run or pump.
void run(platform::CallbackQueue& q, platform::LocalCnSdk& sdk, double seconds) {
    for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
        q.pump();
        sdk.tick(1.0 / 60.0);
    }
}

TEST(LocalCnSdk, PlayListenersHearTheirCallsInOrder) {
    struct Case {
        const char* name;
        bool reward;
        bool verify;
        bool videoError;
        bool closeEarly;
        Calls expected;
    };
    // A video error ends the list without OnAdClose, and an unverified reward is reported as
    // OnRewardVerify with false, not as OnRewardVerifyFail.
    const Case cases[] = {
        {"reward watched",
         true,
         true,
         false,
         false,
         {"OnViewRenderSucc", "OnAdShow", "OnVideoComplete", "OnRewardVerify:true", "OnAdClose"}},
        {"reward unverified",
         true,
         false,
         false,
         false,
         {"OnViewRenderSucc", "OnAdShow", "OnVideoComplete", "OnRewardVerify:false", "OnAdClose"}},
        {"reward skipped",
         true,
         true,
         false,
         true,
         {"OnViewRenderSucc", "OnAdShow", "OnSkippedVideo", "OnAdClose"}},
        {"reward video error", true, true, true, false, {"OnViewRenderSucc", "OnAdShow", "OnVideoError"}},
        {"full-screen watched",
         false,
         true,
         false,
         false,
         {"OnViewRenderSucc", "OnAdShow", "OnVideoComplete", "OnAdClose"}},
        {"full-screen skipped",
         false,
         true,
         false,
         true,
         {"OnViewRenderSucc", "OnAdShow", "OnSkippedVideo", "OnAdClose"}},
        {"full-screen video error",
         false,
         true,
         true,
         false,
         {"OnViewRenderSucc", "OnAdShow", "OnVideoError"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        // Declared before the SDK, as the folder is, so both outlive it.
        platform::CallbackQueue q;
        platform::CnStandInKnobs k;
        k.verify = c.verify;
        k.videoError = c.videoError;
        k.loadDelaySeconds = 0.1;
        k.cardSeconds = 1.0;
        platform::LocalCnSdk sdk(q, k, dir.path(), nullptr, nullptr);
        auto l = std::make_shared<Listener>();
        if (c.reward)
            sdk.loadRewardVideoAd({}, l);
        else
            sdk.loadFullScreenVideoAd({}, l);
        run(q, sdk, 0.2);
        // Must stop the test here, since the show calls below go through this pointer.
        ASSERT_TRUE(c.reward ? bool(l->reward) : bool(l->full));
        if (c.reward) {
            l->reward->setRewardAdInteractionListener(l);
            l->reward->showRewardVideoAd();
        } else {
            l->full->setFullScreenVideoAdInteractionListener(l);
            l->full->showFullScreenVideoAd();
        }
        EXPECT_TRUE(l->calls.empty()) << "nothing inside the show call";
        // Six frames put the card on screen but stay well short of its 1.0 second, so closeCard
        // meets an unfinished video and gives OnSkippedVideo.
        run(q, sdk, 0.1);
        if (c.closeEarly)
            sdk.closeCard();
        // With the 0.1 before it this makes 1.6 seconds, enough for a 1.0 second card to finish
        // and its last queued calls to be pumped.
        run(q, sdk, 1.5);
        EXPECT_EQ(l->calls, c.expected);
        EXPECT_FALSE(sdk.cardShowing());
    }
}

TEST(LocalAdMediation, EventsArriveInALaterPumpNeverInsideTheCall) {
    platform::CallbackQueue q;
    platform::AdStandInKnobs k;
    k.loadDelaySeconds = 0.0;
    k.displayFailure = true;
    platform::LocalAdMediation ads(q, k);
    Calls calls;
    ads.events().interstitialLoaded.add([&](const std::string&) { calls.push_back("loaded"); });
    ads.events().interstitialDisplayFailed.add(
        [&](const std::string&, const platform::AdError&) { calls.push_back("display failed"); });
    bool initialized = false;
    ads.initializeSdk([&](const platform::AdSdkConfiguration&) { initialized = true; });
    EXPECT_FALSE(initialized);
    q.pump();
    EXPECT_TRUE(initialized);
    ads.loadInterstitial("u");
    // With no load delay a tick of zero time completes the load, yet the event only waits in the
    // queue until the pump.
    ads.tick(0.0);
    EXPECT_TRUE(calls.empty());
    q.pump();
    EXPECT_EQ(calls, Calls{"loaded"});
    ads.showInterstitial("u");
    EXPECT_EQ(calls, Calls{"loaded"});
    q.pump();
    // The inner parentheses keep the macro from splitting its argument at the comma in the braces.
    EXPECT_EQ(calls, (Calls{"loaded", "display failed"}));
    EXPECT_FALSE(ads.isInterstitialReady("u")) << "a failed show uses the ad up";
}

} // namespace
