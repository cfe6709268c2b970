#include "platform/SqliteSaveStore.h"

#include <functional>
#include <optional>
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

/// Forks a child that writes each acknowledged value to the pipe it is given and never ends by itself,
/// kills it `delayUs` after its start (or after its first acknowledgement with `afterFirstAck`), and
/// returns the last value it acknowledged; -1, with a test failure, when the child never acknowledged one
/// it had to or ended by itself.
int lastAcknowledgedBeforeAKill(const std::function<void(int ackFd)>& child, bool afterFirstAck,
                                useconds_t delayUs) {
    int fds[2];
    if (::pipe(fds) != 0)
        return ADD_FAILURE() << "no pipe", -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        child(fds[1]);
        ::_exit(9);
    }
    ::close(fds[1]);
    int acknowledged = 0;
    const bool sawFirst =
        !afterFirstAck || ::read(fds[0], &acknowledged, sizeof acknowledged) == ssize_t(sizeof acknowledged);
    ::usleep(delayUs);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int value; ::read(fds[0], &value, sizeof value) == sizeof value;)
        acknowledged = value;
    ::close(fds[0]);
    if (!sawFirst)
        return ADD_FAILURE() << "the child never saved", -1;
    if (!WIFSIGNALED(status))
        return ADD_FAILURE() << "the child ended by itself with status "
                             << (WIFEXITED(status) ? WEXITSTATUS(status) : -1),
               -1;
    return acknowledged;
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
        // Half the kills are timed from the start of the child (opening, checking, backing up, creating),
        // half from its first acknowledged save (in the middle of saving).
        const bool afterFirstSave = trial % 2 == 1;
        const int acknowledged =
            lastAcknowledgedBeforeAKill([&](int ackFd) { saveForever(dir, ackFd); }, afterFirstSave,
                                        useconds_t(afterFirstSave ? delayUs(random) / 2 : delayUs(random)));
        ASSERT_GE(acknowledged, 0) << "trial " << trial;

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

/// A small picture whose every byte is the entry's number, so that a picture tells which entry wrote it.
engine::RgbaImage pictureOf(int entry) {
    engine::RgbaImage image(16, 16);
    for (uint8_t& byte : image.bytes())
        byte = uint8_t(entry);
    return image;
}

/// Child process: writes gallery-like entries until it is killed, alternating a transaction of three
/// tagged values and a picture saved on the calling thread with a background picture save whose tagged
/// values go in the same commit; reports each entry on the pipe once it is committed.
[[noreturn]] void saveEntriesForever(const std::filesystem::path& dir, int ackFd) {
    engine::Log::setEcho(false);
    try {
        auto store = SqliteSaveStore::open(dir);
        int entry = store->exists("last") ? store->loadInt("last") : 0;
        while (true) {
            ++entry;
            const std::string record = "entry" + std::to_string(entry % 8);
            const auto saveTags = [entry, record](platform::SaveStore& s) {
                s.save(record + "?tag=a", entry);
                s.save(record + "?tag=b", -entry);
                s.saveIntList(record + "?tag=c", {entry, entry});
                s.save("last", entry);
            };
            if (entry % 2 == 0) {
                store->transaction([&] {
                    saveTags(*store);
                    store->saveImage(record + ".png", pictureOf(entry));
                });
            } else {
                bool done = false;
                store->saveImageAsync(record + ".png", pictureOf(entry), saveTags,
                                      [&](const std::optional<std::string>& error) {
                                          if (error)
                                              ::_exit(5);
                                          done = true;
                                      });
                while (!done) {
                    store->poll();
                    ::usleep(200);
                }
            }
            if (::write(ackFd, &entry, sizeof entry) != sizeof entry)
                ::_exit(4);
        }
    } catch (...) {
        ::_exit(3);
    }
}

TEST(SaveStoreKill, ARecordAndItsPictureAreSavedWholeOrNotAtAll) {
    testing_support::TempDir root;
    std::mt19937 random(77);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    const std::filesystem::path dir = root.path() / "store";
    int lastSeen = 0;
    for (int trial = 0; trial < 60; ++trial) {
        const int acknowledged = lastAcknowledgedBeforeAKill(
            [&](int ackFd) { saveEntriesForever(dir, ackFd); }, true, useconds_t(delayUs(random)));
        ASSERT_GE(acknowledged, 0) << "trial " << trial;

        engine::LogCapture log;
        auto store = SqliteSaveStore::open(dir);
        ASSERT_EQ(log.count("damaged"), 0) << "trial " << trial;
        const int last = store->loadInt("last");
        ASSERT_GE(last, acknowledged) << "trial " << trial << ": an acknowledged entry was lost";
        ASSERT_GE(last, lastSeen) << "trial " << trial;
        lastSeen = last;
        for (int slot = 0; slot < 8; ++slot) {
            const std::string record = "entry" + std::to_string(slot);
            if (!store->exists(record)) {
                ASSERT_FALSE(store->exists(record + ".png"))
                    << "trial " << trial << ": a picture without its record";
                continue;
            }
            const int entry = store->loadInt(record + "?tag=a");
            ASSERT_EQ(store->loadInt(record + "?tag=b"), -entry) << "trial " << trial << ": half a record";
            ASSERT_EQ(store->loadIntList(record + "?tag=c"), (std::vector<int>{entry, entry}))
                << "trial " << trial << ": half a record";
            ASSERT_LE(entry, last);
            ASSERT_EQ(store->loadImage(record + ".png"), pictureOf(entry))
                << "trial " << trial << ": the picture is not the record's";
        }
    }
    // Files of pictures whose commit a kill cut off are gone after the backups; at most the last one waits.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "pictures"))
        files += entry.path().filename().string().starts_with(".tmp-") ? 0 : 1;
    EXPECT_LE(files, 9u);
}

} // namespace
