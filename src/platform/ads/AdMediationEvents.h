#pragma once

#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/sdk/SdkSignal.h"

namespace platform {

/// The events an ad mediation SDK raises, each with the ad unit it concerns. They are raised on the
/// main thread in a frame after the call that caused them.
struct AdMediationEvents {
    SdkSignal<std::string> interstitialLoaded;
    SdkSignal<std::string, AdError> interstitialLoadFailed;
    SdkSignal<std::string> interstitialDisplayed;
    SdkSignal<std::string, AdError> interstitialDisplayFailed;
    SdkSignal<std::string> interstitialClicked;
    SdkSignal<std::string> interstitialHidden;

    SdkSignal<std::string> rewardedLoaded;
    SdkSignal<std::string, AdError> rewardedLoadFailed;
    SdkSignal<std::string> rewardedDisplayed;
    SdkSignal<std::string, AdError> rewardedDisplayFailed;
    SdkSignal<std::string> rewardedClicked;
    SdkSignal<std::string> rewardedHidden;
    SdkSignal<std::string, AdReward> rewardedReceivedReward;

    SdkSignal<std::string> bannerLoaded;
    SdkSignal<std::string, AdError> bannerLoadFailed;
    SdkSignal<std::string> bannerClicked;
};

} // namespace platform
