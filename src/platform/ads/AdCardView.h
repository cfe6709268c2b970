#pragma once

#include <string>

#include "engine/Color.h"

namespace platform {

/// What a full-screen ad card shows.
struct AdCardInfo {
    std::string format;     ///< "Interstitial", "Rewarded", "Reward video", "Full-screen video"
    bool rewarded = false;  ///< closing before the end skips the reward
    std::string rewardText; ///< "Watch to the end for your reward" on rewarded cards
    double seconds = 5.0;   ///< length of the card in real time
    int creative = 0;       ///< which of the house creatives the card shows
};

/// Draws the local ad stand-ins on the game's screen: a full-screen card (one at a time) and a banner
/// strip. The stand-in calls it on the main thread; the view reports the player's taps back to the
/// stand-in (close, click) through the stand-in's own operations.
class AdCardView {
public:
    virtual ~AdCardView() = default;
    /// Puts a card over the whole game.
    virtual void showCard(const AdCardInfo& info) = 0;
    /// The card's countdown, every frame while it is up.
    virtual void updateCard(double secondsLeft) = 0;
    /// Takes the card down.
    virtual void hideCard() = 0;
    /// Shows or hides the banner strip at the bottom of the screen with its background colour.
    virtual void setBanner(bool visible, engine::Color background) = 0;
};

} // namespace platform
