/*
 * Relays what happens to one rewarded ad. Show, close, failures and the reward verdict go to the
 * coordinator with the ad's serial number, and bar clicks go to analytics. Nothing is granted
 * here: the listener keeps no record of the verdict, and completing or skipping the video only
 * writes a log line.
 */
#include "services/ads/RewardAdInteractionCallback.h"

#include "engine/Log.h"
#include "services/ads/cnAdvert.h"
#include "services/analytics/eventsScript.h"

namespace services {

void RewardAdInteractionCallback::OnViewRenderFail(int, const std::string& message) {
    engine::Log::error("rewardVideoAd render fail: " + message);
    if (example)
        example->onRewardBroken(ad);
}

void RewardAdInteractionCallback::OnAdShow() {
    engine::Log::info("rewardVideoAd show");
    if (example)
        example->onRewardShown(ad);
}

void RewardAdInteractionCallback::OnAdVideoBarClick() {
    engine::Log::info("rewardVideoAd bar click");
    if (auto* r = eventsScript::instance.get())
        r->rewardedAdClicked();
}

// Closing is reported without saying whether a reward was verified; the coordinator hears of that
// separately through OnRewardVerify().
void RewardAdInteractionCallback::OnAdClose() {
    engine::Log::info("rewardVideoAd close");
    if (example)
        example->onRewardClosed(ad);
}

void RewardAdInteractionCallback::OnVideoComplete() {
    engine::Log::info("rewardVideoAd complete");
}

// Shares onRewardBroken() with the render failure above, so the coordinator does not learn which
// of the two occurred.
void RewardAdInteractionCallback::OnVideoError() {
    engine::Log::error("rewardVideoAd error");
    if (example)
        example->onRewardBroken(ad);
}

void RewardAdInteractionCallback::OnRewardVerify(bool rewardVerify, int rewardAmount,
                                                 const std::string& rewardName) {
    // Both verdicts are passed on, a refusal included; the amount and name reach only the log.
    if (example)
        example->onRewardVerify(ad, rewardVerify);
    engine::Log::info(std::string("verify:") + (rewardVerify ? "True" : "False") +
                      " amount:" + std::to_string(rewardAmount) + " name:" + rewardName);
}

void RewardAdInteractionCallback::OnSkippedVideo() {
    engine::Log::error("rewardVideoAd skipped");
}

} // namespace services
