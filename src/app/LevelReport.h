#pragma once

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "content/scenes/game/GameScene.h"

namespace platform {
class SaveStore;
}
namespace game::config {
struct GameConfig;
}

namespace app {

/// The one line per completed level of an autoplay or a replay, made by watching the game (not the
/// input), so a replay prints exactly what its recording printed:
///
///     level 4: flavours Vanilla/Chocolate/Strawberry, targets 75/75/0, poured 75/139/0, match 100%,
///     stars 3, choice plain, paid 200, money 1240, gems 135
///
/// (on one line). Flavours, targets and portions poured go by tap slot; `choice` is plain or triple;
/// `paid` the money the level paid out; money and gems are the balances saved when the level was left.
/// Each cone bought in the cone shop gets a line of its own when its draw has ended:
///
///     shop: bought cone 12 for 150 gems, gems 35
///
/// the prize's id, the page's price and the gem balance after paying.
class LevelReport {
public:
    LevelReport(const game::config::GameConfig& config, platform::SaveStore& store,
                std::shared_ptr<content::GameScene::Handles> handles, std::ostream& out);

    /// After every step: prints the line of a cone draw that has just ended; notes the level's result
    /// once its choice counts (the level is finishing).
    void observe();
    /// After every load: prints the line of the level just left when it was completed.
    void loaded();
    /// Levels completed (lines printed) so far.
    int completed() const { return _completed; }
    /// Money paid out and the net change of the gems (won less spent in the cone shop) over the levels
    /// printed.
    double paidTotal() const { return _paidTotal; }
    double gemsGained() const { return _gemsGained; }

private:
    struct Result {
        int level = 0;
        std::array<int, 3> flavours{};
        std::array<int, 3> targets{};
        std::array<int, 3> poured{};
        float match = 0.f;
        int stars = 0;
        bool triple = false;
    };

    const game::config::GameConfig& _config;
    platform::SaveStore& _store;
    std::shared_ptr<content::GameScene::Handles> _handles;
    std::ostream& _out;
    std::optional<Result> _result;
    std::optional<int> _drawPrice; // the price of the cone draw under way
    double _moneyAtStart = 0.0;
    double _gemsAtStart = 0.0;
    int _completed = 0;
    double _paidTotal = 0.0;
    double _gemsGained = 0.0;
};

} // namespace app
