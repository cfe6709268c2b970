#pragma once

#include <optional>
#include <string>
#include <vector>

#include "edition/Edition.h"
#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/ShopView.h"

namespace engine {
class Node;
namespace ui {
class Button;
class Image;
class PagedView;
class Text;
} // namespace ui
} // namespace engine

namespace game {
class gameManager;
}

namespace shop {

/// The cone shop, on the shop panel: pages of nine cones, one tier per page with its own name, colour and
/// price in gems. Buying draws one of the still locked cones of the page on show at random, with a
/// highlight hopping over the candidates, then unlocks and equips the prize; a click on an owned cone
/// equips it. Ownership ("unlockedCones") and the equipped cone ("equippedCone") live in the save store;
/// the controller serves the equipped cone from the next level on.
///
/// Each item has, by index, child 1 the lock cover (shown until the cone is owned), child 2 the equipped
/// mark and child 3 the owned mark. While a draw runs the buy button stays off and the pages stay still,
/// whatever refreshes the shop meanwhile.
class shopManager final : public engine::Behaviour, public game::ShopView {
public:
    /// Cones per page (a page is a tier).
    static constexpr int perPage = 9;
    /// Seconds the highlight rests on each candidate.
    static constexpr float hopSeconds = 0.1f;
    /// Seconds of the highlight's fade once the prize is won.
    static constexpr float fadeSeconds = 0.2f;

    engine::Ref<engine::ui::Button> costBtn; ///< scene; the buy button; its click calls unlockCone
    engine::Ref<engine::ui::Text> costLabel; ///< scene; the price of the page on show
    std::vector<engine::Ref<engine::ui::Text>> tierLabel; ///< scene; [0] and [1] the tier name, [1] tinted
    std::vector<engine::Color> tierColors;                ///< scene; one per page
    std::vector<std::string> tierNames;                   ///< scene; one per page
    std::vector<std::string> tierNamesChinese;            ///< scene; one per page, the Chinese edition's
    std::vector<engine::Ref<engine::Node>> items;         ///< scene; one shop item per cone, by cone id
    engine::Ref<engine::ui::PagedView> scrollScript;      ///< scene; the pages of nine items
    engine::Ref<engine::ui::Image> unlockFx;              ///< scene; the hopping highlight; clear when idle
    engine::Ref<engine::Node> unlockConfettiFx;           ///< scene; bursts on the prize, inactive at first
    /// scene or code; false (normal play) seeds each draw from the clock; true from the game's seeded
    /// generator (ConeDraw::gameSeeded), so fixed-step runs, autoplay and replays draw the same prizes
    bool repeatableDraws = false;

    /// The price in gems of a cone of a page: 100 + 50 per page; none for a page past the fourth.
    static std::optional<int> priceOf(int page);

    /// Finds the controller, opens the page of the equipped cone and shows owned cones and prices.
    void start() override;
    /// Every opening of the shop panel: the design event "ShopOpen".
    void onEnable() override;

    /// Shows the owned cones and the equipped mark.
    void setupShop();
    /// Refreshes the locked cones, the tier labels and the buy button for the page on show.
    void updateShop() override;
    /// The buy button: pays the page's price and draws a locked cone of the page. Does nothing while a
    /// draw runs, when every cone of the page is owned or when the gems do not cover the price.
    void unlockCone();
    /// A click on item `id`: equips the cone when it is owned.
    void equipCone(int id);
    /// The "gems" button: asks the controller for the rewarded ad that pays 100 gems.
    void watchAdForGems();

    int itemCount() const override { return int(items.size()); }
    bool isShown() const override;

    /// True from the buy click until the prize is equipped.
    bool drawing() const { return _drawing; }
    /// The price of the page last refreshed.
    int price() const { return tierCost; }
    /// The locked cones of the page on show, ascending.
    const std::vector<int>& locked() const { return lockedCones; }
    /// The candidates of the last draw in the order the highlight visits them; the prize is the last.
    const std::vector<int>& lastDraw() const { return _order; }

private:
    engine::Routine playDraw(std::vector<int> order, int laps);
    void finishDraw(int prize);
    void holdPages(bool still);
    void moveHighlightTo(int id);
    void showMark(int id, int child, bool shown);
    bool lockShown(int id) const;
    std::vector<int> ownedCones() const;
    const std::string& tierName(int page) const;

    int tierCost = 0;
    bool isChinese = edition::Edition::isChinese();
    engine::Ref<game::gameManager> gameManagerScript;
    std::vector<int> lockedCones;

    bool _started = false;
    bool _drawing = false;
    std::vector<int> _order;
};

} // namespace shop
