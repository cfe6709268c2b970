// Money, gems and the shop upgrades.

#include <cmath>
#include <exception>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Services.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/calcUtils.h"
#include "game/config/SaveKeys.h"
#include "game/config/SavedValues.h"
#include "game/gameManager.h"
#include "platform/SaveStore.h"
#include "platform/haptics/iOSHapticController.h"
#include "services/analytics/eventsScript.h"

namespace game {

using config::SaveKeys;
namespace tween = engine::tween;

namespace {

/// The price in gems of a cone of the shop, by its page of nine.
double conePrice(int cone) {
    // Integer division picks the page: cone 10 gives 10 / 9 = 1 and costs 150, cone 27 gives 3 and
    // costs 250. Ids of 36 and above fall to the default price of 0, which every balance covers.
    switch (cone / 9) {
    case 0:
        return 100.0;
    case 1:
        return 150.0;
    case 2:
        return 200.0;
    case 3:
        return 250.0;
    default:
        return 0.0;
    }
}

/// The base of the upgrade prices: the single-precision value nearest 1.2, as the prices were first made.
constexpr double kUpgradeGrowth = double(1.2f);

} // namespace

void gameManager::punchLabel(engine::ui::Text& label) {
    engine::Node& n = label.node();
    // A punch may still be running when the next one starts. Ending it and restoring scale 1 first
    // keeps repeated punches from building on a half-swung size.
    tween::killTweensOf(n);
    n.setLocalScale(engine::Vec3(1.f));
    tween::punchScale(n, engine::Vec3(0.2f), 0.5f, 10, 1.f);
}

bool gameManager::changeBalance(double& balance, double amount, const char* key, const char* operation) {
    // This test must come before the clamp: std::max(NaN, 0.0) hands back NaN, which would then be
    // stored and saved as the balance.
    if (!std::isfinite(amount)) {
        engine::Log::error(std::string("gameManager: ") + operation + " was given " + std::to_string(amount) +
                           "; the balance stays " + calcUtils::FormatNumber(balance));
        return false;
    }
    platform::iOSHapticController::trigger(platform::HapticKind::MediumImpact);
    // An overdraft is cut off, not refused: a balance of 30 with an amount of -50 becomes 0, and
    // the call still returns true.
    balance = std::max(balance + amount, 0.0);
    const double value = balance;
    const std::string saveKey = key;
    // The save result is ignored on purpose of the return value: true means the amount was
    // accepted in memory, even if writing it failed.
    guardedSave(std::string("the ") + key + " balance",
                [&saveKey, value](platform::SaveStore& s) { s.save(saveKey, value); });
    return true;
}

void gameManager::addMoney(double amount) {
    if (!changeBalance(money, amount, SaveKeys::money, "addMoney"))
        return;
    if (moneyLabel) {
        moneyLabel->text = calcUtils::FormatNumber(money);
        punchLabel(*moneyLabel);
    }
}

// With 50 gems in the balance and 8 still flying, the labels show 42. The floor at 0 matters when
// gems are spent during a flight: a balance of 3 with 8 flying shows 0, not -5.
void gameManager::refreshGemLabels(bool punch) {
    // Gems still flying to the counter are in the balance already; the labels count them as they land.
    const std::string text = calcUtils::FormatNumber(std::max(gem - double(_gemsInFlight), 0.0));
    for (const auto& label : gemLabel) {
        if (!label)
            continue;
        label->text = text;
        if (punch)
            punchLabel(*label);
    }
}

void gameManager::addGem(double amount) {
    if (!changeBalance(gem, amount, SaveKeys::gem, "addGem"))
        return;
    refreshGemLabels(true);
    if (ShopView* shop = shopManagerScript.get(); shop && shop->isShown())
        shop->updateShop();
}

// Balance and flight counter rise together, so the label value does not move yet: 40 gems plus a
// burst of 10 gives 50 - 10 = 40. Haptic and punch are left to gemArrived, which is why
// changeBalance is not used here.
void gameManager::creditFlyingGems(int count) {
    if (count <= 0)
        return;
    gem = std::max(gem + double(count), 0.0);
    _gemsInFlight += count;
    const double balance = gem;
    guardedSave("the gem balance", [balance](platform::SaveStore& s) { s.save(SaveKeys::gem, balance); });
    if (ShopView* shop = shopManagerScript.get(); shop && shop->isShown())
        shop->updateShop();
}

void gameManager::gemArrived() {
    // An arrival without a matching credit must not push the counter below 0, or the labels would
    // show more gems than the balance holds.
    if (_gemsInFlight > 0)
        --_gemsInFlight;
    platform::iOSHapticController::trigger(platform::HapticKind::MediumImpact);
    engine::Services::audio().play(engine::SoundId::GemArrive);
    refreshGemLabels(true);
}

// The count of bought upgrades is read from the store on each call: none gives 200, one about 240,
// two about 288. If the read throws, the price is that of the first upgrade.
double gameManager::getShopUpgradeCost() const {
    int k = 0;
    try {
        k = config::SavedValues(store()).bg();
    } catch (const std::exception&) {
        k = 0;
    }
    return 200.0 * std::pow(kUpgradeGrowth, double(k));
}

void gameManager::setUpgradeOffer(double price) {
    engine::Node* node = shopUpgradeBtn.get();
    if (!node)
        return;
    if (node->childCount() > 2)
        if (auto* label = node->child(2).getComponent<engine::ui::Text>())
            label->text = calcUtils::FormatNumber(price);
    if (auto* button = node->getComponent<engine::ui::Button>())
        button->interactable = money >= price;
}

void gameManager::upgradeShop() {
    const int k = config::SavedValues(store()).bg();
    // The saved count doubles as the index of the next piece: with 5 pieces, 0 to 4 can be sold
    // and 5 means sold out. Returning here keeps the money untouched and the index below in range.
    if (k >= int(bgElements.size())) {
        engine::Log::warning("gameManager: every shop upgrade is bought already; nothing is sold");
        if (shopUpgradeBtn)
            shopUpgradeBtn->setActive(false);
        return;
    }
    if (auto* relay = services::eventsScript::instance.get())
        relay->designEvents("ShopUpgrade");
    engine::Services::audio().play(engine::SoundId::Purchase);
    // The charge must come before the new count is saved, because getShopUpgradeCost reads that
    // count. The other way round, the first upgrade would cost about 240 instead of 200.
    addMoney(-getShopUpgradeCost());
    const int bought = k + 1;
    guardedSave("the shop upgrades", [bought](platform::SaveStore& s) { s.save(SaveKeys::bg, bought); });
    if (bgElements[size_t(k)])
        bgElements[size_t(k)]->setActive(true);
    // The next price is worked out from the local count, so it is right even when the save above
    // failed.
    const double next = 200.0 * std::pow(kUpgradeGrowth, double(bought));
    if (bought < int(bgElements.size())) {
        setUpgradeOffer(next);
    } else if (shopUpgradeBtn) {
        shopUpgradeBtn->setActive(false);
        if (auto* button = shopUpgradeBtn->getComponent<engine::ui::Button>())
            button->interactable = money >= next;
    }
}

bool gameManager::canBuyAnyCone() const {
    const config::SavedValues saved(store(), savedLimits());
    const std::optional<std::vector<int>> owned = saved.unlockedCones();
    // Without a saved list there is no ownership to check, so the lowest page price, 100 gems,
    // decides alone.
    if (!owned)
        return gem >= 100.0;
    const ShopView* shop = shopManagerScript.get();
    const int count = shop ? shop->itemCount() : int(cones.size());
    // A list as long as the shop is taken as complete, which relies on no cone being listed twice.
    if (int(owned->size()) == count)
        return false;
    // A cone counts only if it is both locked and affordable. In a shop of 36 with cones 0 to 8
    // owned, 160 gems give true through cone 9 at 150, while 140 gems give false.
    for (int c = 0; c < count; ++c)
        if (std::find(owned->begin(), owned->end(), c) == owned->end() && gem >= conePrice(c))
            return true;
    return false;
}

} // namespace game
