#pragma once

#include <filesystem>

#include "content/scenes/sandbox/SandboxScene.h"
#include "game/config/GameConfig.h"
#include "game/config/StringTable.h"

namespace testsupport {

/// The configuration folder of the source tree, which tests read instead of an installed copy.
inline std::filesystem::path configDir() {
    return std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src" / "content" / "config";
}

/// The configuration of the source tree.
inline game::config::GameConfig loadConfig() {
    return game::config::GameConfig::load(configDir());
}

/// The edition texts of the source tree.
inline game::config::StringTable loadStrings() {
    return game::config::StringTable::load(configDir() / game::config::StringTable::file);
}

} // namespace testsupport
