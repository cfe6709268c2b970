// One game per data folder: a second game on a folder is refused while the first runs, and the folder is
// free again once the first ends, however it ends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>

#include "TempDir.h"
#include "platform/GameLock.h"

namespace {

using platform::GameLock;
using platform::GameLockError;

TEST(GameLock, ASecondGameOnTheFolderIsRefusedWhileTheFirstHoldsIt) {
    testing_support::TempDir dir;
    // Held in an optional so that reset() can end the first game in the middle of the test.
    std::optional<GameLock> first(std::in_place, dir.path());
    try {
        GameLock second(dir.path());
        ADD_FAILURE() << "two games took one folder";
    } catch (const GameLockError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("another softserve game is running on the data folder " +
                                                 dir.path().string()));
    }
    // The same folder by another name is the same folder.
    EXPECT_THROW(GameLock(dir.path() / ".." / dir.path().filename()), GameLockError);

    first.reset();
    EXPECT_NO_THROW(GameLock{dir.path()}) << "free once the first game has ended";
    struct stat info {};
    // The temporary lock above is already gone, yet its file is still there: the file's presence
    // alone does not mean that a game is running. The mask drops the file type bits, leaving read
    // and write for the owner only.
    ASSERT_EQ(::stat((dir.path() / GameLock::fileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(GameLock, AKilledGameLeavesTheFolderFree) {
    testing_support::TempDir dir;
    // The child writes one byte once it holds the lock. The parent's read blocks until then, so
    // its own attempt cannot come too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        GameLock held(dir.path());
        const char c = 'x';
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_THROW(GameLock{dir.path()}, GameLockError) << "another process holds it";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL lets no destructor run, so the lock has to end with the process itself. The
    // waitpid() before this makes sure that the process is gone.
    EXPECT_NO_THROW(GameLock{dir.path()});
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(GameLock, AFolderThatCannotHoldTheLockFileNamesIt) {
    testing_support::TempDir dir;
    try {
        GameLock lock(dir.path() / "missing");
        ADD_FAILURE() << "a lock in a folder that does not exist";
    } catch (const GameLockError& e) {
        // The message has to name the full path of the lock file, not just the folder, along with
        // the system's reason.
        EXPECT_THAT(e.what(), testing::HasSubstr((dir.path() / "missing" / GameLock::fileName).string()));
        EXPECT_THAT(e.what(), testing::HasSubstr("No such file or directory"));
    }
}

} // namespace
