#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

/// Thrown when the game cannot take its data folder: another game holds it, or the lock file cannot be
/// made (the message names the file and the system's reason).
class GameLockError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One game per data folder. The game takes an exclusive lock on "<data dir>/game.lock" for its whole
/// run, so a second game started on the same folder refuses to start instead of playing the same save at
/// the same time (each would overwrite the other's level, balances and box count). The lock is the
/// operating system's (flock): it goes with the process, also on a kill, so a crash never leaves the folder
/// taken. The store tool does not take it; it works beside a running game as before. Kept apart from the
/// store's own files: SQLite's record locks on those are dropped when any descriptor of them is closed.
class GameLock {
public:
    /// The lock file's name in the data folder.
    static constexpr const char* fileName = "game.lock";

    /// Takes the folder's lock without waiting; throws GameLockError when another process holds it or the
    /// file cannot be opened.
    explicit GameLock(const std::filesystem::path& dataDir);
    ~GameLock();
    GameLock(const GameLock&) = delete;
    GameLock& operator=(const GameLock&) = delete;

    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
    int _fd = -1;
};

} // namespace platform
