/*
 * Locates the data folder relative to the running program, not the current directory: programDir
 * gives the base, candidates lists the places in order, and find returns the first with a usable
 * config folder or throws naming the places tried.
 */
#include "platform/ShareDir.h"

#include <string>
#include <system_error>

#include <unistd.h>

namespace platform {

std::vector<std::filesystem::path> ShareDir::candidates(const std::filesystem::path& programDir) {
    // For a program in /opt/game/bin these lie under /opt/game/bin/share, then /opt/game/share.
    // The ".." is resolved in the text alone, without consulting the disk.
    return {programDir / "share" / "softserve",
            (programDir / ".." / "share" / "softserve").lexically_normal()};
}

std::filesystem::path ShareDir::find(const std::filesystem::path& programDir) {
    const std::vector<std::filesystem::path> tried = candidates(programDir);
    for (const std::filesystem::path& dir : tried) {
        std::error_code ec;
        const std::filesystem::path config = dir / configFolder;
        // A folder that exists but cannot be listed is as good as missing: its files could not be read.
        if (std::filesystem::is_directory(config, ec) && ::access(config.c_str(), R_OK | X_OK) == 0)
            return dir;
    }
    std::string list;
    for (const std::filesystem::path& dir : tried)
        list += (list.empty() ? "" : ", ") + dir.string();
    throw ShareDirError("cannot find the game's data: no readable folder " + std::string(configFolder) +
                        "/ in " + list);
}

std::filesystem::path ShareDir::find() {
    return find(programDir());
}

std::filesystem::path ShareDir::programDir() {
    std::error_code ec;
    // Linux points this link at the running executable, so the answer does not depend on how the
    // program was started.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        throw ShareDirError("cannot find the game's data: the system does not tell where the program is (" +
                            ec.message() + ")");
    return exe.parent_path();
}

} // namespace platform
