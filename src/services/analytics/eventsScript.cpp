/*
 * Passes game happenings to two SDKs: design and progression events go to game analytics, app
 * activations to the social SDK. The event methods funnel into design or progression, which fetch
 * the SDK from ServiceHub at each call and drop the event when there is none. awake has to claim
 * the instance before start runs, since start does nothing on a component that is not the
 * instance.
 */
#include "services/analytics/eventsScript.h"

#include "engine/Log.h"
#include "platform/analytics/GameAnalytics.h"
#include "platform/analytics/SocialAnalytics.h"
#include "services/ServiceHub.h"

namespace services {
namespace {

platform::GameAnalytics* analytics() {
    return ServiceHub::parts().gameAnalytics;
}

void design(const std::string& name) {
    if (auto* ga = analytics())
        ga->addDesignEvent(name);
}

} // namespace

void eventsScript::awake() {
    claimInstance();
}

void eventsScript::start() {
    if (instance.get() != this || _started)
        return;
    _started = true;
    activate();
    if (auto* ga = analytics())
        ga->initialize();
    else
        engine::Log::warning("analytics: no game-analytics SDK is installed; its events are dropped");
}

void eventsScript::activate() {
    auto* social = ServiceHub::parts().social;
    if (!social)
        return;
    if (social->isInitialized()) {
        social->activateApp();
        return;
    }
    // Activation waits for initialisation to finish. The callback fetches the SDK again instead of
    // keeping the pointer, which may no longer be valid by then.
    social->initialize([] {
        if (auto* s = ServiceHub::parts().social)
            s->activateApp();
    });
}

void eventsScript::onApplicationPause(bool paused) {
    // A resume before start is ignored, because start does its own activation.
    if (!paused && _started)
        activate();
}

void eventsScript::progression(int status, int level) {
    // The level number goes into the name unchanged: 7 gives "Level 7".
    if (auto* ga = analytics())
        ga->addProgressionEvent(platform::ProgressionStatus(status), "Level " + std::to_string(level));
}

void eventsScript::levelStarted(int level) {
    progression(int(platform::ProgressionStatus::Start), level);
}

void eventsScript::levelFinished(int level) {
    progression(int(platform::ProgressionStatus::Complete), level);
}

void eventsScript::levelFailed(int level) {
    progression(int(platform::ProgressionStatus::Fail), level);
}

void eventsScript::interstitialShown() {
    design("interstitial_shown");
}

void eventsScript::interstitialClicked() {
    design("interstitial_Clicked");
}

void eventsScript::interstitialDismissed() {
    design("interstitial_Dismissed");
}

void eventsScript::rewardedAdShown() {
    design("rewarded_shown");
}

void eventsScript::rewardedAdClicked() {
    design("rewarded_Clicked");
}

void eventsScript::rewardedAdDismissed() {
    design("rewarded_Dismissed");
}

void eventsScript::bannerAdShown() {
    design("banner_Shown");
}

void eventsScript::bannerAdClicked() {
    design("banner_Clicked");
}

void eventsScript::designEvents(const std::string& param) {
    design(param);
}

void eventsScript::abTestEvent(const std::string& param) {
    startRoutine(abTestEventNow(param));
}

// param is taken by value because the routine resumes after the wait, when the caller's string may
// be gone.
engine::Routine eventsScript::abTestEventNow(std::string param) {
    co_await engine::wait(cohortEventDelay);
    design(param);
}

void eventsScript::gdpr(const std::string& param) {
    design("gdpr_" + param);
}

} // namespace services
