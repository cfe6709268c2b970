/*
 * Runs the cone shop: it marks owned and equipped cones, prices the current page, sells a random
 * locked cone of that page and equips cones the player taps. A purchase goes from unlockCone,
 * which pays, draws and saves the prize, through playDraw, which moves the highlight over several
 * frames, to finishDraw, which equips the prize and releases the shop. The flag _drawing spans
 * that whole path and blocks a second purchase. Ownership is read from the save store at each
 * refresh, while updateShop rebuilds lockedCones and the cost button from it and from the
 * controller's gems.
 */
#include "shop/shopManager.h"

#include <algorithm>
#include <exception>
#include <random>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPosition.h"
#include "game/config/SaveKeys.h"
#include "game/config/SavedValues.h"
#include "game/gameManager.h"
#include "platform/CurrentSaveStore.h"
#include "platform/SaveStore.h"
#include "platform/haptics/iOSHapticController.h"
#include "services/analytics/eventsScript.h"
#include "shop/ConeDraw.h"

namespace shop {

using game::config::SaveKeys;

namespace {

// Child positions under each shop item, so the order of an item's children in the scene must match
// these numbers.
constexpr int kLockCover = 1;
constexpr int kEquippedMark = 2;
constexpr int kOwnedMark = 3;

/// Runs a save on the game's store; a missing store or a failed save is logged, never thrown.
template <class Fn>
void saveGuarded(const char* what, Fn&& save) {
    platform::SaveStore* store = platform::CurrentSaveStore::get();
    if (!store) {
        engine::Log::error(std::string("shopManager: no save store; ") + what + " is not saved");
        return;
    }
    try {
        save(*store);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("shopManager: ") + what + " could not be saved (" + e.what() + ")");
    }
}

} // namespace

// Page 0 costs 100 and page 3 costs 250. A page outside 0 to 3 has no price, and updateShop then
// leaves tierCost as it was.
std::optional<int> shopManager::priceOf(int page) {
    if (page < 0 || page > 3)
        return std::nullopt;
    return 100 + 50 * page;
}

bool shopManager::isShown() const {
    return node().activeInHierarchy();
}

void shopManager::onEnable() {
    if (auto* relay = services::eventsScript::instance.get())
        relay->designEvents("ShopOpen");
}

void shopManager::start() {
    engine::Node* manager = scene().findWithTag("manager");
    gameManagerScript = manager ? manager->getComponent<game::gameManager>() : nullptr;
    if (!gameManagerScript)
        engine::Log::warning("shopManager: no game controller on an object tagged \"manager\"; the shop "
                             "sells nothing");
    // Must be set before the updateShop call below, which returns at once while it is false.
    _started = true;
    if (scrollScript) {
        scrollScript->init();
        const int equipped = gameManagerScript ? gameManagerScript->equippedCone : 0;
        const int pages = scrollScript->pageCount();
        // The integer division finds the page holding the equipped cone: with 9 cones per page,
        // cone 13 would open page 1. Without a controller, cone 0 stands in and the first page
        // opens.
        int page = equipped >= 0 ? equipped / perPage : 0;
        if (equipped < 0 || equipped >= itemCount() || page >= pages) {
            engine::Log::warning("shopManager: the equipped cone " + std::to_string(equipped) +
                                 " is not in the shop; it opens on the first page");
            page = 0;
        }
        scrollScript->SetPage(page);
    }
    setupShop();
    updateShop();
}

// Without a save store the result is empty, so every cone of a page then counts as locked.
std::vector<int> shopManager::ownedCones() const {
    const platform::SaveStore* store = platform::CurrentSaveStore::get();
    if (!store)
        return {};
    // Ids outside the items are left out (and logged once) by the reader.
    game::config::SavedValues::Limits limits;
    limits.cones = itemCount();
    return game::config::SavedValues(*store, limits).unlockedCones().value_or(std::vector<int>{});
}

// An id out of range, an empty item or an item with too few children is skipped silently, so
// callers can loop over ids without checks of their own.
void shopManager::showMark(int id, int child, bool shown) {
    if (id < 0 || id >= itemCount() || !items[size_t(id)])
        return;
    engine::Node& item = *items[size_t(id)];
    if (item.childCount() > child)
        item.child(child).setActive(shown);
}

// Answers from the cover on screen, not from the save. An unknown or empty item counts as locked,
// whereas an item without a cover child counts as unlocked.
bool shopManager::lockShown(int id) const {
    if (id < 0 || id >= itemCount() || !items[size_t(id)])
        return true;
    const engine::Node& item = *items[size_t(id)];
    return item.childCount() > kLockCover && item.child(kLockCover).activeSelf();
}

// Only adds what owned cones need and never puts a cover back, so it relies on the marks the scene
// starts with. The -1 used without a controller matches no owned cone.
void shopManager::setupShop() {
    const int equipped = gameManagerScript ? gameManagerScript->equippedCone : -1;
    for (const int id : ownedCones()) {
        showMark(id, kLockCover, false);
        if (id == equipped)
            showMark(id, kEquippedMark, true);
        showMark(id, kOwnedMark, true);
    }
}

const std::string& shopManager::tierName(int page) const {
    // A static empty string, because the function returns a reference that must outlive the call.
    static const std::string none;
    const auto& names = isChinese ? tierNamesChinese : tierNames;
    return page >= 0 && size_t(page) < names.size() ? names[size_t(page)] : none;
}

void shopManager::updateShop() {
    // The controller's gem changes may call in before this shop has started (the panel was just opened
    // in this frame): the start refreshes it anyway.
    if (!_started || !gameManagerScript)
        return;
    const int p = scrollScript ? scrollScript->currentPage() : 0;

    lockedCones.clear();
    const std::vector<int> owned = ownedCones();
    for (int slot = 0; slot < perPage; ++slot) {
        // Ids run on across pages: with 9 per page, page 2 covers 18 to 26. The itemCount test
        // drops the unused slots of a last page that is not full.
        const int id = perPage * p + slot;
        if (id < itemCount() && std::find(owned.begin(), owned.end(), id) == owned.end())
            lockedCones.push_back(id);
    }

    const std::string& name = tierName(p);
    if (!tierLabel.empty() && tierLabel[0])
        tierLabel[0]->text = name;
    if (tierLabel.size() > 1 && tierLabel[1]) {
        if (p >= 0 && size_t(p) < tierColors.size())
            tierLabel[1]->color = tierColors[size_t(p)];
        tierLabel[1]->text = name;
    }

    if (!costBtn)
        return;
    // With every cone of the page owned there is nothing to sell, so the button disappears; a
    // later refresh on a page with locked cones brings it back.
    if (lockedCones.empty()) {
        costBtn->node().setActive(false);
        return;
    }
    if (const auto cost = priceOf(p))
        tierCost = *cost;
    if (costLabel)
        costLabel->text = std::to_string(tierCost);
    // A running draw keeps the button off, whatever refreshed the shop meanwhile.
    costBtn->interactable = !_drawing && gameManagerScript->gem >= double(tierCost);
    costBtn->node().setActive(true);
}

void shopManager::holdPages(bool still) {
    if (!scrollScript)
        return;
    // The page is settled before input is switched off, so the highlight aims at items that no
    // longer move.
    if (still)
        scrollScript->SetPage(scrollScript->currentPage()); // a page sliding in lands at once
    scrollScript->interactable = !still;
}

// Pays for and starts one draw. The order matters: refresh and check, block further clicks, take
// the gems, pick and save the prize, and only then start the animation.
void shopManager::unlockCone() {
    if (_drawing) {
        engine::Log::info("shopManager: a draw is running; the click waits for its prize");
        return;
    }
    if (!_started || !gameManagerScript)
        return;
    // Checked before anything is paid: the page must have a locked cone and the gems must cover it.
    updateShop();
    // Also guarantees that the shuffled order has at least one entry, which back() and front()
    // need later.
    if (lockedCones.empty())
        return;
    if (gameManagerScript->gem < double(tierCost)) {
        engine::Log::info("shopManager: " + std::to_string(tierCost) + " gems are needed; nothing is drawn");
        return;
    }

    platform::iOSHapticController::trigger(platform::HapticKind::LightImpact);
    // Set before the gems change, since that change can call updateShop, which would otherwise
    // enable the button again.
    _drawing = true;
    holdPages(true);
    if (costBtn)
        costBtn->interactable = false;
    // A copy, because updateShop clears and refills lockedCones and can run during the payment
    // below.
    const std::vector<int> candidates = lockedCones;
    gameManagerScript->addGem(-double(tierCost));
    engine::Services::audio().play(engine::SoundId::Purchase);

    // Each draw has a generator of its own: seeded from the clock in normal play, so draws are not
    // reproducible; from the game's seeded generator in runs that must repeat.
    std::mt19937 generator = repeatableDraws ? ConeDraw::gameSeeded() : ConeDraw::clockSeeded();
    _order = ConeDraw::order(candidates, generator);
    const int prize = _order.back();

    // The purchase is saved before the show: a draw cut short still leaves the prize owned. The list is
    // read as stored, so ids this build does not sell are kept.
    saveGuarded("the won cone", [prize](platform::SaveStore& s) {
        std::vector<int> list;
        // A missing value or one of another type starts a new list. The prize came from the locked
        // cones, so it is not already among the owned ids.
        if (s.typeOf(SaveKeys::unlockedCones) == platform::SaveValueType::IntList)
            list = s.loadIntList(SaveKeys::unlockedCones);
        list.push_back(prize);
        s.saveIntList(SaveKeys::unlockedCones, list);
    });

    // Short lists go round twice so the show does not end too soon: 4 locked cones give 8 timed
    // hops, 5 give 5.
    startRoutine(playDraw(_order, _order.size() < 5 ? 2 : 1));
}

void shopManager::moveHighlightTo(int id) {
    if (!unlockFx || id < 0 || id >= itemCount() || !items[size_t(id)])
        return;
    engine::Node& fx = unlockFx->node();
    // Not on screen (the panel was closed mid-draw): the highlight stays where it is.
    if (const auto at = engine::ui::UiPosition::localPositionOver(fx, *items[size_t(id)])) {
        fx.setLocalPosition(*at);
        // Each landing gives a little bounce.
        engine::tween::killTweensOf(fx);
        fx.setLocalScale(engine::Vec3(1.f));
        engine::tween::punchScale(fx, engine::Vec3(0.08f), hopSeconds, 4, 0.5f);
    }
}

// Takes the order by value, so the routine keeps its own copy while it waits between frames. Every
// lap ends on the last id, hence the highlight stops on the prize.
engine::Routine shopManager::playDraw(std::vector<int> order, int laps) {
    for (int lap = 0; lap < laps; ++lap) {
        // Places the highlight on the first cone before the first wait, so it does not appear at
        // its old position. The loop lands there once more, with sound, after one hop.
        moveHighlightTo(order.front());
        if (unlockFx) {
            // A fade left from the previous draw would keep lowering the alpha, so it is stopped
            // before the highlight is made opaque.
            engine::tween::killTweensOf(*unlockFx);
            unlockFx->color.a = 1.f;
        }
        for (const int id : order) {
            co_await engine::wait(hopSeconds);
            moveHighlightTo(id);
            engine::Services::audio().play(engine::SoundId::GemArrive);
        }
    }
    finishDraw(order.back());
}

// Ends a draw. Ownership was already saved by unlockCone, so only the equipped cone is stored
// here.
void shopManager::finishDraw(int prize) {
    platform::iOSHapticController::trigger(platform::HapticKind::Success);
    if (unlockFx)
        engine::tween::fadeTo(*unlockFx, 0.f, fadeSeconds);
    saveGuarded("the equipped cone",
                [prize](platform::SaveStore& s) { s.save(SaveKeys::equippedCone, prize); });
    showMark(prize, kLockCover, false);
    // Clearing every item first keeps a single equipped mark, whichever cone had it before.
    for (int id = 0; id < itemCount(); ++id)
        showMark(id, kEquippedMark, false);
    showMark(prize, kEquippedMark, true);
    showMark(prize, kOwnedMark, true);
    if (unlockConfettiFx && isShown() && prize < itemCount() && items[size_t(prize)]) {
        engine::Node& fx = *unlockConfettiFx;
        if (const auto at = engine::ui::UiPosition::localPositionOver(fx, *items[size_t(prize)]))
            fx.setLocalPosition(*at);
        // A second prize while the first one's confetti still flies bursts anew.
        if (fx.activeSelf())
            fx.setActive(false);
        fx.setActive(true);
    }
    engine::Services::audio().play(engine::SoundId::StarLit);
    // Cleared before updateShop, which would otherwise leave the cost button disabled after the
    // draw.
    _drawing = false;
    holdPages(false);
    updateShop();
}

// Equips an unlocked cone. A locked one is ignored without a log line, as tapping it is ordinary
// play, while an id outside the items is logged.
void shopManager::equipCone(int id) {
    if (id < 0 || id >= itemCount()) {
        engine::Log::warning("shopManager: no shop item " + std::to_string(id) + " to equip");
        return;
    }
    if (lockShown(id))
        return;
    platform::iOSHapticController::trigger(platform::HapticKind::MediumImpact);
    saveGuarded("the equipped cone", [id](platform::SaveStore& s) { s.save(SaveKeys::equippedCone, id); });
    for (int k = 0; k < itemCount(); ++k)
        showMark(k, kEquippedMark, false);
    showMark(id, kEquippedMark, true);
}

// Only asks the controller for the ad; no gems are added here. The text "gems" is one of the
// purposes the ad coordinators use to choose the reward, so it must stay spelled this way.
void shopManager::watchAdForGems() {
    if (gameManagerScript)
        gameManagerScript->showRewardedAd("gems");
    else
        engine::Log::warning("shopManager: no game controller; no rewarded ad for gems");
}

} // namespace shop
