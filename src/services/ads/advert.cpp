/*
 * Runs the mediation SDK from start-up to reload. The start step stores the ad unit ids and
 * initialises the SDK, whose callback settles consent, registers the event handlers and requests
 * the first ads. From there the SDK's events drive the cycle: a show pauses the game, and a close
 * or a failed display resumes it, restarts the interstitial clock and asks for the next ad.
 * Payouts are guarded by _rewardOpen, which is set at the show and cleared by the first payout,
 * close or failure. Work that needs the game controller waits in two flags until one registers.
 */
#include "services/ads/advert.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Services.h"
#include "platform/ads/AdMediation.h"
#include "services/ServiceHub.h"
#include "services/StoreKeys.h"
#include "services/StoreReads.h"
#include "services/analytics/customAttribution.h"
#include "services/analytics/eventsScript.h"

namespace services {
namespace {

eventsScript* relay() {
    return eventsScript::instance.get();
}

} // namespace

// Looked up anew at each use and null without an SDK, so every caller tests the result.
platform::AdMediation* advert::sdk() const {
    return ServiceHub::parts().ads;
}

void advert::awake() {
    claimInstance();
}

void advert::start() {
    if (instance.get() != this || _started)
        return; // a duplicate from a reloaded scene neither adds handlers nor starts the SDK
    _started = true;
    const platform::Settings& s = ServiceHub::settings();
    // The ids are stored before initializeSdk is called, because its callback leads to loadAds,
    // which uses them.
    _interstitialAdUnitId = s.adUnitsAndroid.interstitial;
    _rewardedAdUnitId = s.adUnitsAndroid.rewarded;
    _bannerAdUnitId = s.adUnitsAndroid.banner;
    platform::AdMediation* ads = sdk();
    if (!ads) {
        engine::Log::warning("ads: no ad mediation SDK is installed; no ads are shown");
        return;
    }
    engine::Ref<advert> self(this);
    ads->setSdkKey(s.adSdkKey);
    ads->initializeSdk([self](const platform::AdSdkConfiguration& config) {
        if (self)
            self->onSdkInitialized(config);
    });
}

void advert::setGameManagerScript(engine::Component& controller) {
    _gameManagerScript.set(controller);
    // Each flag is cleared before its call, since openConsentPanel sets its own again when it
    // finds no controller; clearing it afterwards would lose that request.
    if (_consentPanelWaiting) {
        _consentPanelWaiting = false;
        openConsentPanel();
    }
    if (_tutorialRuleWaiting) {
        _tutorialRuleWaiting = false;
        applyTutorialRule();
    }
}

void advert::update() {
    if (instance.get() != this)
        return;
    // On a first launch the clock stands still until game time passes 90 s. With maxtimer at 30,
    // the earliest interstitial then comes at about 120 s, against about 30 s on other launches,
    // provided no other ad has reset the clock.
    if (!firstSession || scene().time().time() > double(firstSessionGrace))
        timer += deltaTime();
}

void advert::onSdkInitialized(const platform::AdSdkConfiguration& config) {
    platform::AdMediation* ads = sdk();
    if (!ads)
        return;
    using State = platform::ConsentDialogState;
    if (config.consentDialogState == State::DoesNotApply ||
        config.consentDialogState == State::Undetermined) {
        ads->setHasUserConsent(true);
    } else if (const auto saved = StoreReads::readBool(ServiceHub::parts().store, StoreKeys::gdpr)) {
        ads->setHasUserConsent(*saved);
    } else {
        // Ads load all the same; the panel sets the consent when the player confirms.
        openConsentPanel();
    }
    // Runs last so that a consent already known reaches the SDK before the first requests.
    loadAds();
}

void advert::openConsentPanel() {
    AdsGameController* gc = _gameManagerScript.get();
    if (!gc) {
        // Remembered here and replayed by setGameManagerScript, as the SDK can finish starting
        // before a scene has registered its controller.
        _consentPanelWaiting = true;
        return;
    }
    if (engine::Node* panel = gc->gdprPanel())
        panel->setActive(true);
    else
        engine::Log::warning("ads: the scene has no consent panel to open");
}

void advert::loadAds() {
    InitializeInterstitialAds();
    InitializeBannerAds();
    InitializeRewardedAds();
}

// Meant to run once per SDK start: another call would register the handlers again and have events
// handled twice. The load comes last so that its result finds the handlers in place.
void advert::InitializeInterstitialAds() {
    platform::AdMediation* ads = sdk();
    if (!ads)
        return;
    engine::Ref<advert> self(this);
    auto& ev = ads->events();
    ev.interstitialLoaded.add([](const std::string&) {});
    // A failed load is asked for again after retryDelay, and again for as long as it keeps
    // failing. The reference is tested a second time because the component may go away during the
    // wait.
    ev.interstitialLoadFailed.add([self](const std::string&, const platform::AdError&) {
        if (self)
            self->invoke(retryDelay, [self] {
                if (self)
                    self->LoadInterstitial();
            });
    });
    ev.interstitialDisplayed.add([self](const std::string&) {
        if (self)
            self->onInterstitialDisplayed();
    });
    ev.interstitialDisplayFailed.add([self](const std::string&, const platform::AdError&) {
        if (self)
            self->onInterstitialDisplayFailed();
    });
    ev.interstitialHidden.add([self](const std::string&) {
        if (self)
            self->onInterstitialHidden();
    });
    ev.interstitialClicked.add([](const std::string&) {
        if (auto* r = relay())
            r->interstitialClicked();
    });
    LoadInterstitial();
}

void advert::InitializeBannerAds() {
    platform::AdMediation* ads = sdk();
    if (!ads)
        return;
    ads->createBanner(_bannerAdUnitId, platform::BannerPosition::BottomCenter);
    ads->setBannerBackgroundColor(_bannerAdUnitId, engine::Color::white());
    engine::Ref<advert> self(this);
    ads->events().bannerLoaded.add([self](const std::string&) {
        if (self)
            self->onBannerLoaded();
    });
    ads->events().bannerClicked.add([](const std::string&) {
        if (auto* r = relay())
            r->bannerAdClicked();
    });
}

// Same pattern as the interstitial, except that the reward and the close are separate events:
// onReward grants, while onRewardedHidden resumes the game and reloads.
void advert::InitializeRewardedAds() {
    platform::AdMediation* ads = sdk();
    if (!ads)
        return;
    engine::Ref<advert> self(this);
    auto& ev = ads->events();
    ev.rewardedLoaded.add([](const std::string&) {});
    ev.rewardedLoadFailed.add([self](const std::string&, const platform::AdError&) {
        if (self)
            self->invoke(retryDelay, [self] {
                if (self)
                    self->LoadRewardedAd();
            });
    });
    ev.rewardedDisplayFailed.add([self](const std::string&, const platform::AdError&) {
        if (self)
            self->onRewardedDisplayFailed();
    });
    ev.rewardedDisplayed.add([](const std::string&) {});
    ev.rewardedClicked.add([](const std::string&) {
        if (auto* r = relay())
            r->rewardedAdClicked();
    });
    ev.rewardedHidden.add([self](const std::string&) {
        if (self)
            self->onRewardedHidden();
    });
    ev.rewardedReceivedReward.add([self](const std::string&, const platform::AdReward&) {
        if (self)
            self->onReward();
    });
    LoadRewardedAd();
}

void advert::LoadInterstitial() {
    if (auto* ads = sdk())
        ads->loadInterstitial(_interstitialAdUnitId);
}

void advert::LoadRewardedAd() {
    if (auto* ads = sdk())
        ads->loadRewardedAd(_rewardedAdUnitId);
}

void advert::showInterstitial() {
    platform::AdMediation* ads = sdk();
    if (!ads || !ads->isInterstitialReady(_interstitialAdUnitId))
        return;
    // With maxtimer at 30, a timer of 29.9 returns here and 30.0 goes on to show. The clock is not
    // reset here but when the ad closes or fails.
    if (timer < maxtimer)
        return;
    // The game pauses before the ad is asked for, so a failure reported at once still finds it paused
    // and resumes it; the interstitial counts once the SDK says it is on screen.
    _interstitialOnScreen = true;
    gameState("hide");
    ads->showInterstitial(_interstitialAdUnitId);
}

void advert::onInterstitialDisplayed() {
    if (auto* a = customAttribution::instance.get())
        a->trackInterstitial();
    if (auto* r = relay())
        r->interstitialShown();
}

// Undoes the pause made in showInterstitial. The clock restarts too, so after a failed display the
// next interstitial waits for a full maxtimer again.
void advert::onInterstitialDisplayFailed() {
    _interstitialOnScreen = false;
    gameState("show");
    LoadInterstitial();
}

void advert::onInterstitialHidden() {
    _interstitialOnScreen = false;
    gameState("show");
    if (auto* r = relay())
        r->interstitialDismissed();
    LoadInterstitial();
}

void advert::showRewardedVideo(const std::string& param1) {
    rewardedVideoFor = param1;
    platform::AdMediation* ads = sdk();
    if (!ads || !ads->isRewardedAdReady(_rewardedAdUnitId))
        return;
    if (auto* r = relay())
        r->rewardedAdShown();
    // Set before the show call so that a reward or a failure reported at once finds the payout
    // open.
    _rewardOpen = true;
    gameState("hide");
    ads->showRewardedAd(_rewardedAdUnitId);
}

void advert::onRewardedDisplayFailed() {
    _rewardOpen = false;
    gameState("show");
    LoadRewardedAd();
}

void advert::onRewardedHidden() {
    _rewardOpen = false; // a reward reported after the close pays nothing
    gameState("show");
    if (auto* r = relay())
        r->rewardedAdDismissed();
    LoadRewardedAd();
}

void advert::onReward() {
    if (!_rewardOpen) {
        engine::Log::warning(
            "ads: a reward arrived for an ad that has already paid out or closed; nothing is granted");
        return;
    }
    // Cleared before anything is granted, so a second reward event for the same show stops at the
    // check above. An unknown purpose uses up the payout as well and grants nothing.
    _rewardOpen = false;
    // The label and amount the SDK reports are not used: each purpose has its own grant.
    const char* event = rewardedVideoFor == "decoration"   ? "RewardedForMoney_MatchPanel"
                        : rewardedVideoFor == "mysteryBox" ? "RewardedForMysterBox_MysteryPanel"
                        : rewardedVideoFor == "gems"       ? "RewardedForGems_ShopPanel"
                                                           : nullptr;
    if (!event)
        return;
    if (auto* r = relay())
        r->designEvents(event);
    AdsGameController* gc = _gameManagerScript.get();
    if (!gc) {
        engine::Log::warning("ads: the reward for \"" + rewardedVideoFor +
                             "\" arrived while no game controller is registered; nothing is granted");
        return;
    }
    // The event lookup has already returned for unknown purposes, so the last branch can only be
    // "gems", with its fixed 100.
    if (rewardedVideoFor == "decoration")
        gc->startDecorateIceCream();
    else if (rewardedVideoFor == "mysteryBox")
        gc->playMysteryBoxAnimation();
    else
        gc->addGem(gemsReward);
}

void advert::toggleBanner(bool flag) {
    platform::AdMediation* ads = sdk();
    if (!ads)
        return;
    if (flag)
        ads->showBanner(_bannerAdUnitId);
    else
        ads->hideBanner(_bannerAdUnitId);
}

void advert::onBannerLoaded() {
    bannerLoaded = true;
    if (auto* r = relay())
        r->bannerAdShown();
    if (_gameManagerScript)
        applyTutorialRule();
    else
        _tutorialRuleWaiting = true;
}

void advert::applyTutorialRule() {
    AdsGameController* gc = _gameManagerScript.get();
    if (!gc)
        return;
    bool covered = false;
    // One active overlay is enough to hide the banner: a null, an inactive and an active entry
    // give covered true and toggleBanner(false). Null entries count as not covering, and an empty
    // list shows the banner.
    for (engine::Node* overlay : gc->tutorialOverlays())
        covered = covered || (overlay && overlay->activeSelf());
    toggleBanner(!covered);
}

// The values are fixed rather than saved and restored, so repeating "hide" or "show" ends in the
// same state.
void advert::gameState(const std::string& param) {
    if (param == "hide") {
        scene().time().setTimeScale(0.f);
        engine::Services::setMasterVolume(0.f);
    } else if (param == "show") {
        timer = 0.f;
        scene().time().setTimeScale(1.f);
        engine::Services::setMasterVolume(1.f);
    }
}

} // namespace services
