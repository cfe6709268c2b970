// The store command under faults: every way a store can fail to open, and every kind of damage to its
// content. For each: the exit status, the message, which files exist afterwards, and that every
// acknowledged value reads back once the cause is gone.

#include "app/StoreCommand.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "platform/PngCodec.h"
#include "platform/StoreFaults.h"
#include "platform/TempDir.h"
#include "platform/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readAll;
using testing_support::writeAll;

using testing::HasSubstr;

// What one run of the command left behind. A child ended by a signal gets 128 plus the signal
// number, so a crash cannot be mistaken for the command's own statuses 0 and 1.
struct Result {
    int status = -1;
    std::string out;
    std::string err; // the command's error stream, then every log line
};

/// Runs the store command in a child process after `setUp` ran there (a fault hook, a descriptor limit),
/// so that nothing of the fault reaches this process.
Result inChild(const fs::path& scratch, const std::vector<std::string>& args,
               const std::function<void()>& setUp = {}) {
    const fs::path outFile = scratch / "out.txt", errFile = scratch / "err.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        // From here to _exit the code runs in the child's copy of the process; the log is captured
        // instead of echoed so that it can be handed back through the error file.
        engine::Log::setEcho(false);
        std::ostringstream out, err;
        engine::LogCapture log;
        // Opened before the fault so that the child can always report.
        std::ofstream outStream(outFile, std::ios::trunc), errStream(errFile, std::ios::trunc);
        if (setUp)
            setUp();
        const int status = app::StoreCommand::run(args, out, err, {std::chrono::milliseconds(300)});
        // The fault hooks are removed before the report is written, so they cannot interfere with
        // it.
        platform::StoreFaults::clear();
        outStream << out.str();
        errStream << err.str();
        for (const std::string& line : log.lines())
            errStream << "[log] " << line << '\n';
        // Both files are closed by hand because _exit runs no destructors and would drop buffered
        // text. Using _exit also keeps the child from running the exit handlers it inherited from
        // the test process.
        outStream.close();
        errStream.close();
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The files are read only after waitpid has returned, when the child has finished writing
    // them. Exit status 1 is returned as 1; an abort, signal 6, becomes 134.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readAll(outFile),
            readAll(errFile)};
}

/// The names in the data folder (and its picture folder), with the -wal and -shm companions left out when
/// `withCompanions` is false: SQLite may leave those behind, empty or as an index, when an open fails half
/// way, and they change nothing of the data.
std::vector<std::string> filesIn(const fs::path& dir, bool withCompanions = true) {
    // Names are relative to the folder, and subfolders are listed as entries too, so a newly
    // created empty folder also shows up as a difference.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        if (!withCompanions && (name.ends_with("-wal") || name.ends_with("-shm")))
            continue;
        names.push_back(name);
    }
    // Directory iteration has no guaranteed order; sorting makes two listings comparable with ==.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test a store filled through the command itself, plus helpers to snapshot the folder
// and read the values back. Tests take the snapshot, run the command under a fault in a child,
// compare, and then read everything back without the fault.
class StoreCommandFaultTest : public testing::Test {
protected:
    // Runs before each test, and is also called directly by the damage test to rebuild the store
    // after deleting the data folder. It must therefore work when that folder does not exist.
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::RgbaImage image(4, 3);
        for (size_t i = 0; i < image.bytes().size(); ++i)
            image.bytes()[i] = uint8_t(i * 7);
        platform::PngCodec::writeFile(root.path() / "picture.png", image);
        // Every value is acknowledged by the command; each set closes the store and brings the backup up
        // to date.
        for (const auto& [key, typeAndValue] : acknowledged) {
            const Result r = inChild(root.path(), {"--data-dir", dir.string(), "set", key, typeAndValue.first,
                                                   typeAndValue.second});
            ASSERT_EQ(r.status, 0) << r.err;
        }
    }
    void TearDown() override { engine::Log::setEcho(true); }

    /// Every acknowledged value reads back, through the command, with no fault installed.
    void expectEveryValue(const std::string& context) {
        // Each value is read by its own child process, so nothing cached by an earlier run can
        // hide a loss. For the picture the command prints format and size, so the comparison
        // covers those and not the pixels.
        for (const auto& [key, typeAndValue] : acknowledged) {
            const Result r =
                inChild(root.path(), {"--data-dir", dir.string(), "get", key, typeAndValue.first});
            EXPECT_EQ(r.status, 0) << context << ": " << key << ": " << r.err;
            const std::string expected =
                typeAndValue.first == "image" ? "png 4x3\n" : typeAndValue.second + "\n";
            EXPECT_EQ(r.out, expected) << context << ": " << key;
        }
    }

    // Maps each regular file's relative name to its bytes, so comparing two maps finds renamed,
    // added and removed files as well as changed content. The -wal and -shm companions are left
    // out, as in filesIn.
    std::map<std::string, std::string> contents() {
        std::map<std::string, std::string> bytes;
        for (const std::string& name : filesIn(dir, false))
            if (fs::is_regular_file(dir / name))
                bytes[name] = readAll(dir / name);
        return bytes;
    }

    // The order of these members matters: dir is built from root, db from dir, and the picture's
    // path in acknowledged from root. Being first, root is destroyed last, after everything that
    // refers to it.
    testing_support::TempDir root;
    fs::path dir = root.path() / "data";
    fs::path db = dir / "save.db";
    // Each entry is a key with its type and its text. The text is both the argument of set and,
    // except for the picture, the expected output of get, so it must be written exactly as the
    // command prints it.
    const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> acknowledged = {
        {"money", {"double", "12.5"}},
        {"level", {"int", "7"}},
        {"unlockedCones", {"intlist", "[0,3]"}},
        {"galleryData_0?tag=coneID", {"int", "2"}},
        {"galleryImg_0.png", {"image", (root.path() / "picture.png").string()}},
    };
};

// Makes a hook that returns the given errno for matching paths and 0, meaning no fault, for
// others. The match is on the end of the path: "/save.db" hits the store file but neither
// "save.db-wal" nor "save.db.bak". The suffix is moved into the lambda because the hook outlives
// this call.
platform::StoreFaults::Hook failFilesEndingIn(std::string suffix, int error) {
    return [suffix = std::move(suffix), error](const std::string& path) {
        return path.ends_with(suffix) ? error : 0;
    };
}

TEST_F(StoreCommandFaultTest, AStoreThatCannotBeOpenedFailsWithItsCauseAndChangesNothing) {
    struct Case {
        const char* name;
        // The word %PICTURE% stands for the test picture's path and is replaced when the arguments
        // are built.
        std::vector<std::string> command;
        std::function<void()> fault; // run in the child before the command
        // Text that must occur in the error output; %DB% is replaced by the store's path before
        // the comparison.
        const char* message;
    };
    using platform::StoreFaults;
    const std::vector<Case> cases = {
        {"permission refused for the store file",
         {"get", "money", "double"},
         [] { StoreFaults::setOpenFault(failFilesEndingIn("/save.db", EACCES)); },
         "cannot open "
         "%DB%"
         ": Permission denied"},
        {"permission refused for the store file, writing",
         {"set", "money", "double", "99"},
         [] { StoreFaults::setOpenFault(failFilesEndingIn("/save.db", EPERM)); },
         "Operation not permitted"},
        {"permission refused for the journal SQLite creates",
         {"set", "level", "int", "99"},
         [] { StoreFaults::setOpenFault(failFilesEndingIn("save.db-wal", EACCES)); },
         "Permission denied"},
        {"read-only disk",
         {"set", "level", "int", "99"},
         [] { StoreFaults::setOpenFault(failFilesEndingIn("/save.db", EROFS)); },
         "Read-only file system"},
        {"read-only disk (the whole folder)",
         {"set", "level", "int", "99"},
         [] { StoreFaults::setOpenFault(failFilesEndingIn("/data", EROFS)); },
         "Read-only file system"},
        {"out of memory",
         {"get", "level", "int"},
         [] { StoreFaults::setOpenFault(failFilesEndingIn("save.db-wal", ENOMEM)); },
         "Cannot allocate memory"},
        {"disk full",
         {"set", "level", "int", "99"},
         [] { StoreFaults::setWriteFault(failFilesEndingIn("save.db-wal", ENOSPC)); },
         "No space left on device"},
        {"input/output error",
         {"set", "level", "int", "99"},
         [] { StoreFaults::setWriteFault(failFilesEndingIn("save.db-wal", EIO)); },
         "disk I/O error"}, // SQLite keeps no errno for a failed journal write
        {"picture folder refused",
         {"set", "galleryImg_1.png", "image", "%PICTURE%"},
         [] { StoreFaults::setOpenFault(failFilesEndingIn(".png", EACCES)); },
         "Permission denied"},
    };
    // The cases share one store without rebuilding it. That works because each must leave it
    // unchanged, which the end of the loop body verifies before the next case starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto filesBefore = filesIn(dir, false);
        const auto bytesBefore = contents();
        std::vector<std::string> args = {"--data-dir", dir.string()};
        for (std::string word : c.command)
            args.push_back(word == "%PICTURE%" ? (root.path() / "picture.png").string() : word);
        // The fault is installed only in the child, so the later calls that read the values back
        // run without it.
        const Result r = inChild(root.path(), args, c.fault);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        std::string message = c.message;
        if (const size_t at = message.find("%DB%"); at != std::string::npos)
            message.replace(at, 4, db.string());
        EXPECT_THAT(r.err, HasSubstr(message));
        // A store that cannot be opened must not be reported as damaged: damage handling moves the
        // file aside, which would take a healthy store away over a passing fault.
        EXPECT_THAT(r.err, testing::Not(HasSubstr("damaged")));
        EXPECT_EQ(filesIn(dir, false), filesBefore) << "a file was renamed, removed or added";
        EXPECT_EQ(contents(), bytesBefore) << "a file was changed";
        expectEveryValue(c.name);
    }
}

TEST_F(StoreCommandFaultTest, TooFewFileDescriptorsFailWithTheirCauseAtEveryLimit) {
    // The lowest descriptor a child can open, then limits from there up to where everything works.
    const int firstFree = ::dup(0);
    ::close(firstFree);
    // Both outcomes are counted because the sweep proves something only if its range reaches from
    // limits that fail to limits that work.
    int failed = 0, succeeded = 0;
    // The limit is one above the highest descriptor allowed. If 3 is the first free one, the
    // child's two report files take 3 and 4, so limits 3 to 5 leave the command none, and limit 6
    // leaves it one.
    for (int extra = 0; extra <= 12; ++extra) {
        for (const bool write : {false, true}) {
            SCOPED_TRACE("limit " + std::to_string(firstFree + extra) + (write ? ", set" : ", get"));
            const auto filesBefore = filesIn(dir, false);
            const auto bytesBefore = contents();
            // Each limit writes its own level, 100 to 112, so the value read back can come neither
            // from the initial 7 nor from another limit's round.
            const std::string level = std::to_string(100 + extra);
            const std::vector<std::string> args =
                write ? std::vector<std::string>{"--data-dir", dir.string(), "set", "level", "int", level}
                      : std::vector<std::string>{"--data-dir", dir.string(), "get", "money", "double"};
            // The limit is lowered in the child after its report files are open. The test process
            // keeps its own limit and can go on reading files and forking.
            const Result r = inChild(root.path(), args, [&] {
                const rlimit limit{rlim_t(firstFree + extra), rlim_t(firstFree + extra)};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            });
            // A child killed by a signal has a status of at least 128 and stops the test here.
            ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status << r.err;
            EXPECT_THAT(r.err, testing::Not(HasSubstr("damaged")));
            // Running out of descriptors must not be taken for a missing store, which would be
            // answered with a new, empty one.
            EXPECT_THAT(r.err, testing::Not(HasSubstr("EMPTY SAVE STORE")));
            EXPECT_EQ(filesIn(dir, false), filesBefore);
            // The bytes are compared only on failure, since a successful set rightly changes the
            // store.
            if (r.status == 1) {
                ++failed;
                EXPECT_THAT(r.err, HasSubstr("Too many open files"));
                EXPECT_EQ(contents(), bytesBefore);
            } else {
                ++succeeded;
                // The write is confirmed by a second child under the normal limit, so the check
                // does not depend on the descriptors left to the first.
                if (write)
                    EXPECT_EQ(inChild(root.path(), {"--data-dir", dir.string(), "get", "level", "int"}).out,
                              level + "\n");
                else
                    EXPECT_EQ(r.out, "12.5\n");
            }
            // Put the acknowledged level back for the next round.
            ASSERT_EQ(inChild(root.path(), {"--data-dir", dir.string(), "set", "level", "int", "7"}).status,
                      0);
        }
    }
    EXPECT_GT(failed, 0) << "no limit was low enough to fail";
    EXPECT_GT(succeeded, 0) << "no limit was high enough to work";
    expectEveryValue("in the end");
}

TEST_F(StoreCommandFaultTest, AStoreLockedByTheGameIsInUseForWritesAndReadableMeanwhile) {
    // The game holds a write transaction open (between two statements of a long one).
    sqlite3* game = nullptr;
    // This connection lives in the test process and stays open while the children run, so they
    // meet its locks as they would those of a running game.
    ASSERT_EQ(sqlite3_open(db.c_str(), &game), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. Other
    // writers are shut out, while readers still see the last committed state, here level 7.
    ASSERT_EQ(sqlite3_exec(game, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto filesBefore = filesIn(dir, false);
    const Result set = inChild(root.path(), {"--data-dir", dir.string(), "set", "level", "int", "99"});
    EXPECT_EQ(set.status, 1);
    EXPECT_THAT(set.err, HasSubstr("the store is in use by another softserve process"));
    EXPECT_THAT(set.err, HasSubstr("nothing was changed"));
    const Result get = inChild(root.path(), {"--data-dir", dir.string(), "get", "level", "int"});
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, "7\n");
    EXPECT_EQ(filesIn(dir, false), filesBefore);
    // The transaction must end first, because SQLite refuses a BEGIN inside an open one.
    sqlite3_exec(game, "ROLLBACK", nullptr, nullptr, nullptr);

    // A connection that keeps the file to itself locks out readers too.
    ASSERT_EQ(sqlite3_exec(game, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    // In exclusive locking mode SQLite keeps its file locks after COMMIT, so the reader is refused
    // although no transaction is open any more.
    const Result locked = inChild(root.path(), {"--data-dir", dir.string(), "get", "level", "int"});
    EXPECT_EQ(locked.status, 1);
    EXPECT_THAT(locked.err, HasSubstr("the store is in use"));
    EXPECT_EQ(filesIn(dir, false), filesBefore);
    // Closing the connection releases the locks; the values could not be read back before this.
    sqlite3_close(game);
    expectEveryValue("after the lock");
}

TEST_F(StoreCommandFaultTest, DamagedContentIsMovedAsideAndRecoveredFromTheBackup) {
    const fs::path backup = dir / "save.db.bak";
    // The seed is fixed, so the same damage is produced on every run and a failure can be
    // repeated.
    const auto randomBytes = [](size_t size, unsigned seed) {
        std::mt19937 random(seed);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = char(random());
        return bytes;
    };
    // One kind of damage with its expected outcome. A store that can be restored gives status 0,
    // because the get then finds its value; a refused store and a new empty one give status 1.
    struct Case {
        const char* name;
        std::function<void()> damage;
        int status;
        const char* message;
        bool movedAside;                 // save.db.damaged-<time> exists afterwards
        bool valuesKept;                 // every acknowledged value reads back
        std::function<void()> mend = {}; // removes the cause when the command refused the store
    };
    // The lambdas capture by reference and run inside the loop below, while backup and randomBytes
    // are still in scope.
    const std::vector<Case> cases = {
        {"random bytes", [&] { writeAll(db, randomBytes(fs::file_size(db), 1)); }, 0,
         "restored the last good backup", true, true},
        {"half truncated", [&] { fs::resize_file(db, fs::file_size(db) / 2); }, 0,
         "restored the last good backup", true, true},
        {"zero length with a backup", [&] { fs::resize_file(db, 0); }, 0,
         "it holds no save data although a backup exists", true, true},
        {"another program's database",
         [&] {
             // The old file is removed first so that the new one is a valid SQLite database
             // holding only a foreign table. The command has to tell it from its own store by
             // content, as SQLite reports no corruption.
             fs::remove(db);
             sqlite3* other = nullptr;
             sqlite3_open(db.c_str(), &other);
             sqlite3_exec(other, "CREATE TABLE notes (text TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         },
         0, "it is not a softserve save store", true, true},
        {"a newer format",
         [&] {
             // Only the version number in the database header changes; the saved data stays
             // intact. Setting it back to 2 is therefore enough to make every value readable
             // again.
             sqlite3* newer = nullptr;
             sqlite3_open(db.c_str(), &newer);
             sqlite3_exec(newer, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
             sqlite3_close(newer);
         },
         1, "was written by a newer version of the game (format 99, this one reads 2)", false, true,
         [&] {
             sqlite3* older = nullptr;
             sqlite3_open(db.c_str(), &older);
             sqlite3_exec(older, "PRAGMA user_version=2", nullptr, nullptr, nullptr);
             sqlite3_close(older);
         }},
        {"zero length without a backup",
         [&] {
             // Without the backup there is nothing to restore, so the same zero-length file leads
             // to a new store here and to a recovery in the earlier case.
             fs::remove(backup);
             fs::resize_file(db, 0);
         },
         1, "created a new empty store", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly filled folder, since the one before may have left a
        // moved file, a restored store or an empty one.
        fs::remove_all(dir);
        SetUp();
        c.damage();
        // Taken after the damage, so the later comparisons are against the damaged bytes and not
        // the healthy store.
        const auto bytesBefore = contents();
        const Result r = inChild(root.path(), {"--data-dir", dir.string(), "get", "money", "double"});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        const auto files = filesIn(dir, false);
        const auto aside = std::count_if(files.begin(), files.end(), [](const std::string& name) {
            return name.starts_with("save.db.damaged-");
        });
        EXPECT_EQ(aside, c.movedAside ? 1 : 0);
        EXPECT_TRUE(fs::is_regular_file(db));
        // This holds for the last case too, whose damage deleted the backup: the command has to
        // create one along with the new store.
        EXPECT_TRUE(fs::is_regular_file(backup)) << "the backup is kept or made";
        // The stored picture does not carry its key as its file name: the key galleryImg_0.png is
        // looked for by the prefix "galleryImg_0-" in the pictures folder.
        const auto pictures = std::count_if(files.begin(), files.end(), [](const std::string& name) {
            return name.starts_with("pictures/galleryImg_0-");
        });
        if (c.valuesKept) {
            EXPECT_EQ(pictures, 1) << "pictures stay where they are";
        }
        if (c.movedAside) {
            const auto damaged = std::find_if(files.begin(), files.end(), [](const std::string& name) {
                return name.starts_with("save.db.damaged-");
            });
            // The moved file must equal the damaged store byte for byte, so that whatever it still
            // holds is not lost by the recovery.
            EXPECT_EQ(readAll(dir / *damaged), bytesBefore.at("save.db"))
                << "the damaged file is kept as it was";
            EXPECT_THAT(r.err, HasSubstr("moved it to " + (dir / *damaged).string()));
        }
        if (c.mend) { // refused: the command ended without touching the store
            // Must be checked before mend runs, because mend itself writes to the store file.
            EXPECT_EQ(contents(), bytesBefore) << "a refused store is left as it is";
            c.mend();
        }
        if (c.valuesKept)
            expectEveryValue(c.name);
        else
            EXPECT_EQ(inChild(root.path(), {"--data-dir", dir.string(), "dump"}).out, "");
    }
}

TEST_F(StoreCommandFaultTest, APermissionRefusedToAnotherUserFailsLikeTheInjectedOne) {
    // Drops to an unprivileged user in the child when running as root, so that the mode is enforced.
    fs::permissions(root.path(), fs::perms::all);
    // Both folders are opened to everyone so that only the mode of the store file can cause the
    // refusal. Otherwise the child, after changing its user, could fail on a folder instead.
    fs::permissions(dir, fs::perms::all);
    fs::permissions(db, fs::perms::none);
    const auto filesBefore = filesIn(dir, false);
    const Result r = inChild(root.path(), {"--data-dir", dir.string(), "get", "money", "double"}, [] {
        // The group is changed before the user, since a process that has given up root may no
        // longer change its group. When the test does not run as root, nothing is dropped and the
        // file's mode already applies. Status 77 tells a failed drop from a failure of the
        // command, which would be 1.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(77);
    });
    ASSERT_NE(r.status, 77) << "cannot drop privileges here";
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("cannot open " + db.string() + ": Permission denied"));
    EXPECT_EQ(filesIn(dir, false), filesBefore);
    EXPECT_EQ(fs::status(db).permissions(), fs::perms::none) << "the store file keeps its mode";
    // The mode is restored before the read-back, which runs as the test's own user and needs
    // access to the file.
    fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write);
    expectEveryValue("after the mode is mended");
}

} // namespace
