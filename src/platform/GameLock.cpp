/*
 * Opens or creates the lock file and holds a non-blocking exclusive flock on its descriptor until
 * destruction; the file itself stays behind.
 */
#include "platform/GameLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

GameLock::GameLock(const std::filesystem::path& dataDir) : _path(dataDir / fileName) {
    // O_CLOEXEC keeps an exec'd program from inheriting the descriptor, which would hold the lock
    // after the game ends.
    _fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (_fd < 0)
        throw GameLockError("cannot open the game's lock file " + _path.string() + ": " +
                            std::strerror(errno));
    int rc = 0;
    do
        rc = ::flock(_fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first because close may change errno; closed here because a throwing constructor
        // never runs its destructor.
        const int error = errno;
        ::close(_fd);
        _fd = -1;
        if (error == EWOULDBLOCK)
            throw GameLockError("another softserve game is running on the data folder " + dataDir.string() +
                                " (it holds " + _path.string() +
                                "); close it first, or give this one its own --data-dir");
        throw GameLockError("cannot lock " + _path.string() + ": " + std::strerror(error));
    }
}

GameLock::~GameLock() {
    if (_fd >= 0)
        ::close(_fd); // the lock goes with the descriptor
}

} // namespace platform
