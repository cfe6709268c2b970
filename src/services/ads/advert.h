#pragma once

#include <string>

#include "engine/Singleton.h"
#include "platform/ads/AdTypes.h"
#include "services/ControllerRef.h"

namespace platform {
class AdMediation;
}

namespace services {

/// The ad coordinator of the global edition (the Chinese edition keeps one too, whose SDK never
/// fills). It starts the ad mediation SDK, hands it the player's consent (opening the consent panel
/// when a consent dialog applies and no answer is saved), keeps one interstitial, one rewarded ad and
/// the banner loaded, decides when an interstitial may show, pauses the game (time scale and volume 0)
/// while a full-screen ad is up, grants a watched rewarded ad once by its purpose, and reports every
/// ad event to the analytics relays. The key and the ad unit ids come from the settings and are never
/// logged. Keeps one instance across scene loads; holds the game controller weakly, and applies what
/// arrived while there was none (the consent panel, the banner's tutorial rule) when one registers.
class advert final : public engine::Singleton<advert> {
public:
    /// Seconds of game time of the first launch that never count towards the interval.
    static constexpr float firstSessionGrace = 90.f;
    /// Seconds of game time between a failed load and the next request.
    static constexpr float retryDelay = 2.f;
    /// What the game receives for a watched "gems" ad, whatever the SDK reports.
    static constexpr double gemsReward = 100.0;

    std::string rewardedVideoFor; ///< purpose asked for last: "decoration", "mysteryBox" or "gems"
    float timer = 0.f;            ///< game time since a full-screen ad last closed
    float maxtimer = 30.f;        ///< scene; least timer at which an interstitial may show
    bool firstSession = false;    ///< set by the game controller on the first launch
    bool bannerLoaded = false;    ///< true once the banner has loaded; never reset

    /// The game controller stores itself here at every scene start; what waited for a controller is
    /// applied now.
    void setGameManagerScript(engine::Component& controller);
    /// The controller held, or null.
    AdsGameController* gameManagerScript() const { return _gameManagerScript.get(); }

    void awake() override;
    /// Starts the SDK once (the first instance only).
    void start() override;
    /// The interstitial clock.
    void update() override;

    /// Shows an interstitial when one is ready and timer has reached maxtimer.
    void showInterstitial();
    /// Stores the purpose and shows a rewarded ad when one is ready.
    void showRewardedVideo(const std::string& param1);
    /// Shows (true) or hides (false) the banner.
    void toggleBanner(bool flag);
    /// "hide" pauses the game (time scale and volume 0); "show" restarts timer and resumes it; any
    /// other text does nothing.
    void gameState(const std::string& param);

    void loadAds();
    void InitializeInterstitialAds();
    void InitializeBannerAds();
    void InitializeRewardedAds();
    void LoadInterstitial();
    void LoadRewardedAd();

    /// True while a shown rewarded ad may still pay out.
    bool rewardOpen() const { return _rewardOpen; }

private:
    void onSdkInitialized(const platform::AdSdkConfiguration& config);
    void onInterstitialDisplayed();
    void onInterstitialDisplayFailed();
    void onInterstitialHidden();
    void onRewardedDisplayFailed();
    void onRewardedHidden();
    void onReward();
    void onBannerLoaded();
    void applyTutorialRule();
    void openConsentPanel();
    platform::AdMediation* sdk() const;

    ControllerRef _gameManagerScript;
    std::string _interstitialAdUnitId;
    std::string _rewardedAdUnitId;
    std::string _bannerAdUnitId;
    bool _started = false;
    bool _rewardOpen = false; ///< a shown rewarded ad has not paid out or closed yet
    bool _interstitialOnScreen = false;
    bool _consentPanelWaiting = false; ///< the consent panel is to open when a controller registers
    bool _tutorialRuleWaiting = false; ///< the banner loaded while there was no controller
};

} // namespace services
