/*
 * Builds the card and the banner once, then only refills and toggles them. A showing starts with
 * showCard, which picks a creative and stores the duration, goes on with updateCard as time runs,
 * and ends with hideCard. Button taps are passed to the public callbacks.
 */
#include "content/panels/AdScreenPresenter.h"

#include <cmath>
#include <string>

#include "engine/Node.h"

namespace content {
namespace {

/// The house creatives the cards take turns to show.
struct Creative {
    const char* title;
    const char* tagline;
    const char* letter;
    // Used twice: as the hero's background and for the letter on the icon.
    engine::Color color;
    engine::Color icon;
};
const Creative kCreatives[] = {
    {"Berry Blast", "Match juicy berries!", "B", {0.86f, 0.27f, 0.52f}, {1.f, 0.9f, 0.95f}},
    {"Cone Castle", "Build the tallest tower", "C", {0.2f, 0.5f, 0.9f}, {0.88f, 0.94f, 1.f}},
    {"Sprinkle Dash", "Run, jump, sprinkle!", "S", {0.96f, 0.55f, 0.16f}, {1.f, 0.95f, 0.85f}},
};

} // namespace

AdScreenPresenter::AdScreenPresenter(engine::Scene& scene)
    : _card(AdCardPanel::build(scene)), _banner(AdBannerPanel::build(scene)) {
    // The handlers capture `this`, so the presenter must stay at its address and outlive the
    // buttons' taps. Callbacks are looked up at tap time, so they can be set or changed after
    // construction, and an empty one is skipped.
    _card.close->onClick.push_back([this] {
        if (onClose)
            onClose();
    });
    for (engine::ui::Button* b : {_card.cta, _card.body})
        b->onClick.push_back([this] {
            if (onClick)
                onClick();
        });
    _banner.button->onClick.push_back([this] {
        if (onBannerClick)
            onBannerClick();
    });
}

void AdScreenPresenter::showCard(const platform::AdCardInfo& info) {
    // Any index wraps round the table: 5 picks the third entry and -4 the second.
    const Creative& c = kCreatives[size_t(std::abs(info.creative)) % std::size(kCreatives)];
    // updateCard divides by this, so a missing or negative duration becomes one second.
    _total = info.seconds > 0.0 ? info.seconds : 1.0;
    _rewarded = info.rewarded;
    _card.format->text = info.format;
    _card.hero->color = c.color;
    _card.icon->color = c.icon;
    _card.iconLetter->text = c.letter;
    _card.iconLetter->color = c.color;
    _card.title->text = c.title;
    _card.tagline->text = c.tagline;
    // Has to come before updateCard, which writes its own line here on rewarded cards.
    _card.rewardText->text = info.rewardText;
    // Resets the countdown and the progress before the card becomes visible, so the last showing's
    // state is not seen.
    updateCard(_total);
    _card.root->setActive(true);
}

void AdScreenPresenter::updateCard(double secondsLeft) {
    // Rounded up, so 0 appears only when the time is really over: 4.2 shows 5 and 0.3 shows 1.
    // With a total of 5, 4.2 seconds left fills 0.16 of the bar.
    const int left = int(std::ceil(std::max(0.0, secondsLeft)));
    _card.countdown->text = std::to_string(left);
    _card.progress->setFillAmount(float(1.0 - secondsLeft / _total));
    if (_rewarded)
        _card.rewardText->text =
            left > 0 ? "Reward in " + std::to_string(left) + " s - closing now skips it" : "Reward earned!";
}

void AdScreenPresenter::hideCard() {
    _card.root->setActive(false);
}

void AdScreenPresenter::setBanner(bool visible, engine::Color background) {
    _banner.background->color = background;
    _banner.root->setActive(visible);
}

} // namespace content
