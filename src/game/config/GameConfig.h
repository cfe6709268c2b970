#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/config/flavorConfig.h"
#include "game/config/iceCreamConfig.h"
#include "game/config/levelConfig.h"

namespace game::config {

/// The three configuration files of the game, loaded together and checked against each other: every
/// flavour index names a flavour, every ice cream type exists, and every level's targets can be poured
/// within its stack. Loaded once at start; the game refers to the lists in place and never changes them.
class GameConfig {
public:
    static constexpr const char* levelsFile = "levels.json";
    static constexpr const char* flavorsFile = "flavors.json";
    static constexpr const char* iceCreamsFile = "iceCreams.json";

    /// Portions one tap pours in one turn of the nozzle: one portion every 0.02 s, one turn of 360 degrees
    /// at 250 degrees per second, so 50 × 1.44 = 72. Two taps pouring together share the same 72. A real
    /// turn holds a little more (the count of a turn drops the degrees beyond 360, and every press ramps the
    /// nozzle up from standstill), so 72 per turn is the amount a player can always reach.
    static constexpr int portionsPerTurn = 72;

    config::levelConfig levels;       ///< levels.json
    config::flavorConfig flavors;     ///< flavors.json
    config::iceCreamConfig iceCreams; ///< iceCreams.json

    std::string levelsFileName = levelsFile;       ///< the levels file as named in messages
    std::string iceCreamsFileName = iceCreamsFile; ///< the ice cream types file as named in messages

    /// Loads levels.json, flavors.json and iceCreams.json from the folder (the game's own are in the
    /// `config` folder of its data, platform::ShareDir) and checks each file and the references between
    /// them; throws ConfigError naming the file, entry and field at fault.
    static GameConfig load(const std::filesystem::path& directory);

    /// Puts together configurations that each passed their own checks and checks the references between
    /// them (a flavour index or type beyond its list, targets beyond the stack); the file names are those
    /// used in messages. Throws ConfigError.
    static GameConfig combine(config::levelConfig levels, config::flavorConfig flavors,
                              config::iceCreamConfig iceCreams,
                              const std::string& levelsFileName = levelsFile,
                              const std::string& iceCreamsFileName = iceCreamsFile);

    /// Checks the configuration against the game scene when the scene is built: the scene holds one target
    /// model per configured level (targetModelCount) and a decoration template for every decoration an ice
    /// cream type lists (decorationTemplates, the names of the scene's decoration array). Throws ConfigError
    /// naming the configuration entry that the scene cannot serve.
    void checkScene(size_t targetModelCount, const std::vector<std::string>& decorationTemplates) const;

    /// Portions a stack of this type holds at a steady pour: portionsPerTurn for each of its turns. The
    /// sum of a level's targets may not exceed it, or the level would end before they could be met.
    static int portionCapacity(const config::iceCreamData& type);

    /// The ice cream type of a configured level (after load, always a valid reference).
    const config::iceCreamData& iceCreamOf(const config::levelData& level) const {
        return iceCreams.iceCreamData[size_t(level.iceCreamType)];
    }
    /// The flavour of a tap slot (0..2) of a configured level.
    const config::flavorData& flavorOf(const config::levelData& level, int slot) const {
        return flavors.flavorData[size_t(level.flavors[size_t(slot)])];
    }
};

} // namespace game::config
