/*
 * Turns a flavours file into a flavorConfig. Both load and parse hand readConfig to ConfigFile; it
 * walks the list, readFlavor fills one entry and readName checks its two texts. A broken rule is
 * reported by fail on the node it concerns, so the message points at that entry and no
 * half-checked table is returned.
 */
#include "game/config/flavorConfig.h"

#include <algorithm>

#include "game/config/ConfigFile.h"
#include "game/config/JsonNode.h"

namespace game::config {
namespace {

std::string readName(const JsonNode& node) {
    std::string name = ConfigFile::nonBlankText(node, "a name");
    // the name is a single line on the tap button
    const bool control = std::any_of(
        name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    if (control)
        node.fail("expected a name of one line without control characters, found " +
                  JsonNode::describe(node.value()));
    return name;
}

flavorData readFlavor(const JsonNode& node) {
    node.expectFields({"tapColor", "creamColor", "tapBtnColor", "flavorName", "flavorNameCN"});
    flavorData flavor;
    flavor.tapColor = node.field("tapColor").asColor();
    flavor.creamColor = node.field("creamColor").asColor();
    flavor.tapBtnColor = node.field("tapBtnColor").asColor();
    flavor.flavorName = readName(node.field("flavorName"));
    flavor.flavorNameCN = readName(node.field("flavorNameCN"));
    return flavor;
}

flavorConfig readConfig(const JsonNode& root) {
    const JsonNode list = ConfigFile::rootList(root, "flavorData");
    const std::vector<JsonNode> entries = list.elements();
    flavorConfig config;
    for (size_t i = 0; i < entries.size(); ++i) {
        flavorData flavor = readFlavor(entries[i]);
        const std::string key = flavor.creamColor.toHexKey();
        // Compares with the entries already accepted, so the later of two equal creams is blamed:
        // if entries 0 and 2 match, the error sits on entry 2 and names flavorData[0].
        for (size_t j = 0; j < i; ++j)
            if (config.flavorData[j].creamColor.toHexKey() == key)
                entries[i]
                    .field("creamColor")
                    .fail("expected a cream colour of its own, found " + key + " as in flavorData[" +
                          std::to_string(j) + "]");
        config.flavorData.push_back(std::move(flavor));
    }
    // Counted after the loop, so a fault inside an entry is reported before a list that is too
    // short.
    if (config.flavorData.size() < 3)
        list.fail("expected at least 3 flavours, found " + std::to_string(config.flavorData.size()));
    return config;
}

} // namespace

flavorConfig flavorConfig::load(const std::filesystem::path& path) {
    return ConfigFile::load(path, readConfig);
}

flavorConfig flavorConfig::parse(std::string_view text, const std::string& file) {
    return ConfigFile::parse(text, file, readConfig);
}

} // namespace game::config
