#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/Color.h"
#include "platform/ads/AdMediationEvents.h"
#include "platform/ads/AdTypes.h"

namespace platform {

/// The ad mediation SDK of the global edition: SDK key, start-up with the consent-dialog state, the
/// player's consent, interstitial and rewarded ads by ad unit, and one banner. Results arrive as
/// events (events()) on the main thread in a later frame, never inside the call that caused them.
class AdMediation {
public:
    virtual ~AdMediation() = default;

    /// Sets the publisher's SDK key; call before initializeSdk.
    virtual void setSdkKey(const std::string& key) = 0;
    /// Starts the SDK; `onInitialized` runs once, in a later frame, with the SDK configuration.
    virtual void initializeSdk(std::function<void(const AdSdkConfiguration&)> onInitialized) = 0;
    /// True once the initialised callback has been delivered.
    virtual bool isInitialized() const = 0;
    /// Sets whether the player consents to personalised ads.
    virtual void setHasUserConsent(bool consent) = 0;
    /// The consent last set, none before any.
    virtual std::optional<bool> hasUserConsent() const = 0;

    /// Asks for an interstitial of the ad unit; loaded or load failed follows.
    virtual void loadInterstitial(const std::string& adUnitId) = 0;
    /// True while a loaded interstitial of the ad unit waits to be shown.
    virtual bool isInterstitialReady(const std::string& adUnitId) const = 0;
    /// Shows the loaded interstitial; displayed (then clicked, hidden) or display failed follows.
    virtual void showInterstitial(const std::string& adUnitId) = 0;

    /// Asks for a rewarded ad of the ad unit; loaded or load failed follows.
    virtual void loadRewardedAd(const std::string& adUnitId) = 0;
    /// True while a loaded rewarded ad of the ad unit waits to be shown.
    virtual bool isRewardedAdReady(const std::string& adUnitId) const = 0;
    /// Shows the loaded rewarded ad; displayed, reward received (when watched to the end) and hidden,
    /// or display failed, follow.
    virtual void showRewardedAd(const std::string& adUnitId) = 0;

    /// Creates the banner of the ad unit at a position, hidden; banner loaded follows when it fills.
    virtual void createBanner(const std::string& adUnitId, BannerPosition position) = 0;
    /// Sets the colour drawn behind the banner.
    virtual void setBannerBackgroundColor(const std::string& adUnitId, engine::Color color) = 0;
    /// Shows the banner (once loaded it appears).
    virtual void showBanner(const std::string& adUnitId) = 0;
    /// Hides the banner.
    virtual void hideBanner(const std::string& adUnitId) = 0;

    /// The SDK's events; handlers are added by the coordinator.
    AdMediationEvents& events() { return _events; }

protected:
    AdMediationEvents _events;
};

} // namespace platform
