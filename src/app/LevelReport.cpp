/*
 * Watches a level finish and writes its summary at the next load, plus a line for each cone draw
 * it sees end with a prize. observe() copies the outcome from the live scene as soon as the level
 * is finishing. loaded() then joins that copy with the saved balances, because the amount paid is
 * the difference between two readings of the store. Those readings also become the start of the
 * next level, so loaded() has to run at every load.
 */
#include "app/LevelReport.h"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "game/GameFlow.h"
#include "game/config/GameConfig.h"
#include "game/config/SaveKeys.h"
#include "game/gameManager.h"
#include "platform/SaveStore.h"
#include "shop/shopManager.h"

namespace app {
namespace {

using game::config::SaveKeys;

double saved(platform::SaveStore& store, const char* key) {
    return store.exists(key) ? store.loadDouble(key) : 0.0;
}

/// A balance or an amount as the labels count it: whole numbers without a point, others to two places.
std::string amount(double value) {
    std::ostringstream text;
    // The tolerance and the rounding hide binary noise: 1239.9999999 prints as 1240, while 12.5
    // prints as 12.50.
    if (std::fabs(value - std::round(value)) < 1e-6)
        text << static_cast<long long>(std::llround(value));
    else
        text << std::fixed << std::setprecision(2) << value;
    return text.str();
}

template <class F>
std::string joined(const std::array<int, 3>& values, F name) {
    std::string text;
    for (size_t s = 0; s < values.size(); ++s)
        text += (s ? "/" : "") + name(values[s]);
    return text;
}

} // namespace

LevelReport::LevelReport(const game::config::GameConfig& config, platform::SaveStore& store,
                         std::shared_ptr<content::GameScene::Handles> handles, std::ostream& out)
    : _config(config), _store(store), _handles(std::move(handles)), _out(out) {
    _moneyAtStart = saved(_store, SaveKeys::money);
    _gemsAtStart = saved(_store, SaveKeys::gem);
}

void LevelReport::observe() {
    const game::gameManager* gm = _handles->gm;
    if (const shop::shopManager* sm = _handles->shopManager; sm && gm) {
        // Holding a price also marks a draw as under way, so it is taken once, at the first step
        // that sees the draw.
        if (sm->drawing() && !_drawPrice) {
            _drawPrice = sm->price();
        } else if (!sm->drawing() && _drawPrice && !sm->lastDraw().empty()) {
            _out << "shop: bought cone " << sm->lastDraw().back() << " for " << *_drawPrice << " gems, gems "
                 << amount(gm->gem) << "\n";
            _out.flush();
            _drawPrice.reset();
        }
    }
    // The first finishing step fixes the result; later steps leave it alone until loaded() clears
    // it.
    if (_result || !gm || gm->flow() != game::GameFlow::Finishing)
        return;
    Result r;
    r.level = gm->level;
    const auto flavours = gm->levelFlavors();
    for (size_t s = 0; s < 3; ++s) {
        // A slot the level does not use gets -1, which loaded() prints as "none".
        r.flavours[s] = s < flavours.size() ? flavours[s] : -1;
        r.targets[s] = s < gm->Targets.size() ? gm->Targets[s] : 0;
        r.poured[s] = s < gm->curTargets.size() ? gm->curTargets[s] : 0;
    }
    r.match = gm->matchPercentage();
    for (const auto& star : _handles->match.stars)
        if (star.lit && star.lit->activeSelf())
            ++r.stars;
    r.triple = gm->tripleMoney;
    _result = r;
}

void LevelReport::loaded() {
    const double money = saved(_store, SaveKeys::money);
    const double gems = saved(_store, SaveKeys::gem);
    if (_result) {
        const Result& r = *_result;
        const auto& table = _config.flavors.flavorData;
        const auto flavourName = [&](int f) {
            return f >= 0 && size_t(f) < table.size() ? table[size_t(f)].flavorName : std::string("none");
        };
        const auto number = [](int n) { return std::to_string(n); };
        // With 1040 at the start and 1240 saved now, 200 was paid.
        const double paid = money - _moneyAtStart;
        _out << "level " << r.level << ": flavours " << joined(r.flavours, flavourName) << ", targets "
             << joined(r.targets, number) << ", poured " << joined(r.poured, number) << ", match "
             << static_cast<int>(std::floor(r.match + 1e-4f)) << "%, stars " << r.stars << ", choice "
             << (r.triple ? "triple" : "plain") << ", paid " << amount(paid) << ", money " << amount(money)
             << ", gems " << amount(gems) << "\n";
        _out.flush();
        ++_completed;
        _paidTotal += paid;
        _gemsGained += gems - _gemsAtStart;
    }
    // Done even when no level was completed, so money that changed during an unfinished level is
    // not counted as pay for the next one.
    _result.reset();
    _drawPrice.reset(); // a draw cut short by the load printed nothing: its prize was not equipped
    _moneyAtStart = money;
    _gemsAtStart = gems;
}

} // namespace app
