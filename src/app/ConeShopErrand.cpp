#include "app/ConeShopErrand.h"

#include "app/GameAutoplay.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/PagedView.h"
#include "game/gameManager.h"
#include "shop/shopManager.h"

namespace app {
namespace {

bool shown(const engine::Node* n) {
    return n && n->activeInHierarchy();
}

/// The lock covers on show: a prize's goes once its draw has ended.
int locksShown(const content::GameScene::Handles& h) {
    int n = 0;
    for (const auto& item : h.shop.items)
        n += item.lock && item.lock->activeSelf() ? 1 : 0;
    return n;
}

} // namespace

std::optional<int> ConeShopErrand::pageToBuy(const content::GameScene::Handles& h) {
    if (!h.gm)
        return std::nullopt;
    const auto& items = h.shop.items;
    for (size_t id = 0; id < items.size(); ++id) {
        if (!items[id].lock || !items[id].lock->activeSelf())
            continue;
        const int page = int(id) / shop::shopManager::perPage;
        const auto price = shop::shopManager::priceOf(page);
        // The first locked cone is on the cheapest page that has one: later pages only cost more.
        return price && h.gm->gem >= double(*price) ? std::optional<int>(page) : std::nullopt;
    }
    return std::nullopt;
}

bool ConeShopErrand::operator()(GameAutoplay& driver) {
    if (driver.loads() != _load) {
        _load = driver.loads();
        _step = Step::Start;
    }
    const content::GameScene::Handles& h = driver.handles();
    shop::shopManager* sm = h.shopManager;
    engine::ui::PagedView* pages = h.shop.pages;
    if (!sm || !pages || !h.gm) {
        _step = Step::Done;
        return true;
    }
    switch (_step) {
    case Step::Start:
        // The menu's badge on the cone shop button says whether the gems buy a cone (the old
        // configuration hides the button); the shop's own lock covers are set up at its first opening.
        if (!h.menu.coneShopBtn || !shown(&h.menu.coneShopBtn->node()) || !shown(h.menu.coneShopAlert)) {
            _step = Step::Done;
            return true;
        }
        if (driver.press(*h.menu.coneShopBtn))
            _step = Step::Opening;
        return false;
    case Step::Opening:
        if (!shown(h.shop.root))
            return false;
        _swipes = 0;
        _page = pageToBuy(h).value_or(-1);
        _step = _page >= 0 ? Step::Paging : Step::Closing;
        return false;
    case Step::Paging:
        if (pages->snapping())
            return false;
        if (pages->currentPage() == _page) {
            _step = Step::Buying;
            return false;
        }
        if (_swipes >= swipeLimit) {
            engine::Log::warning("autoplay: the cone shop did not reach page " + std::to_string(_page) +
                                 " in " + std::to_string(swipeLimit) + " swipes; it is closed");
            _step = Step::Closing;
            return false;
        }
        // Half a page's width each time: past the swipe's threshold, one page at a time.
        if (driver.swipe(*pages, _page > pages->currentPage() ? 0.5f : -0.5f))
            ++_swipes;
        return false;
    case Step::Buying:
        // The player reads the price on the buy button of the page on show.
        if (!h.shop.buyBtn || sm->locked().empty() || h.gm->gem < double(sm->price()) ||
            !driver.reachable(*h.shop.buyBtn)) {
            _step = Step::Closing;
            return false;
        }
        if (driver.press(*h.shop.buyBtn)) {
            _pressedAt = driver.time();
            _locks = locksShown(h);
            _step = Step::Drawing;
        }
        return false;
    case Step::Drawing:
        // A short draw may be over before the errand looks again: the prize's lock cover tells.
        if (sm->drawing())
            return false;
        if (locksShown(h) >= _locks) {
            if (driver.time() - _pressedAt >= drawStartSeconds) {
                engine::Log::warning("autoplay: the buy button started no draw; the cone shop is closed");
                _step = Step::Closing;
            }
            return false;
        }
        // The prize is equipped; another one when the gems still allow.
        _page = pageToBuy(h).value_or(-1);
        _swipes = 0;
        _step = _page >= 0 ? Step::Paging : Step::Closing;
        return false;
    case Step::Closing:
        if (!shown(h.shop.root)) {
            _step = Step::Done;
            return true;
        }
        if (h.shop.closeBtn)
            driver.press(*h.shop.closeBtn);
        return false;
    case Step::Done:
        return true;
    }
    return true;
}

} // namespace app
