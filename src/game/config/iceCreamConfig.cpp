/*
 * Turns an ice cream types file into an iceCreamConfig. ConfigFile calls readConfig with the root
 * node, and readType checks one type, radii first and decorations second. The first broken rule
 * ends the reading through fail on the value or list concerned.
 */
#include "game/config/iceCreamConfig.h"

#include <algorithm>
#include <cstdio>

#include "game/config/ConfigFile.h"
#include "game/config/DecorationNames.h"
#include "game/config/JsonNode.h"

namespace game::config {
namespace {

std::string knownNames() {
    std::string list;
    for (std::string_view name : DecorationNames::all())
        list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// %g drops trailing zeros and rounds to six digits, so the float 0.6f reads as 0.6 in a message
// instead of 0.600000024.
std::string formatRadius(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(value));
    return buf;
}

iceCreamData readType(const JsonNode& node) {
    node.expectFields({"stackRadii", "decorations"});
    iceCreamData type;

    const JsonNode radii = node.field("stackRadii");
    const auto entries = radii.elements();
    // The limit depends on the position: [1.2, 0.9, 0.55] passes because the last radius may go
    // down to 0.55, while [1.2, 0.55, 0.6] fails on its second entry. A lone radius is measured as
    // a last one, without the "(the last)" hint, and then fails the count below.
    for (size_t i = 0; i < entries.size(); ++i) {
        const JsonNode& entry = entries[i];
        const float r = entry.asFloat();
        // compare the value as stored: 0.6 written in the file is the float 0.6f
        const float least =
            i + 1 == entries.size() ? iceCreamConfig::minLastStackRadius : iceCreamConfig::minStackRadius;
        if (r < least)
            entry.fail("expected a radius of at least " + formatRadius(least) +
                       (i + 1 == entries.size() && i > 0 ? " (the last)" : "") + ", found " +
                       formatRadius(r));
        type.stackRadii.push_back(r);
    }
    if (type.stackRadii.size() < 2)
        radii.fail("expected at least 2 radii (one turn), found " + std::to_string(type.stackRadii.size()));

    const JsonNode decorations = node.field("decorations");
    for (const JsonNode& entry : decorations.elements()) {
        std::string name = entry.asString();
        if (!DecorationNames::isKnown(name))
            entry.fail("expected a decoration name (" + knownNames() + "), found " +
                       JsonNode::describe(entry.value()));
        // Searches the names accepted so far, so the second occurrence is the one reported. The
        // name is moved into the list only after its last use in a message.
        if (std::find(type.decorations.begin(), type.decorations.end(), name) != type.decorations.end())
            entry.fail("expected each decoration once, found \"" + name + "\" again");
        type.decorations.push_back(std::move(name));
    }
    // An empty list skips the loop without an error, so it needs its own check.
    if (type.decorations.empty())
        decorations.fail("expected at least 1 decoration, found none");
    return type;
}

iceCreamConfig readConfig(const JsonNode& root) {
    const JsonNode list = ConfigFile::rootList(root, "iceCreamData");
    iceCreamConfig config;
    for (const JsonNode& entry : list.elements())
        config.iceCreamData.push_back(readType(entry));
    if (config.iceCreamData.empty())
        list.fail("expected at least 1 ice cream type, found none");
    return config;
}

} // namespace

iceCreamConfig iceCreamConfig::load(const std::filesystem::path& path) {
    return ConfigFile::load(path, readConfig);
}

iceCreamConfig iceCreamConfig::parse(std::string_view text, const std::string& file) {
    return ConfigFile::parse(text, file, readConfig);
}

} // namespace game::config
