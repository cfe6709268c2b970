/*
 * Turns a levels file into a levelConfig, checking what can be judged from this file alone.
 * ConfigFile calls readConfig with the root node, which passes each list entry to readLevel; that
 * reads both per-tap lists through readTapTriple and then applies the rules on their values. A
 * broken rule ends the reading through fail.
 */
#include "game/config/levelConfig.h"

#include "game/config/ConfigFile.h"
#include "game/config/JsonNode.h"

namespace game::config {
namespace {

std::array<int, 3> readTapTriple(const JsonNode& node) {
    const std::vector<JsonNode> entries = node.elements();
    // Checked before the loop, which indexes exactly three entries.
    if (entries.size() != 3)
        node.fail("expected 3 entries, found " + std::to_string(entries.size()));
    std::array<int, 3> out{};
    for (size_t s = 0; s < 3; ++s)
        out[s] = entries[s].asInt();
    return out;
}

levelData readLevel(const JsonNode& node) {
    node.expectFields({"flavors", "flavorTargets", "iceCreamType"});
    levelData level;

    const JsonNode flavors = node.field("flavors");
    level.flavors = readTapTriple(flavors);
    for (size_t s = 0; s < 3; ++s) {
        if (level.flavors[s] < 0)
            flavors.elements()[s].fail("expected a flavour index of 0 or more, found " +
                                       std::to_string(level.flavors[s]));
        // Each slot is compared with the slots before it: [2, 0, 2] fails at s = 2 as flavour 2 on
        // taps 0 and 2. The error goes on the whole list, since neither entry alone is wrong.
        for (size_t t = 0; t < s; ++t)
            if (level.flavors[t] == level.flavors[s])
                flavors.fail("expected three different flavours, found flavour " +
                             std::to_string(level.flavors[s]) + " on taps " + std::to_string(t) + " and " +
                             std::to_string(s));
    }

    const JsonNode targets = node.field("flavorTargets");
    level.flavorTargets = readTapTriple(targets);
    bool anyScored = false;
    for (size_t s = 0; s < 3; ++s) {
        if (level.flavorTargets[s] < 0)
            targets.elements()[s].fail("expected a target of 0 or more portions, found " +
                                       std::to_string(level.flavorTargets[s]));
        // Gathered over the three slots: [0, 5, 0] passes and [0, 0, 0] does not. A negative
        // target has already failed above.
        anyScored = anyScored || level.flavorTargets[s] >= 1;
    }
    // the match percentage averages over the targets of 1 or more, so a level needs at least one
    if (!anyScored)
        targets.fail("expected at least one target of 1 or more, found all 0");

    const JsonNode type = node.field("iceCreamType");
    level.iceCreamType = type.asInt();
    // Only the lower bound can be tested here; the upper one depends on the number of ice cream
    // types, which this reader does not have.
    if (level.iceCreamType < 0)
        type.fail("expected an ice cream type index of 0 or more, found " +
                  std::to_string(level.iceCreamType));
    return level;
}

levelConfig readConfig(const JsonNode& root) {
    const JsonNode list = ConfigFile::rootList(root, "levelData");
    levelConfig config;
    for (const JsonNode& entry : list.elements())
        config.levelData.push_back(readLevel(entry));
    if (config.levelData.empty())
        list.fail("expected at least 1 level, found none");
    return config;
}

} // namespace

levelConfig levelConfig::load(const std::filesystem::path& path) {
    return ConfigFile::load(path, readConfig);
}

levelConfig levelConfig::parse(std::string_view text, const std::string& file) {
    return ConfigFile::parse(text, file, readConfig);
}

} // namespace game::config
