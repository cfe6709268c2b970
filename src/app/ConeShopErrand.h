#pragma once

#include <optional>

#include "content/scenes/game/GameScene.h"

namespace app {

class GameAutoplay;

/// The autoplay's cone purchase, a menu errand (GameAutoplay::addMenuErrand) run before each level's pour
/// with --buy-cones. When the menu's badge on the cone shop button says the gems buy a cone, it opens the
/// shop through that button and, when the gems cover the price of a page that still has a locked cone, swipes
/// the paged view to the first such page (the cheapest: prices rise with the page), presses the buy button,
/// waits until the draw has equipped its prize, buys again while the gems allow, and closes the shop through
/// its close button. Without the badge (or without the cone shop, in the old configuration) it leaves the
/// shop shut. The prize is served from the next level on: the shop never changes the cone of the level
/// already set up.
class ConeShopErrand {
public:
    /// Seconds after a press of the buy button in which its draw must have started (it runs at least
    /// two hops of shopManager::hopSeconds) before the errand gives up on it.
    static constexpr double drawStartSeconds = 1.0;
    /// Swipes that may go by without reaching the page before the errand closes the shop.
    static constexpr int swipeLimit = 8;

    /// One frame of the errand; true once it is done for this level.
    bool operator()(GameAutoplay& driver);

    /// The first page with a locked cone (a lock cover shown, as the shop sets them up when it first
    /// opens) whose price the controller's gems cover; none when there is none, or no game controller.
    static std::optional<int> pageToBuy(const content::GameScene::Handles& handles);

private:
    enum class Step { Start, Opening, Paging, Buying, Drawing, Closing, Done };

    Step _step = Step::Start;
    int _load = -1;
    int _page = 0;
    int _swipes = 0;
    double _pressedAt = 0.0;
    int _locks = 0; // lock covers on show when the buy button was pressed
};

} // namespace app
