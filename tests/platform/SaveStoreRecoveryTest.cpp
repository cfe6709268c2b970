/*
 * Damages, removes or replaces the files of a save store and checks what the next open makes of
 * them. Most tests follow one path: seed a store so that a backup exists, close it, change the
 * files, start capturing the log, open again, then compare the values, the files moved aside and
 * the log lines. The order matters, as a backup is written on opening and closing, and a capture
 * started too early would count lines of the seeding. Other tests fork processes to get sessions
 * that are killed, that overlap or that have ended.
 */
#include "platform/SaveStoreError.h"
#include "platform/SqliteSaveStore.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <random>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "platform/TempDir.h"
#include "platform/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readAll;
using testing_support::writeAll;

using platform::SqliteSaveStore;

// The seed fixes the bytes, so a failing case can be repeated exactly, and different seeds give
// files that can be told apart.
std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

/// Overwrites `size` bytes of the file from `offset` on with random ones.
void garble(const fs::path& path, size_t offset, size_t size, unsigned seed) {
    // As many bytes are put in as are taken out, so the file keeps its length as long as the range
    // lies inside it. An offset past the end throws.
    std::string bytes = readAll(path);
    bytes.replace(offset, size, randomBytes(size, seed));
    writeAll(path, bytes);
}

/// The files in the folder whose names start with the prefix.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix))
            found.push_back(entry.path());
    // Sorted, a damaged file comes directly before its own journal, whose name is the same with
    // "-wal" added; the tests index the result on that basis.
    std::sort(found.begin(), found.end());
    return found;
}

// One way to spoil a closed store; `name` marks the case in the test output.
struct Damage {
    const char* name;
    std::function<void(const fs::path& db)> apply;
    bool damagedWithoutBackup; // false when the damage leaves nothing a fresh store would lose
};

// Goes from total loss to subtle harm. Garbling the first 100 bytes destroys SQLite's file header,
// while garbling from 4096 on leaves the header readable, so that harm shows only when the content
// is checked. Each call builds a new list, so the two tests that loop over it share nothing.
std::vector<Damage> damages() {
    return {
        {"garbage", [](const fs::path& db) { writeAll(db, randomBytes(fs::file_size(db), 1)); }, true},
        {"garbled header", [](const fs::path& db) { garble(db, 0, 100, 2); }, true},
        {"garbled table page", [](const fs::path& db) { garble(db, 4096, 4096, 3); }, true},
        {"truncated to half", [](const fs::path& db) { fs::resize_file(db, fs::file_size(db) / 2); }, true},
        {"truncated to 50 bytes", [](const fs::path& db) { fs::resize_file(db, 50); }, true},
        {"emptied", [](const fs::path& db) { fs::resize_file(db, 0); }, false},
        {"replaced by a folder",
         [](const fs::path& db) {
             // The file has to go first, since a folder cannot be created over it. The file inside
             // makes the folder non-empty, so a plain remove would not clear it and it has to be
             // moved as a whole.
             fs::remove(db);
             fs::create_directory(db);
             writeAll(db / "inside", "x");
         },
         true},
        {"replaced by another program's database",
         [](const fs::path& db) {
             // The result is a sound SQLite database without the store's table, so opening it in
             // SQLite without an error is no proof that it is a save store.
             fs::remove(db);
             sqlite3* other = nullptr;
             sqlite3_open(db.c_str(), &other);
             sqlite3_exec(other, "CREATE TABLE settings (name TEXT, value TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         },
         true},
    };
}

// Holds the paths of the store and its backup, fills a store with known values and checks them
// after a recovery.
class SaveStoreRecoveryTest : public testing::Test {
protected:
    testing_support::TempDir dir;
    fs::path db = dir.path() / "save.db";
    fs::path backup = dir.path() / "save.db.bak";

    /// A store with a few values, closed and opened once more so that the backup holds them.
    void seed() {
        // Random pixels from a fixed seed, the same in every run.
        engine::RgbaImage picture(300, 200);
        std::mt19937 random(5);
        for (uint8_t& byte : picture.bytes())
            byte = uint8_t(random());
        {
            auto store = SqliteSaveStore::open(dir.path());
            store->save("money", 12.5);
            store->save("level", 7);
            store->save("galleryData_0?tag=coneID", 2);
            store->saveIntList("unlockedCones", {0, 3});
            store->saveImage("galleryImg_0.png", picture);
        }
        // The temporary store is destroyed at the end of the statement, so this is a full open and
        // close.
        SqliteSaveStore::open(dir.path());
        // A failed ASSERT leaves `seed` only, not the test that called it.
        ASSERT_TRUE(fs::is_regular_file(backup));
    }

    // Must match what `seed` writes. 12.5 is exact in binary, so comparing doubles for equality is
    // sound here. Of the picture only the width is compared.
    static void expectSeededValues(const SqliteSaveStore& store) {
        EXPECT_EQ(store.loadDouble("money"), 12.5);
        EXPECT_EQ(store.loadInt("level"), 7);
        EXPECT_TRUE(store.exists("galleryData_0"));
        EXPECT_EQ(store.loadIntList("unlockedCones"), (std::vector<int>{0, 3}));
        EXPECT_EQ(store.loadImage("galleryImg_0.png").width(), 300);
    }
};

// Runs every damage against a store with a good backup. All values must come back, the damaged
// file and its journal must be kept unchanged under new names, and the result must work as an
// ordinary store.
TEST_F(SaveStoreRecoveryTest, ADamagedFileIsMovedAsideAndTheBackupRestored) {
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        // The fixture is built once per test, not per damage, so the folder is emptied by hand to
        // keep one round's moved files out of the next count.
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        seed();
        damage.apply(db);
        // Left in place, an old journal would lie beside the restored database, where SQLite looks
        // for one. It has to move along with the file it belongs to.
        writeAll(fs::path(db.string() + "-wal"), "stale journal");
        // One damage turns the store into a folder, which has no bytes to compare; that case is
        // checked by its type further down.
        const bool wasFile = fs::is_regular_file(db);
        const std::string damagedBytes = wasFile ? readAll(db) : std::string();

        engine::LogCapture log;
        auto store = SqliteSaveStore::open(dir.path());
        expectSeededValues(*store);
        EXPECT_EQ(log.count("restored the last good backup " + backup.string()), 1);

        const auto aside = filesStartingWith(dir.path(), "save.db.damaged-");
        ASSERT_EQ(aside.size(), 2u) << "the damaged file and its journal";
        EXPECT_EQ(aside[1].string(), aside[0].string() + "-wal");
        EXPECT_EQ(log.count("moved it to " + aside[0].string()), 1);
        EXPECT_EQ(readAll(aside[1]), "stale journal");
        if (wasFile)
            EXPECT_EQ(readAll(aside[0]), damagedBytes);
        else
            EXPECT_TRUE(fs::is_directory(aside[0]));

        // The restored store is a normal store again.
        store->save("money", 13.0);
        // Closes the store before it is opened again, so the value is read from disk by a new
        // session.
        store.reset();
        engine::LogCapture quiet;
        EXPECT_EQ(SqliteSaveStore::open(dir.path())->loadDouble("money"), 13.0);
        EXPECT_EQ(quiet.count("damaged"), 0);
    }
}

// The same damages with the backup removed. An empty store is then all that is left to start with,
// and the log must say so, say where the damaged file went and say that no backup was found.
TEST_F(SaveStoreRecoveryTest, WithoutABackupTheStoreStartsEmptyAndSaysSoLoudly) {
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        seed();
        fs::remove(backup);
        damage.apply(db);

        engine::LogCapture log;
        auto store = SqliteSaveStore::open(dir.path());
        EXPECT_TRUE(store->keys().empty());
        const auto aside = filesStartingWith(dir.path(), "save.db.damaged-");
        // This is the emptied file: with zero bytes and no journal nothing is worth keeping, so
        // nothing is moved aside and the log checks are skipped.
        if (!damage.damagedWithoutBackup) {
            EXPECT_TRUE(aside.empty());
            continue;
        }
        // One file here, not two as in the test before, because no journal was placed beside the
        // store.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(log.count("STARTING WITH AN EMPTY SAVE STORE"), 1);
        EXPECT_EQ(log.count("moved it to " + aside[0].string()), 1);
        EXPECT_EQ(log.count("there is no backup " + backup.string()), 1);
        // The empty store is now the last good state and is backed up as such.
        EXPECT_TRUE(fs::is_regular_file(backup));
    }
}

TEST_F(SaveStoreRecoveryTest, AnEmptyFileWithAJournalIsKeptAsideEvenWithoutABackup) {
    // SQLite would delete the journal of an empty file as it opens it; whatever the journal holds is kept.
    seed();
    fs::remove(backup);
    // An empty file alone counts as undamaged; the journal written next is what turns this into a
    // case for moving aside.
    fs::resize_file(db, 0);
    writeAll(fs::path(db.string() + "-wal"), "journal of an emptied store");

    engine::LogCapture log;
    auto store = SqliteSaveStore::open(dir.path());
    EXPECT_TRUE(store->keys().empty());
    const auto aside = filesStartingWith(dir.path(), "save.db.damaged-");
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(fs::file_size(aside[0]), 0u);
    EXPECT_EQ(readAll(aside[1]), "journal of an emptied store");
    EXPECT_EQ(log.count("STARTING WITH AN EMPTY SAVE STORE"), 1);
}

// With both copies unreadable the store starts empty, and each bad file is kept. The two prefixes
// differ after "save.db", so neither search finds the other's file.
TEST_F(SaveStoreRecoveryTest, ADamagedBackupIsKeptAsideToo) {
    seed();
    writeAll(db, randomBytes(8192, 11));
    writeAll(backup, randomBytes(8192, 12));
    const std::string badBackup = readAll(backup);

    engine::LogCapture log;
    auto store = SqliteSaveStore::open(dir.path());
    EXPECT_TRUE(store->keys().empty());
    EXPECT_EQ(log.count("STARTING WITH AN EMPTY SAVE STORE"), 1);
    const auto backupAside = filesStartingWith(dir.path(), "save.db.bak.damaged-");
    ASSERT_EQ(backupAside.size(), 1u);
    EXPECT_EQ(readAll(backupAside[0]), badBackup);
    EXPECT_EQ(log.count("is damaged too"), 1);
    EXPECT_EQ(filesStartingWith(dir.path(), "save.db.damaged-").size(), 1u);
}

// With no file there is nothing to move aside; the backup's existence alone shows that a store was
// here before.
TEST_F(SaveStoreRecoveryTest, AMissingStoreIsRestoredFromItsBackup) {
    seed();
    fs::remove(db);
    engine::LogCapture log;
    auto store = SqliteSaveStore::open(dir.path());
    expectSeededValues(*store);
    EXPECT_EQ(log.count(db.string() + " is missing; restored the last good backup"), 1);
}

// The rounds can fall within the same second, so a name made from the time alone could overwrite
// an earlier damaged file. Three rounds must leave three files.
TEST_F(SaveStoreRecoveryTest, RepeatedDamageKeepsEveryDamagedFile) {
    for (int round = 0; round < 3; ++round) {
        SqliteSaveStore::open(dir.path())->save("round", round);
        // Without this the open below would restore the backup instead of starting empty.
        fs::remove(backup);
        writeAll(db, randomBytes(4096, unsigned(round)));
        SqliteSaveStore::open(dir.path());
    }
    EXPECT_EQ(filesStartingWith(dir.path(), "save.db.damaged-").size(), 3u);
}

// Reads the level from the backup after each kind of session: one write, two writes, and a session
// killed after its write. The backup is 1, then 3, then still 4 after the kill, and 5 once the
// store has been opened again.
TEST_F(SaveStoreRecoveryTest, TheBackupHoldsTheStateAfterTheLastWriteOfASession) {
    const auto backedUpLevel = [&] {
        // The backup is a store of its own: open a copy of it.
        testing_support::TempDir copy;
        // Opening a store writes a backup next to it, so the copy gets its own folder and the
        // backup under test stays as it was.
        fs::copy_file(backup, copy.path() / "save.db");
        return SqliteSaveStore::open(copy.path())->loadInt("level");
    };
    {
        auto store = SqliteSaveStore::open(dir.path());
        store->save("level", 1);
    }
    EXPECT_EQ(backedUpLevel(), 1);
    {
        auto store = SqliteSaveStore::open(dir.path());
        store->save("level", 2);
        store->save("level", 3);
    }
    EXPECT_EQ(backedUpLevel(), 3) << "a closed session's last write is in the backup";

    // A session killed before it closes leaves the backup behind; the next open brings it up to date.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log::setEcho(false);
        // A complete session: the store closes at the end of the statement, so 4 reaches the
        // backup.
        SqliteSaveStore::open(dir.path())->save("level", 4);
        // `release` gives up ownership, so no destructor closes this store. SIGKILL then ends the
        // process without any cleanup, which leaves 5 in the store but not in the backup.
        auto store = SqliteSaveStore::open(dir.path()).release(); // never closed
        store->save("level", 5);
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(backedUpLevel(), 4);
    SqliteSaveStore::open(dir.path());
    EXPECT_EQ(backedUpLevel(), 5);
    EXPECT_TRUE(filesStartingWith(dir.path(), "save.db.bak.tmp").empty());
}

TEST_F(SaveStoreRecoveryTest, TheRecoveryLineSaysHowOldTheRestoredCopyIs) {
    seed();
    // The backup was written two hours and five minutes ago.
    const auto then = std::chrono::system_clock::now() - std::chrono::minutes(125);
    // File times are given in seconds and nanoseconds; the nanoseconds are left at zero.
    const timespec when{std::chrono::system_clock::to_time_t(then), 0};
    // The first entry is the access time, the second the modification time.
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, backup.c_str(), times, 0), 0);
    writeAll(db, randomBytes(8192, 4));

    engine::LogCapture log;
    auto store = SqliteSaveStore::open(dir.path());
    expectSeededValues(*store);
    // The 125 minutes must be split into hours and minutes: 2 * 60 + 5.
    EXPECT_EQ(log.count("UTC, 2 h 5 min ago); changes made after that are lost"), 1)
        << (log.lines().empty() ? "" : log.lines().back());
}

// Six processes open and close the same store 15 times each, 90 sessions in all, so their backups
// overlap. None may read a wrong level, throw or even log a warning, and no temporary backup may
// be left over.
TEST_F(SaveStoreRecoveryTest, StoresOpenedAtTheSameTimeWriteTheirBackupsOneAfterAnother) {
    // The game and the store command may start together; each open writes the backup.
    SqliteSaveStore::open(dir.path())->save("level", 9);
    constexpr int kProcesses = 6;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::Log::setEcho(false);
            int errors = 0;
            // Counts messages of level Warning and above. The sink is set after the fork, so it
            // affects this child alone.
            engine::Log::setSink([&](engine::LogLevel level, std::string_view) {
                errors += level >= engine::LogLevel::Warning ? 1 : 0;
            });
            // Each way out of the child is an `_exit`: an exception that got away would carry on
            // in the child's copy of the test program. The codes tell the cases apart: 3 for a
            // wrong level, 4 for an exception, 5 for a logged problem.
            try {
                for (int round = 0; round < 15; ++round)
                    if (SqliteSaveStore::open(dir.path())->loadInt("level") != 9)
                        ::_exit(3);
            } catch (...) {
                ::_exit(4);
            }
            ::_exit(errors == 0 ? 0 : 5);
        }
        children.push_back(child);
    }
    // All children are waited for before the backup is copied, so none is still writing it. The
    // exit code is meaningful only after a normal exit; -1 in the message stands for any other
    // end.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
            << " (5: a warning or error was logged)";
    }
    testing_support::TempDir copy;
    fs::copy_file(backup, copy.path() / "save.db");
    EXPECT_EQ(SqliteSaveStore::open(copy.path())->loadInt("level"), 9);
    EXPECT_TRUE(filesStartingWith(dir.path(), "save.db.bak.tmp").empty());
}

TEST_F(SaveStoreRecoveryTest, AProcessRemovesOnlyTheTemporaryBackupsOfProcessesThatEnded) {
    SqliteSaveStore::open(dir.path())->save("level", 1);
    // Yields the id of a process that has ended and been waited for, to name a temporary whose
    // writer is gone.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const fs::path dead = fs::path(backup.string() + ".tmp-" + std::to_string(ended));
    const fs::path live = fs::path(backup.string() + ".tmp-1"); // process 1 is always running
    writeAll(dead, "left by a killed process");
    writeAll(live, "being written by another process");
    // One open and close is enough to trigger the cleanup. The other temporary must survive it
    // with its content untouched, as its writer still runs.
    SqliteSaveStore::open(dir.path())->save("level", 2);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_EQ(readAll(live), "being written by another process");
}

TEST_F(SaveStoreRecoveryTest, AFolderThatCannotHoldAStoreIsAnErrorThatNamesIt) {
    // The game refuses to start on it rather than play on a store that keeps nothing.
    writeAll(dir.path() / "file", "x");
    // Both ways of opening a store on disk must refuse the path with the same error, so they go
    // through the same checks.
    for (const auto& open :
         std::vector<std::function<void()>>{[&] { SqliteSaveStore::open(dir.path() / "file"); },
                                            [&] { SqliteSaveStore::openForGame(dir.path() / "file"); }}) {
        try {
            open();
            ADD_FAILURE() << "opened a store inside a file";
        } catch (const platform::SaveStoreError& e) {
            // The kind is Storage and not Damaged: there is no store here to move aside or
            // restore, and the file that is in the way must be left as it is.
            EXPECT_EQ(e.kind(), platform::SaveStoreError::Kind::Storage);
            EXPECT_THAT(e.what(),
                        testing::HasSubstr((dir.path() / "file").string() + " exists and is not a folder"));
        }
    }
    EXPECT_EQ(readAll(dir.path() / "file"), "x");
}

} // namespace
