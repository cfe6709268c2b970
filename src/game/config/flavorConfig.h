#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"

namespace game::config {

/// One flavour: the colours of its tap handle, its cream and its on-screen button, and its names.
struct flavorData {
    engine::Color tapColor;   ///< tap handle model
    engine::Color creamColor; ///< cream strands; also the key colour that marks this flavour on target models
    engine::Color tapBtnColor; ///< on-screen tap button
    std::string flavorName;    ///< button text of the global edition
    std::string flavorNameCN;  ///< button text of the Chinese edition
};

/// Every flavour of the game; the index into flavorData is the flavour index used by levels.
///
/// File form (flavors.json): {"flavorData": [{"tapColor": "#D9B56A", "creamColor": "#F6E7C1",
/// "tapBtnColor": "#FFD966", "flavorName": "Vanilla", "flavorNameCN": "香草"}, ...]}; colours are
/// "#RRGGBB" or "#RRGGBBAA". The rules checked: at least 3 flavours (generated levels draw three distinct
/// ones); well-formed colours; names that are not blank and hold no control characters; cream colours that
/// differ in their 8-bit key text, since the recolouring of target models recognises a flavour by that text.
struct flavorConfig {
    std::vector<config::flavorData> flavorData; ///< indexed by flavour index

    /// Reads and checks a flavours file; throws ConfigError naming the file, entry and field at fault.
    static flavorConfig load(const std::filesystem::path& path);
    /// Checks the text of a flavours file given its name for messages; throws ConfigError.
    static flavorConfig parse(std::string_view text, const std::string& file);
};

} // namespace game::config
