#pragma once

#include <string>

#include "engine/Routine.h"
#include "engine/Singleton.h"

namespace services {

/// The analytics relay: starts the social-network and game-analytics SDKs and turns game happenings
/// into their events (level progression, ad impressions and clicks, design events, the delayed A/B
/// cohort event, the consent answer). Keeps one instance across scene loads. Calls never throw.
class eventsScript final : public engine::Singleton<eventsScript> {
public:
    /// Seconds of game time between a cohort draw and its design event.
    static constexpr float cohortEventDelay = 2.f;

    void awake() override;
    /// Starts the SDKs once per run of the app (the first instance only).
    void start() override;

    /// Called by the app when it goes to the background (true) or comes back (false): coming back
    /// reports an app activation.
    void onApplicationPause(bool paused);

    void levelStarted(int level);
    void levelFinished(int level);
    void levelFailed(int level);
    void interstitialShown();
    void interstitialClicked();
    void interstitialDismissed();
    void rewardedAdShown();
    void rewardedAdClicked();
    void rewardedAdDismissed();
    void bannerAdShown();
    void bannerAdClicked();
    /// Design event named `param`, unchanged.
    void designEvents(const std::string& param);
    /// Starts abTestEventNow(param) on this relay.
    void abTestEvent(const std::string& param);
    /// Waits 2 s of game time, then sends the design event `param`.
    engine::Routine abTestEventNow(std::string param);
    /// Design event "gdpr_" followed by `param` ("True" or "False").
    void gdpr(const std::string& param);

private:
    void activate();
    void progression(int status, int level);
    bool _started = false;
};

} // namespace services
