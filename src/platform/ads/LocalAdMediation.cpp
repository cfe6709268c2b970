/*
 * Simulates an ad SDK with timers instead of a network. Each full-screen format has one slot that
 * goes from empty to loading to ready, and showing its ad empties it again; one card at a time and
 * one banner sit beside the slots. `tick` drives all the waiting, so nothing loads or ends unless
 * it is called regularly. Results are posted to the callback queue rather than raised inside the
 * call, and the queued functions hold `this`, so the object must still exist when they run.
 */
#include "platform/ads/LocalAdMediation.h"

#include <algorithm>

#include "engine/Log.h"

namespace platform {
namespace {

constexpr int kNoFill = 204;
constexpr int kNetworkError = -1009;
constexpr int kNotReady = -23;
constexpr int kDisplayFailed = -5201;
constexpr int kNotInitialized = -5601;
/// The house creatives the cards take turns to show.
constexpr int kCreatives = 3;

const char* consentName(ConsentDialogState s) {
    switch (s) {
    case ConsentDialogState::Applies:
        return "applies";
    case ConsentDialogState::DoesNotApply:
        return "does not apply";
    case ConsentDialogState::Undetermined:
        break;
    }
    return "undetermined";
}

} // namespace

LocalAdMediation::LocalAdMediation(CallbackQueue& queue, AdStandInKnobs knobs)
    : _queue(queue), _knobs(knobs) {}

// A new view is told the banner's state at once, since it may have changed while no view was set.
// Null detaches the view, and cards then run without being drawn.
void LocalAdMediation::setView(AdCardView* view) {
    _view = view;
    refreshBanner();
}

void LocalAdMediation::setSdkKey(const std::string& key) {
    // Only whether a key was given is kept, for the start-up log line; start-up goes ahead without
    // one.
    _keySet = !key.empty();
}

void LocalAdMediation::initializeSdk(std::function<void(const AdSdkConfiguration&)> onInitialized) {
    // `_initializing` stays set after start-up, so a second start is refused both before and after
    // the callback, and its `onInitialized` is dropped.
    if (_initializing || _initialized) {
        engine::Log::warning("ads: the SDK is already started; the second start is ignored");
        return;
    }
    _initializing = true;
    engine::Log::info(std::string("ads (local stand-in): starting") + (_keySet ? "" : " without an SDK key") +
                      "; consent dialog " + consentName(_knobs.consent) + ", fill " +
                      adFillName(_knobs.fill));
    AdSdkConfiguration config;
    config.consentDialogState = _knobs.consent;
    _queue.post([this, config, done = std::move(onInitialized)] {
        // Set before `done` runs, so that the callback can already load ads. Loads requested
        // between `initializeSdk` and this point fail as not initialised.
        _initialized = true;
        if (done)
            done(config);
    });
}

void LocalAdMediation::setHasUserConsent(bool consent) {
    _consent = consent;
    engine::Log::info(std::string("ads: personalised ads consent ") + (consent ? "given" : "refused"));
}

// Seconds a load waits. A negative setting counts as 0, and Fail ignores the setting, so its load
// ends on the next tick.
double LocalAdMediation::loadDelay() const {
    const double d = std::max(0.0, _knobs.loadDelaySeconds);
    return _knobs.fill == AdFill::Slow ? d * slowFactor : _knobs.fill == AdFill::Fail ? 0.0 : d;
}

// Starts the slot's countdown, which `tick` runs down and `finishLoad` settles. A load before
// start-up is answered with a failure event and leaves the slot untouched.
void LocalAdMediation::load(Format f, const std::string& unit) {
    Slot& s = slot(f);
    if (!_initialized) {
        AdError e{kNotInitialized, "the SDK is not initialised"};
        _queue.post([this, f, unit, e] {
            if (f == Format::Interstitial)
                _events.interstitialLoadFailed.emit(unit, e);
            else
                _events.rewardedLoadFailed.emit(unit, e);
        });
        return;
    }
    if (s.state != Slot::State::Empty)
        return; // one ad per format is loading or waiting; a second request changes nothing
    s.state = Slot::State::Loading;
    s.unit = unit;
    s.wait = loadDelay();
}

// Settles the slot before posting the event, so a handler already sees the ad as ready, or after a
// failure finds the slot empty and can load again. The unit is copied into the event because the
// slot may be reused before the event is delivered.
void LocalAdMediation::finishLoad(Format f) {
    Slot& s = slot(f);
    const std::string unit = s.unit;
    if (_knobs.fill == AdFill::Ok || _knobs.fill == AdFill::Slow) {
        s.state = Slot::State::Ready;
        engine::Log::info(std::string("ads: ") + name(f) + " loaded");
        _queue.post([this, f, unit] {
            if (f == Format::Interstitial)
                _events.interstitialLoaded.emit(unit);
            else
                _events.rewardedLoaded.emit(unit);
        });
        return;
    }
    s.state = Slot::State::Empty;
    const AdError e =
        _knobs.fill == AdFill::NoFill ? AdError{kNoFill, "no fill"} : AdError{kNetworkError, "network error"};
    engine::Log::info(std::string("ads: ") + name(f) + " did not load (" + e.message + ")");
    _queue.post([this, f, unit, e] {
        if (f == Format::Interstitial)
            _events.interstitialLoadFailed.emit(unit, e);
        else
            _events.rewardedLoadFailed.emit(unit, e);
    });
}

bool LocalAdMediation::ready(Format f, const std::string& unit) const {
    const Slot& s = slot(f);
    return s.state == Slot::State::Ready && s.unit == unit;
}

// Ends either in a card and a displayed event or in a display-failed event. The order of the
// checks decides what is lost: a unit that does not match the loaded one fails and keeps the
// waiting ad, while the later failures have already used it up.
void LocalAdMediation::show(Format f, const std::string& unit) {
    auto fail = [&](AdError e) {
        engine::Log::info(std::string("ads: the ") + name(f) + " did not display (" + e.message + ")");
        _queue.post([this, f, unit, e] {
            if (f == Format::Interstitial)
                _events.interstitialDisplayFailed.emit(unit, e);
            else
                _events.rewardedDisplayFailed.emit(unit, e);
        });
    };
    if (!ready(f, unit))
        return fail({kNotReady, "no ad is ready"});
    slot(f).state = Slot::State::Empty; // a shown ad is used up, ready or not
    if (_card)
        return fail({kDisplayFailed, "another ad is on screen"});
    if (_knobs.displayFailure)
        return fail({kDisplayFailed, "the ad could not be displayed"});
    // At least half a second, so a setting of 0 or less still puts a card up for a moment.
    const double seconds = std::max(0.5, _knobs.cardSeconds);
    _card = Card{f, unit, seconds};
    engine::Log::info(std::string("ads: showing the ") + name(f) + " card for " +
                      std::to_string(int(seconds + 0.5)) + " s");
    // The view is optional; without one the countdown and the events run just the same.
    if (_view) {
        AdCardInfo info;
        info.format = f == Format::Interstitial ? "Interstitial" : "Rewarded";
        info.rewarded = f == Format::Rewarded;
        info.rewardText = info.rewarded ? "Watch to the end to get your reward" : "";
        info.seconds = seconds;
        info.creative = _creative;
        _view->showCard(info);
    }
    // Goes round 0, 1, 2, 0, and moves on only when a card is really shown.
    _creative = (_creative + 1) % kCreatives;
    _queue.post([this, f, unit] {
        if (f == Format::Interstitial)
            _events.interstitialDisplayed.emit(unit);
        else
            _events.rewardedDisplayed.emit(unit);
    });
}

void LocalAdMediation::loadInterstitial(const std::string& adUnitId) {
    load(Format::Interstitial, adUnitId);
}

bool LocalAdMediation::isInterstitialReady(const std::string& adUnitId) const {
    return ready(Format::Interstitial, adUnitId);
}

void LocalAdMediation::showInterstitial(const std::string& adUnitId) {
    show(Format::Interstitial, adUnitId);
}

void LocalAdMediation::loadRewardedAd(const std::string& adUnitId) {
    load(Format::Rewarded, adUnitId);
}

bool LocalAdMediation::isRewardedAdReady(const std::string& adUnitId) const {
    return ready(Format::Rewarded, adUnitId);
}

void LocalAdMediation::showRewardedAd(const std::string& adUnitId) {
    show(Format::Rewarded, adUnitId);
}

void LocalAdMediation::createBanner(const std::string& adUnitId, BannerPosition) {
    // There is one banner: later calls are ignored, even for another ad unit. The position is not
    // used.
    if (_banner.created)
        return;
    _banner.created = true;
    _banner.unit = adUnitId;
    _banner.loading = true;
    _banner.wait = loadDelay();
}

void LocalAdMediation::setBannerBackgroundColor(const std::string&, engine::Color color) {
    _banner.background = color;
    refreshBanner();
}

// May be called before the banner has loaded; the wish is remembered, and `tick` makes the banner
// appear once it fills.
void LocalAdMediation::showBanner(const std::string&) {
    _banner.shown = true;
    refreshBanner();
}

void LocalAdMediation::hideBanner(const std::string&) {
    _banner.shown = false;
    refreshBanner();
}

bool LocalAdMediation::bannerVisible() const {
    return _banner.created && _banner.loaded && _banner.shown;
}

void LocalAdMediation::refreshBanner() {
    if (_view)
        _view->setBanner(bannerVisible(), _banner.background);
}

void LocalAdMediation::tick(double realDt) {
    // A negative or NaN step counts as 0, so a timer never runs backwards.
    const double dt = realDt > 0.0 ? realDt : 0.0;
    for (Format f : {Format::Interstitial, Format::Rewarded}) {
        Slot& s = slot(f);
        if (s.state != Slot::State::Loading)
            continue;
        s.wait -= dt;
        if (s.wait <= 0.0)
            finishLoad(f);
    }
    if (_banner.loading) {
        _banner.wait -= dt;
        if (_banner.wait <= 0.0) {
            _banner.loading = false;
            const std::string unit = _banner.unit;
            if (_knobs.fill == AdFill::Ok || _knobs.fill == AdFill::Slow) {
                _banner.loaded = true;
                engine::Log::info("ads: banner loaded");
                refreshBanner();
                _queue.post([this, unit] { _events.bannerLoaded.emit(unit); });
            } else {
                // A banner that does not fill tries again, as the SDK's banners refresh by themselves.
                _banner.loading = true;
                // The delay counts as at least 1 s before the tenfold wait: 1 s or less gives 10
                // s, 3 s gives 30 s. Without that floor, a zero delay would retry and report a
                // failure on every tick.
                _banner.wait = std::max(loadDelay(), 1.0) * 10.0;
                const AdError e{kNoFill, "no fill"};
                _queue.post([this, unit, e] { _events.bannerLoadFailed.emit(unit, e); });
            }
        }
    }
    if (_card) {
        _card->left -= dt;
        // A step longer than the time left still ends the card once, as watched: 0.2 s left and a
        // step of 0.5 s gives -0.3.
        if (_card->left <= 0.0)
            endCard(true);
        else if (_view)
            _view->updateCard(_card->left);
    }
}

// Takes the card down and reports it. `watched` matters only for rewarded cards, where it decides
// whether a reward is sent.
void LocalAdMediation::endCard(bool watched) {
    if (!_card)
        return;
    const Card card = *_card;
    // Cleared before the view is called, so a `closeCard` made from inside `hideCard` finds no
    // card and cannot report the end twice.
    _card.reset();
    if (_view)
        _view->hideCard();
    const std::string unit = card.unit;
    if (card.format == Format::Rewarded) {
        if (watched) {
            engine::Log::info("ads: rewarded card watched to the end");
            // Posted ahead of the hidden event, so the reward is queued before the ad is reported
            // closed.
            _queue.post([this, unit] { _events.rewardedReceivedReward.emit(unit, AdReward{"Coins", 5}); });
        } else {
            engine::Log::info("ads: rewarded card skipped; no reward");
        }
        _queue.post([this, unit] { _events.rewardedHidden.emit(unit); });
    } else {
        engine::Log::info("ads: interstitial card closed");
        _queue.post([this, unit] { _events.interstitialHidden.emit(unit); });
    }
}

void LocalAdMediation::closeCard() {
    // `tick` ends a card itself when its time runs out, so closing one early counts as skipped: 3
    // s into a 5 s card, 2 s are left and no reward follows.
    if (_card)
        endCard(_card->left <= 0.0);
}

// Only reports the tap; the card stays up and its countdown goes on.
void LocalAdMediation::clickCard() {
    if (!_card)
        return;
    const Format f = _card->format;
    const std::string unit = _card->unit;
    engine::Log::info(std::string("ads: the ") + name(f) + " card was tapped");
    _queue.post([this, f, unit] {
        if (f == Format::Interstitial)
            _events.interstitialClicked.emit(unit);
        else
            _events.rewardedClicked.emit(unit);
    });
}

void LocalAdMediation::clickBanner() {
    // A tap counts only while the banner is created, loaded and shown.
    if (!bannerVisible())
        return;
    const std::string unit = _banner.unit;
    engine::Log::info("ads: the banner was tapped");
    _queue.post([this, unit] { _events.bannerClicked.emit(unit); });
}

} // namespace platform
