#pragma once

#include <functional>

#include "content/panels/AdBannerPanel.h"
#include "content/panels/AdCardPanel.h"
#include "platform/ads/AdCardView.h"

namespace content {

/// Draws the ad stand-ins' cards and banner with the panels above; taps go back to the stand-in on
/// screen through the close, click and banner-click callbacks the app sets.
class AdScreenPresenter final : public platform::AdCardView {
public:
    explicit AdScreenPresenter(engine::Scene& scene);

    std::function<void()> onClose;       ///< the close button
    std::function<void()> onClick;       ///< the creative or its install button
    std::function<void()> onBannerClick; ///< the banner

    void showCard(const platform::AdCardInfo& info) override;
    void updateCard(double secondsLeft) override;
    void hideCard() override;
    void setBanner(bool visible, engine::Color background) override;

    const AdCardHandles& card() const { return _card; }
    const AdBannerHandles& banner() const { return _banner; }

private:
    AdCardHandles _card;
    AdBannerHandles _banner;
    double _total = 1.0;
    bool _rewarded = false;
};

} // namespace content
