#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game::config {

/// One configured level: the flavour of each of the three taps, the portions to pour with each tap and
/// the ice cream type (stack shape and decorations). Arrays are indexed by tap slot 0..2.
struct levelData {
    std::array<int, 3> flavors{};       ///< flavour index of each tap slot, into flavorConfig::flavorData
    std::array<int, 3> flavorTargets{}; ///< portions to pour per tap slot; a slot with 0 is not scored
    int iceCreamType = 0;               ///< index into iceCreamConfig::iceCreamData

    /// Sum of the three targets: the portions the whole level asks for (the game's maxXp).
    int targetTotal() const { return flavorTargets[0] + flavorTargets[1] + flavorTargets[2]; }
};

/// The configured levels in play order; entry k is level k + 1. Levels beyond the list are generated
/// from these entries by the game.
///
/// File form (levels.json): {"levelData": [{"flavors": [0, 1, 2], "flavorTargets": [100, 0, 0],
/// "iceCreamType": 0}, ...]}. The rules checked here, without the other two files: at least one level;
/// exactly three flavours and three targets per level; flavour indexes and the type index not negative;
/// the three flavours of a level distinct (the target model and the recolouring of generated levels tell
/// the taps apart by the flavour's cream colour); targets not negative and at least one of them 1 or more.
/// The indexes and the reach of the targets against the stack are checked by GameConfig.
struct levelConfig {
    std::vector<config::levelData> levelData; ///< entry k is level k + 1

    /// Reads and checks a levels file; throws ConfigError naming the file, entry and field at fault.
    static levelConfig load(const std::filesystem::path& path);
    /// Checks the text of a levels file given its name for messages; throws ConfigError.
    static levelConfig parse(std::string_view text, const std::string& file);
};

} // namespace game::config
