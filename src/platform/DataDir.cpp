/*
 * Chooses the data folder and creates it one path component at a time. The resolve functions only
 * compute a path and leave the disk alone; create does the file system work, and resolveAndCreate
 * runs the two in that order. Every failure is thrown as a std::runtime_error whose text says what
 * went wrong.
 */
#include "platform/DataDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

#include "edition/Edition.h"

namespace platform {

std::filesystem::path DataDir::resolve(const std::filesystem::path& explicitDir) {
    return resolve(explicitDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::filesystem::path DataDir::resolve(const std::filesystem::path& explicitDir, const char* xdgDataHome,
                                       const char* home) {
    // An explicit folder is taken as it is, even a relative one; the absolute-path rule applies to
    // the environment only.
    if (!explicitDir.empty())
        return explicitDir;
    const char* folder = edition::Edition::dataFolderName();
    // An empty value is not absolute either, so it is treated like an unset variable and HOME is
    // tried next.
    if (xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute())
        return std::filesystem::path(xdgDataHome) / folder;
    if (home && std::filesystem::path(home).is_absolute())
        return std::filesystem::path(home) / ".local" / "share" / folder;
    throw std::runtime_error(
        "cannot find the data folder: neither XDG_DATA_HOME nor HOME is an absolute path "
        "(set one of them, or pass --data-dir DIR)");
}

std::string DataDir::defaultDescription() {
    const std::string folder = edition::Edition::dataFolderName();
    return "$XDG_DATA_HOME/" + folder + " (~/.local/share/" + folder + " when XDG_DATA_HOME is unset)";
}

void DataDir::create(const std::filesystem::path& dir) {
    if (dir.empty())
        throw std::runtime_error("cannot create the data folder: the path is empty");
    std::filesystem::path partial;
    // For /a/b the loop visits /, /a and /a/b, so each parent exists before its child is made.
    for (const auto& part : dir) {
        partial /= part;
        struct stat info {};
        // stat follows symbolic links, so a link to a folder is accepted as a folder.
        if (::stat(partial.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                throw std::runtime_error("cannot create the data folder " + dir.string() + ": " +
                                         partial.string() + " exists and is not a folder");
            continue;
        }
        if (::mkdir(partial.c_str(), 0700) != 0) {
            if (errno == EEXIST) // made by someone else in the meantime
                continue;
            throw std::runtime_error("cannot create the data folder " + dir.string() + ": " +
                                     partial.string() + ": " + std::strerror(errno));
        }
        // The umask may have taken bits away; the folder holds the player's data, so exactly 0700.
        if (::chmod(partial.c_str(), 0700) != 0)
            throw std::runtime_error("cannot set the mode of the data folder " + partial.string() + ": " +
                                     std::strerror(errno));
    }
}

std::filesystem::path DataDir::resolveAndCreate(const std::filesystem::path& explicitDir) {
    std::filesystem::path dir = resolve(explicitDir);
    create(dir);
    return dir;
}

} // namespace platform
