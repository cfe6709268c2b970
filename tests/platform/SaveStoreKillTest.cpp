#include "platform/SqliteSaveStore.h"

#include <random>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "platform/TempDir.h"

namespace {

using platform::SqliteSaveStore;

/// Child process: opens the store and saves an increasing counter and its text, one transaction each,
/// reporting every pair on the pipe after both saves returned. Runs until it is killed.
[[noreturn]] void saveForever(const std::filesystem::path& dir, int ackFd) {
    engine::Log::setEcho(false);
    try {
        auto store = SqliteSaveStore::open(dir);
        int counter = store->exists("counter") ? store->loadInt("counter") : 0;
        // The previous writer may have been killed between the two saves of a pair; bring the text level
        // with the counter first, so that the text is always the counter or the one before it.
        if (counter > 0)
            store->save("counterText", std::to_string(counter));
        while (true) {
            ++counter;
            store->save("counter", counter);
            store->save("counterText", std::to_string(counter));
            if (::write(ackFd, &counter, sizeof counter) != sizeof counter)
                ::_exit(4);
        }
    } catch (...) {
        ::_exit(3);
    }
}

TEST(SaveStoreKill, AcknowledgedSavesSurviveAKillAtAnyMoment) {
    testing_support::TempDir root;
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    std::filesystem::path dir;
    int lastSeen = 0;

    for (int trial = 0; trial < 300; ++trial) {
        // Every so often a new folder, so that kills also land while the store file is being created.
        if (trial % 30 == 0) {
            dir = root.path() / ("store" + std::to_string(trial));
            lastSeen = 0;
        }
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            saveForever(dir, fds[1]);
        }
        ::close(fds[1]);
        // Half the kills are timed from the start of the child (opening, checking, backing up, creating),
        // half from its first acknowledged save (in the middle of saving).
        int acknowledged = 0;
        const bool sawFirstSave = trial % 2 == 0 || ::read(fds[0], &acknowledged, sizeof acknowledged) ==
                                                        ssize_t(sizeof acknowledged);
        ::usleep(useconds_t(trial % 2 == 1 ? delayUs(random) / 2 : delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(sawFirstSave) << "trial " << trial << ": the child never saved";
        ASSERT_TRUE(WIFSIGNALED(status)) << "trial " << trial << ": the child ended by itself with status "
                                         << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        for (int value; ::read(fds[0], &value, sizeof value) == sizeof value;)
            acknowledged = value;
        ::close(fds[0]);

        engine::LogCapture log;
        auto store = SqliteSaveStore::open(dir);
        ASSERT_EQ(log.count("damaged"), 0) << "trial " << trial << ": " << log.lines().front();
        ASSERT_EQ(log.count("missing"), 0) << "trial " << trial;
        if (!store->exists("counter")) {
            ASSERT_EQ(acknowledged, 0) << "trial " << trial;
            ASSERT_EQ(lastSeen, 0) << "trial " << trial;
            continue;
        }
        const int counter = store->loadInt("counter");
        ASSERT_GE(counter, acknowledged) << "trial " << trial << ": an acknowledged save was lost";
        ASSERT_GE(counter, lastSeen) << "trial " << trial << ": the counter went back";
        // The text is saved right after the counter, in its own transaction.
        const int text = store->exists("counterText") ? std::stoi(store->loadString("counterText")) : 0;
        ASSERT_TRUE(text == counter || text == counter - 1)
            << "trial " << trial << ": " << text << " vs " << counter;
        lastSeen = counter;
    }
}

} // namespace
