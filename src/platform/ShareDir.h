#pragma once

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace platform {

/// No folder of the game's data files was found; the message names every folder tried.
class ShareDirError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Finds the folder of the data files that ship with the game (the configuration in `config/`), relative
/// to the running program: `<program folder>/share/softserve` in a build folder, where the build copies
/// them, and `<program folder>/../share/softserve` in an installed tree (`<prefix>/bin/softserve` next
/// to `<prefix>/share/softserve`). No path of the source tree is compiled in, so a build or an install
/// runs from any working folder.
class ShareDir {
public:
    /// The sub-folder of the data that must be there for a folder to count.
    static constexpr const char* configFolder = "config";

    /// The folders tried for a program in `programDir`, in order.
    static std::vector<std::filesystem::path> candidates(const std::filesystem::path& programDir);
    /// The first candidate holding a readable `config` folder; throws ShareDirError naming every folder
    /// tried.
    static std::filesystem::path find(const std::filesystem::path& programDir);
    /// find() for the running program.
    static std::filesystem::path find();
    /// The folder of the running program (from /proc/self/exe); throws ShareDirError when the system
    /// does not tell.
    static std::filesystem::path programDir();
};

} // namespace platform
