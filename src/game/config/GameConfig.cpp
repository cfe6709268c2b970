/*
 * Loads the three configuration files and makes the checks that need more than one of them. load
 * reads each file and passes the results to combine, which runs checkLevel on every level before
 * it moves the lists into the result, so a GameConfig comes back only when the references hold.
 * checkScene is a separate, later step, because it needs the scene's model count and decoration
 * names. The first broken rule throws, and nothing after it is examined.
 */
#include "game/config/GameConfig.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "game/config/ConfigError.h"

namespace game::config {
namespace {

std::string levelPath(size_t i) {
    return "levelData[" + std::to_string(i) + "]";
}

void checkLevel(const levelData& level, size_t i, const flavorConfig& flavors,
                const iceCreamConfig& iceCreams, const std::string& file) {
    const size_t flavorCount = flavors.flavorData.size();
    // A negative index cast to size_t becomes a huge number, so this one comparison refuses both
    // ends of the range.
    for (size_t s = 0; s < 3; ++s)
        if (size_t(level.flavors[s]) >= flavorCount)
            throw ConfigError(file, levelPath(i) + ".flavors[" + std::to_string(s) + "]",
                              "expected a flavour index below " + std::to_string(flavorCount) + " (" +
                                  GameConfig::flavorsFile + " has " + std::to_string(flavorCount) +
                                  " flavours), found " + std::to_string(level.flavors[s]));

    // This must come before the capacity check below, which uses the index to fetch the type.
    const size_t typeCount = iceCreams.iceCreamData.size();
    if (size_t(level.iceCreamType) >= typeCount)
        throw ConfigError(file, levelPath(i) + ".iceCreamType",
                          "expected an ice cream type index below " + std::to_string(typeCount) + " (" +
                              GameConfig::iceCreamsFile + " has " + std::to_string(typeCount) +
                              " types), found " + std::to_string(level.iceCreamType));

    // the stack ends the level after its last turn; targets beyond it could never be met
    const iceCreamData& type = iceCreams.iceCreamData[size_t(level.iceCreamType)];
    // A type of 3 turns holds 72 x 3 = 216 portions: targets that add up to 216 pass, and 217 is
    // refused.
    const std::int64_t capacity = GameConfig::portionCapacity(type);
    // Summed in 64 bits, since a few large int targets could overflow an int and slip under the
    // capacity.
    std::int64_t total = 0;
    for (int target : level.flavorTargets)
        total += target;
    if (total > capacity)
        throw ConfigError(
            file, levelPath(i) + ".flavorTargets",
            "expected at most " + std::to_string(capacity) + " portions in total (ice cream type " +
                std::to_string(level.iceCreamType) + " has " + std::to_string(type.turns()) + " turns of " +
                std::to_string(GameConfig::portionsPerTurn) + " portions), found " + std::to_string(total));
}

} // namespace

GameConfig GameConfig::load(const std::filesystem::path& directory) {
    const std::filesystem::path levelsPath = directory / levelsFile;
    // The files are read one after another, so when several are broken the error names the first
    // in this order.
    levelConfig levels = levelConfig::load(levelsPath);
    flavorConfig flavors = flavorConfig::load(directory / flavorsFile);
    iceCreamConfig iceCreams = iceCreamConfig::load(directory / iceCreamsFile);
    return combine(std::move(levels), std::move(flavors), std::move(iceCreams), levelsPath.string(),
                   (directory / iceCreamsFile).string());
}

GameConfig GameConfig::combine(levelConfig levels, flavorConfig flavors, iceCreamConfig iceCreams,
                               const std::string& levelsFileName, const std::string& iceCreamsFileName) {
    // The checks read the lists by reference and have to finish before the moves below empty them.
    for (size_t i = 0; i < levels.levelData.size(); ++i)
        checkLevel(levels.levelData[i], i, flavors, iceCreams, levelsFileName);
    GameConfig config;
    config.levels = std::move(levels);
    config.flavors = std::move(flavors);
    config.iceCreams = std::move(iceCreams);
    // Both names are kept because checkScene runs later and still has to say which file holds the
    // faulty entry.
    config.levelsFileName = levelsFileName;
    config.iceCreamsFileName = iceCreamsFileName;
    return config;
}

void GameConfig::checkScene(size_t targetModelCount,
                            const std::vector<std::string>& decorationTemplates) const {
    // the target model of a level is found by the level's index, so the counts must agree exactly
    const size_t levelCount = levels.levelData.size();
    if (targetModelCount != levelCount)
        throw ConfigError(levelsFileName, "levelData",
                          "expected the scene to hold one target model per level, found " +
                              std::to_string(levelCount) + " levels and " + std::to_string(targetModelCount) +
                              " target models");
    // Every type is checked, including one that no level uses. Names must match exactly, and the
    // search runs one way only: a scene template that no type lists is accepted.
    for (size_t t = 0; t < iceCreams.iceCreamData.size(); ++t) {
        const auto& names = iceCreams.iceCreamData[t].decorations;
        for (size_t d = 0; d < names.size(); ++d)
            if (std::find(decorationTemplates.begin(), decorationTemplates.end(), names[d]) ==
                decorationTemplates.end())
                throw ConfigError(iceCreamsFileName,
                                  "iceCreamData[" + std::to_string(t) + "].decorations[" + std::to_string(d) +
                                      "]",
                                  "expected a decoration that the scene provides, found \"" + names[d] +
                                      "\" missing from the scene's decorations");
    }
}

int GameConfig::portionCapacity(const iceCreamData& type) {
    return portionsPerTurn * type.turns();
}

} // namespace game::config
