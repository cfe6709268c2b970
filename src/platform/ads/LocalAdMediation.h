#pragma once

#include <optional>
#include <string>

#include "engine/Color.h"
#include "platform/ads/AdCardView.h"
#include "platform/ads/AdMediation.h"
#include "platform/ads/AdStandInKnobs.h"
#include "platform/sdk/CallbackQueue.h"

namespace platform {

/// The ad mediation SDK as a local stand-in a developer can watch. Loads fill after a delay of real
/// time (or fail, as the knobs say); a shown ad is a card drawn over the whole game by the view for a
/// few seconds of real time with its format, a countdown and a close button; a rewarded card closed
/// before its end is a skip and pays nothing; the banner is a strip at the bottom of the screen. Every
/// event goes through the callback queue, so it arrives in a later frame. The frame loop calls tick()
/// with the real frame time. Ad unit ids and the key are never logged.
class LocalAdMediation final : public AdMediation {
public:
    /// Seconds a slow fill takes for each second of the normal load delay.
    static constexpr double slowFactor = 8.0;

    LocalAdMediation(CallbackQueue& queue, AdStandInKnobs knobs);

    /// Where the cards and the banner are drawn; none draws nothing (the timing stays the same).
    void setView(AdCardView* view);
    const AdStandInKnobs& knobs() const { return _knobs; }
    void setKnobs(const AdStandInKnobs& knobs) { _knobs = knobs; }

    void setSdkKey(const std::string& key) override;
    void initializeSdk(std::function<void(const AdSdkConfiguration&)> onInitialized) override;
    bool isInitialized() const override { return _initialized; }
    void setHasUserConsent(bool consent) override;
    std::optional<bool> hasUserConsent() const override { return _consent; }

    void loadInterstitial(const std::string& adUnitId) override;
    bool isInterstitialReady(const std::string& adUnitId) const override;
    void showInterstitial(const std::string& adUnitId) override;
    void loadRewardedAd(const std::string& adUnitId) override;
    bool isRewardedAdReady(const std::string& adUnitId) const override;
    void showRewardedAd(const std::string& adUnitId) override;

    void createBanner(const std::string& adUnitId, BannerPosition position) override;
    void setBannerBackgroundColor(const std::string& adUnitId, engine::Color color) override;
    void showBanner(const std::string& adUnitId) override;
    void hideBanner(const std::string& adUnitId) override;

    /// Advances loads and the card on screen by a real frame time (main thread, once a frame).
    void tick(double realDt);
    /// True while a full-screen card is up: it takes every pointer and key.
    bool cardShowing() const { return _card.has_value(); }
    /// Seconds left on the card, 0 when none.
    double cardSecondsLeft() const { return _card ? _card->left : 0.0; }
    /// The close button of the card (or the back key): ends the card now; a rewarded card closed
    /// before its end pays nothing.
    void closeCard();
    /// A tap on the card's body or its button: the ad is clicked.
    void clickCard();
    /// A tap on the banner.
    void clickBanner();
    /// Whether the banner strip is on screen now (created, loaded and shown).
    bool bannerVisible() const;

private:
    enum class Format { Interstitial, Rewarded };
    struct Slot {
        enum class State { Empty, Loading, Ready } state = State::Empty;
        std::string unit;
        double wait = 0.0;
    };
    struct Card {
        Format format;
        std::string unit;
        double left = 0.0;
    };
    struct Banner {
        bool created = false;
        std::string unit;
        bool loading = false;
        bool loaded = false;
        bool shown = false;
        double wait = 0.0;
        engine::Color background = engine::Color::white();
    };

    Slot& slot(Format f) { return f == Format::Interstitial ? _interstitial : _rewarded; }
    const Slot& slot(Format f) const { return f == Format::Interstitial ? _interstitial : _rewarded; }
    void load(Format f, const std::string& unit);
    bool ready(Format f, const std::string& unit) const;
    void show(Format f, const std::string& unit);
    void finishLoad(Format f);
    void endCard(bool watched);
    double loadDelay() const;
    void refreshBanner();
    static const char* name(Format f) { return f == Format::Interstitial ? "interstitial" : "rewarded"; }

    CallbackQueue& _queue;
    AdStandInKnobs _knobs;
    AdCardView* _view = nullptr;
    bool _keySet = false;
    bool _initializing = false;
    bool _initialized = false;
    std::optional<bool> _consent;
    Slot _interstitial;
    Slot _rewarded;
    std::optional<Card> _card;
    Banner _banner;
    int _creative = 0;
};

} // namespace platform
