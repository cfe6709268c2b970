// Several processes on one store: first use of a fresh folder by many at the same moment, and the game
// holding its store open while other processes read and write it.

#include "platform/SqliteSaveStore.h"

#include <chrono>
#include <fstream>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "platform/SaveStoreError.h"
#include "platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::SqliteSaveStore;

/// Children that all wait on one pipe and start together when it is closed.
class StartingLine {
public:
    StartingLine() { ::pipe(_fds); }
    ~StartingLine() { release(); }

    /// In a child: waits until the parent releases everyone.
    void wait() {
        ::close(_fds[1]);
        char byte;
        while (::read(_fds[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::close(_fds[0]);
    }
    /// In the parent: starts every waiting child at once.
    void release() {
        if (_fds[1] >= 0)
            ::close(_fds[1]);
        if (_fds[0] >= 0)
            ::close(_fds[0]);
        _fds[0] = _fds[1] = -1;
    }

private:
    int _fds[2] = {-1, -1};
};

/// Child process exit statuses.
enum ChildStatus { Saved = 0, Threw = 3, LoggedAProblem = 5 };

/// Opens the store, saves one value and exits: Saved when the save returned and nothing worse than
/// information was logged.
[[noreturn]] void openAndSave(const fs::path& dir, const std::string& key, int value,
                              const fs::path& report) {
    engine::Log::setEcho(false);
    std::string problems;
    engine::Log::setSink([&](engine::LogLevel level, std::string_view line) {
        if (level >= engine::LogLevel::Warning)
            problems += std::string(line) + "\n";
    });
    int status = Saved;
    try {
        auto store = SqliteSaveStore::open(dir);
        store->save(key, value);
    } catch (const std::exception& e) {
        problems += e.what();
        status = Threw;
    }
    if (status == Saved && !problems.empty())
        status = LoggedAProblem;
    std::ofstream(report) << problems;
    ::_exit(status);
}

TEST(SaveStoreConcurrency, ProcessesStartingTogetherOnAFreshFolderKeepEveryWriteAndMoveNothingAside) {
    testing_support::TempDir root;
    struct Plan {
        int processes;
        int rounds;
    };
    for (const Plan plan : {Plan{2, 12}, Plan{4, 12}, Plan{8, 6}}) {
        for (int round = 0; round < plan.rounds; ++round) {
            SCOPED_TRACE(std::to_string(plan.processes) + " processes, round " + std::to_string(round));
            const fs::path dir =
                root.path() / ("n" + std::to_string(plan.processes) + "-" + std::to_string(round));
            StartingLine line;
            std::vector<pid_t> children;
            for (int p = 0; p < plan.processes; ++p) {
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    line.wait();
                    openAndSave(dir, "p" + std::to_string(p), p * 10 + round,
                                root.path() / ("report-" + std::to_string(p)));
                }
                children.push_back(child);
            }
            line.release();
            std::vector<int> statuses;
            for (const pid_t child : children) {
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            }
            for (int p = 0; p < plan.processes; ++p) {
                std::ifstream report(root.path() / ("report-" + std::to_string(p)));
                const std::string problems((std::istreambuf_iterator<char>(report)),
                                           std::istreambuf_iterator<char>());
                EXPECT_EQ(statuses[size_t(p)], Saved) << "process " << p << ": " << problems;
            }
            engine::LogCapture log;
            auto store = SqliteSaveStore::open(dir);
            for (int p = 0; p < plan.processes; ++p)
                if (statuses[size_t(p)] == Saved || statuses[size_t(p)] == LoggedAProblem) {
                    ASSERT_TRUE(store->exists("p" + std::to_string(p))) << "an acknowledged write is lost";
                    EXPECT_EQ(store->loadInt("p" + std::to_string(p)), p * 10 + round);
                }
            EXPECT_EQ(store->keys().size(), size_t(plan.processes));
            for (const auto& entry : fs::directory_iterator(dir)) {
                const std::string name = entry.path().filename().string();
                EXPECT_TRUE(name == "save.db" || name == "save.db.bak" || name == "save.db-wal" ||
                            name == "save.db-shm")
                    << "unexpected file " << name;
            }
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        }
    }
}

TEST(SaveStoreConcurrency, TheGameAndTheStoreToolOnOneStoreLoseNoAcknowledgedWrite) {
    testing_support::TempDir root;
    const fs::path dir = root.path() / "data";
    SqliteSaveStore::open(dir)->save("toolWrites", 0);

    // The game: holds the store open for its whole run and saves a counter as fast as it can, reporting
    // each acknowledged value; now and then one long transaction keeps the write lock for 400 ms.
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    const pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        ::close(acks[0]);
        engine::Log::setEcho(false);
        try {
            auto store = SqliteSaveStore::open(dir);
            for (int counter = 1;; ++counter) {
                if (counter % 10 == 0)
                    store->transaction([&] {
                        store->save("game", counter);
                        ::usleep(400000);
                    });
                else
                    store->save("game", counter);
                // The game saves when something happens, a few times a second at most; here far more
                // often, with gaps in which the tool can take its turn.
                ::usleep(2000);
                if (::write(acks[1], &counter, sizeof counter) != sizeof counter)
                    ::_exit(4);
            }
        } catch (...) {
            ::_exit(3);
        }
    }
    ::close(acks[1]);

    // The tool: short-lived processes that open, write and close with a short lock wait.
    int written = 0, inUse = 0;
    // At least a second of both, and until the tool has both written and met the game's lock.
    const auto start = std::chrono::steady_clock::now();
    const auto goOn = [&] {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return elapsed < std::chrono::seconds(1) ||
               ((written == 0 || inUse == 0) && elapsed < std::chrono::seconds(8));
    };
    for (int n = 1; goOn(); ++n) {
        const pid_t tool = ::fork();
        ASSERT_GE(tool, 0);
        if (tool == 0) {
            engine::Log::setEcho(false);
            try {
                auto store = SqliteSaveStore::open(dir, {std::chrono::milliseconds(100)});
                if (store->loadInt("toolWrites") != n - 1)
                    ::_exit(6);
                store->save("toolWrites", n);
                ::_exit(0);
            } catch (const platform::SaveStoreError& e) {
                ::_exit(e.kind() == platform::SaveStoreError::Kind::InUse ? 2 : 3);
            }
        }
        int status = 0;
        ASSERT_EQ(::waitpid(tool, &status, 0), tool);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 2) {
            ++inUse; // refused: the game held the lock past the wait; nothing was written
            --n;
            continue;
        }
        ASSERT_EQ(WEXITSTATUS(status), 0) << "write " << n << " (6: a write was lost)";
        written = n;
    }
    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
    int acknowledged = 0;
    for (int value; ::read(acks[0], &value, sizeof value) == sizeof value;)
        acknowledged = value;
    ::close(acks[0]);

    engine::LogCapture log;
    auto store = SqliteSaveStore::open(dir);
    EXPECT_EQ(log.count("damaged"), 0);
    EXPECT_EQ(store->loadInt("toolWrites"), written);
    EXPECT_GE(store->loadInt("game"), acknowledged);
    EXPECT_GT(written, 0);
    EXPECT_GT(acknowledged, 0);
    EXPECT_GT(inUse, 0) << "the tool never met the game's lock";
}

} // namespace
