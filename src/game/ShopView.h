#pragma once

namespace game {

/// What the controller needs of the cone shop: the number of cones it sells, whether its panel is on
/// screen, and a refresh after the gem balance changed. The shop component implements it; the controller
/// holds it weakly (gameManager::shopManagerScript).
class ShopView {
public:
    virtual ~ShopView() = default;
    /// Redraws prices, locks and buttons for the present gem balance.
    virtual void updateShop() = 0;
    /// The number of cones in the shop (its items).
    virtual int itemCount() const = 0;
    /// True while the shop's panel is shown.
    virtual bool isShown() const = 0;
};

} // namespace game
