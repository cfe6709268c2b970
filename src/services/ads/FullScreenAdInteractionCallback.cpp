/*
 * Passes the playback events of one full-screen ad on to the coordinator, adding the ad's serial
 * number so it can tell which ad is meant. Clicks go to analytics instead, and completion and
 * skipping are only logged.
 */
#include "services/ads/FullScreenAdInteractionCallback.h"

#include "engine/Log.h"
#include "services/ads/cnAdvert.h"
#include "services/analytics/eventsScript.h"

namespace services {

void FullScreenAdInteractionCallback::OnViewRenderFail(int, const std::string& message) {
    engine::Log::error("fullScreenVideoAd render fail: " + message);
    // The reference is tested before each call, since the coordinator may be gone when the SDK
    // calls back.
    if (example)
        example->onFullScreenBroken(ad);
}

void FullScreenAdInteractionCallback::OnAdShow() {
    engine::Log::info("fullScreenVideoAd show");
    if (example)
        example->onFullScreenShown(ad);
}

void FullScreenAdInteractionCallback::OnAdVideoBarClick() {
    engine::Log::info("fullScreenVideoAd bar click");
    // The analytics object is looked up at the moment of the click; without one the click is only
    // logged.
    if (auto* r = eventsScript::instance.get())
        r->interstitialClicked();
}

void FullScreenAdInteractionCallback::OnAdClose() {
    engine::Log::info("fullScreenVideoAd close");
    if (example)
        example->onFullScreenClosed(ad);
}

void FullScreenAdInteractionCallback::OnVideoComplete() {
    engine::Log::info("fullScreenVideoAd complete");
}

void FullScreenAdInteractionCallback::OnSkippedVideo() {
    engine::Log::info("fullScreenVideoAd OnSkippedVideo");
}

// A playback error takes the same route as a render failure.
void FullScreenAdInteractionCallback::OnVideoError() {
    engine::Log::info("fullScreenVideoAd OnVideoError");
    if (example)
        example->onFullScreenBroken(ad);
}

} // namespace services
