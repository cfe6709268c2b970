#pragma once

#include <filesystem>
#include <string>

namespace platform {

/// Finds and creates the folder where the game keeps its save store and event logs.
class DataDir {
public:
    /// The data folder: the explicit folder when one is given (`--data-dir`), else
    /// "$XDG_DATA_HOME/<edition folder>", else "$HOME/.local/share/<edition folder>", where the edition's
    /// folder is "softserve" or "softserve-cn" (edition::Edition::dataFolderName). Reads the environment;
    /// throws std::runtime_error when neither variable gives an absolute path.
    static std::filesystem::path resolve(const std::filesystem::path& explicitDir = {});
    /// The same choice from given values of XDG_DATA_HOME and HOME (null when unset). A relative
    /// XDG_DATA_HOME is ignored, as the XDG rules say.
    static std::filesystem::path resolve(const std::filesystem::path& explicitDir, const char* xdgDataHome,
                                         const char* home);

    /// How the default folder is found, for help texts: "$XDG_DATA_HOME/softserve (~/.local/share/softserve
    /// when XDG_DATA_HOME is unset)", with this edition's folder name.
    static std::string defaultDescription();

    /// Creates the folder and any missing parents, each with mode 0700; folders that already exist keep
    /// their mode. Throws std::runtime_error naming the folder when it cannot be created or is not a folder.
    static void create(const std::filesystem::path& dir);

    /// `resolve` followed by `create`; returns the folder.
    static std::filesystem::path resolveAndCreate(const std::filesystem::path& explicitDir = {});
};

} // namespace platform
