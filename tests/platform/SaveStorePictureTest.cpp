// Pictures of the save store: files beside the store, checked when they are loaded, saved in the
// background and committed with their record, cleaned up when nothing names them.

#include "platform/SqliteSaveStore.h"

#include <fstream>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "platform/PictureFolder.h"
#include "platform/PngCodec.h"
#include "platform/SaveStoreError.h"
#include "platform/TempDir.h"
#include "platform/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using testing_support::noise;
using testing_support::readAll;
using testing_support::writeAll;

using platform::SaveStoreError;
using platform::SqliteSaveStore;
using testing::HasSubstr;

/// The first column of every row of a query on the store file, read with plain SQLite.
std::vector<std::string> rawQuery(const fs::path& db, const std::string& sql) {
    // Opened without the create flag, so a wrong path does not leave a new database behind. Write
    // access lets a test pass an UPDATE as well: the first step runs it and returns no row, so the
    // result is empty. SQL that cannot be prepared gives an empty list too.
    sqlite3* connection = nullptr;
    sqlite3_open_v2(db.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite converts an integer column to text here, so counts and versions are compared
            // as strings such as "0" or "2". A NULL column gives a null pointer and becomes an
            // empty string. The text belongs to the statement and is copied before the next step.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            rows.emplace_back(text ? text : "");
        }
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    return rows;
}

/// The names of the picture files (temporaries left out).
std::vector<std::string> pictureFiles(const fs::path& folder) {
    std::vector<std::string> names;
    // With an error code the iterator of an absent folder is simply at its end, so no folder and
    // an empty folder both give an empty list instead of an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (!entry.path().filename().string().starts_with("."))
            names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorting lets the tests pick files by index.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test a folder of its own. The two paths are built from `dir`, so it has to be
// declared before them.
class SaveStorePictureTest : public testing::Test {
protected:
    testing_support::TempDir dir;
    fs::path db = dir.path() / "save.db";
    fs::path pictures = dir.path() / "pictures";
};

// Follows one picture through its three traces: the file in the picture folder, the row in the
// store and the copy of that row in the backup. The inner block closes the store first, so the
// later checks look at what a finished session leaves on disk.
TEST_F(SaveStorePictureTest, APictureIsAFileOfItsOwnNamedInTheStoreWithItsChecksum) {
    const engine::RgbaImage picture = noise(64, 32, 1);
    {
        auto store = SqliteSaveStore::open(dir.path());
        store->saveImage("galleryImg_0.png", picture);
        EXPECT_EQ(store->loadImage("galleryImg_0.png"), picture);
    }
    const auto files = pictureFiles(pictures);
    ASSERT_EQ(files.size(), 1u);
    // The file name is the key's stem, a dash, sixteen hex digits and the extension, so two
    // pictures saved under one key can lie side by side.
    EXPECT_THAT(files[0], testing::MatchesRegex("galleryImg_0-[0-9a-f]{16}\\.png"));
    // The permissions are compared as a whole: one bit for the group or for others, on the file or
    // on the folder, fails the test.
    EXPECT_EQ(fs::status(pictures / files[0]).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(pictures).permissions(), fs::perms::owner_all);
    const std::string png = readAll(pictures / files[0]);
    EXPECT_EQ(platform::PngCodec::decode(std::vector<uint8_t>(png.begin(), png.end())), picture);
    // The store holds the name, the size and the checksum, not the bytes.
    EXPECT_EQ(rawQuery(db, "SELECT text_value FROM kv WHERE key = 'galleryImg_0.png'"), files);
    const auto crc = platform::PictureFolder::checksum(std::vector<uint8_t>(png.begin(), png.end()));
    // Size and checksum share one integer, the size in the upper 32 bits. A file of 1000 bytes
    // with checksum 5 gives 1000 * 4294967296 + 5 = 4294967296005. The size is widened to 64 bits
    // before the shift, as a 32-bit size_t could not be shifted that far.
    EXPECT_EQ(rawQuery(db, "SELECT int_value FROM kv WHERE key = 'galleryImg_0.png'"),
              std::vector<std::string>{std::to_string((uint64_t(png.size()) << 32) | crc)});
    EXPECT_EQ(rawQuery(db, "SELECT count(*) FROM kv WHERE blob_value IS NOT NULL"),
              std::vector<std::string>{"0"});

    // The backup names the same file, so a restored backup finds its pictures.
    testing_support::TempDir copy;
    // The backup is put under the store's own name in a second folder, with its picture beside it,
    // so opening it there cannot fall back on anything in the first folder.
    fs::copy_file(dir.path() / "save.db.bak", copy.path() / "save.db");
    fs::create_directory(copy.path() / "pictures");
    fs::copy_file(pictures / files[0], copy.path() / "pictures" / files[0]);
    EXPECT_EQ(SqliteSaveStore::open(copy.path())->loadImage("galleryImg_0.png"), picture);
}

// Damages four of six pictures in different ways while the store is closed, then checks that each
// fails with its own message and that the other pictures and all the integer records still load.
TEST_F(SaveStorePictureTest, ADamagedPictureCostsOnlyThatPicture) {
    {
        auto store = SqliteSaveStore::open(dir.path());
        for (int n = 0; n < 6; ++n) {
            store->saveImage("galleryImg_" + std::to_string(n) + ".png", noise(20, 20, unsigned(n)));
            store->save("galleryData_" + std::to_string(n) + "?tag=coneID", n);
        }
    }
    // The file name contains generated digits, so it is looked up in the store by key. The lookup
    // throws if the key has no row, which stops the test before a damage is applied to a wrong
    // path.
    const auto fileOf = [&](int n) {
        return pictures / rawQuery(db, "SELECT text_value FROM kv WHERE key = 'galleryImg_" +
                                           std::to_string(n) + ".png'")
                              .at(0);
    };
    // Pairs a way to damage entry `entry` with a part of the message that loading it must then
    // give.
    struct Damage {
        int entry;
        std::function<void(const fs::path&)> apply;
        const char* message;
    };
    // Entries 1 to 4 are hit once each; 0 and 5 stay whole for comparison. Removal, a wrong
    // length, wrong bytes and a wrong name each have to be caught by a different check.
    const std::vector<Damage> damages = {
        {1, [](const fs::path& file) { fs::remove(file); }, "is missing"},
        {2, [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }, "bytes instead of"},
        {3,
         [](const fs::path& file) {
             // The length stays the same, so the size kept in the store still matches and the
             // checksum has to find the change.
             std::string bytes = readAll(file);
             bytes[bytes.size() / 2] ^= 0x40; // one flipped bit inside the compressed pixels
             writeAll(file, bytes);
         },
         "its checksum does not match"},
        {4,
         [&](const fs::path&) {
             // A record that names a file outside the picture folder is refused, not followed.
             rawQuery(db, "UPDATE kv SET text_value = '../save.db' WHERE key = 'galleryImg_4.png'");
         },
         "which is not a picture file of"},
    };
    for (const Damage& damage : damages)
        damage.apply(fileOf(damage.entry));

    // The capture starts before the store is opened, so it also sees what opening logs. Damaged
    // pictures must not make the store itself count as damaged, or it would be replaced as a
    // whole.
    engine::LogCapture log;
    auto store = SqliteSaveStore::open(dir.path());
    EXPECT_EQ(log.count("damaged"), 0) << "the store itself is sound";
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.entry);
        const std::string key = "galleryImg_" + std::to_string(damage.entry) + ".png";
        // Caught by hand because the kind, the key and the text of the error are all checked; a
        // load that returns is reported as a failure.
        try {
            store->loadImage(key);
            ADD_FAILURE() << "loaded a damaged picture";
        } catch (const SaveStoreError& e) {
            EXPECT_EQ(e.kind(), SaveStoreError::Kind::Damaged);
            EXPECT_EQ(e.key(), key);
            EXPECT_THAT(e.what(), HasSubstr(damage.message));
        }
        EXPECT_TRUE(store->exists(key)) << "the record stays; the game shows a placeholder";
    }
    for (const int n : {0, 5})
        EXPECT_EQ(store->loadImage("galleryImg_" + std::to_string(n) + ".png"), noise(20, 20, unsigned(n)));
    // The integers of entries 1 to 4 are read too: losing a picture must not take the rest of its
    // entry along.
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(store->loadInt("galleryData_" + std::to_string(n) + "?tag=coneID"), n);
    // A new picture under a damaged one's key replaces it.
    store->saveImage("galleryImg_3.png", noise(8, 8, 30));
    EXPECT_EQ(store->loadImage("galleryImg_3.png"), noise(8, 8, 30));
}

// Queues three pictures and polls until all are committed, checking that the callbacks come in the
// order of the calls, however the background work is timed.
TEST_F(SaveStorePictureTest, ABackgroundSaveCommitsThePictureWithItsRecordAtAPoll) {
    auto store = SqliteSaveStore::open(dir.path());
    std::vector<std::string> events;
    // Builds the completion callback of one save. The name is copied because the callback runs
    // after this call has returned, while `events` is shared by all three.
    const auto finished = [&](const std::string& name) {
        return [&events, name](const std::optional<std::string>& error) {
            events.push_back(name + (error ? ": " + *error : std::string(" saved")));
        };
    };
    // The third argument writes the records that belong to the picture. For n = 2 it stores 12
    // under creamID and 2 under coneID, so mixed-up entries or tags would show in the values read
    // back below.
    for (int n = 0; n < 3; ++n)
        store->saveImageAsync(
            "galleryImg_" + std::to_string(n) + ".png", noise(128, 128, unsigned(n)),
            [n](platform::SaveStore& s) {
                s.save("galleryData_" + std::to_string(n) + "?tag=creamID", 10 + n);
                s.save("galleryData_" + std::to_string(n) + "?tag=coneID", n);
            },
            finished("entry " + std::to_string(n)));
    // Nothing of an entry exists before a poll commits it, and completion is reported only there.
    EXPECT_FALSE(store->exists("galleryData_0"));
    EXPECT_FALSE(store->exists("galleryImg_0.png"));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(store->pendingImageSaves(), 3u);
    // After k completions `events` must hold entries 0 to k - 1 in order; this is checked after
    // every poll, as a later one could hide a gap. The short sleep leaves time for the background
    // work.
    while (store->pendingImageSaves() > 0) {
        store->poll();
        // A poll never reports one entry without the ones before it.
        for (size_t i = 0; i < events.size(); ++i)
            EXPECT_EQ(events[i], "entry " + std::to_string(i) + " saved");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(events.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(store->loadImage("galleryImg_" + std::to_string(n) + ".png"), noise(128, 128, unsigned(n)));
        EXPECT_EQ(store->loadInt("galleryData_" + std::to_string(n) + "?tag=creamID"), 10 + n);
    }
}

// One refused write inside the record callback must undo the whole entry: the value written just
// before it, the picture's row and the picture's file.
TEST_F(SaveStorePictureTest, ABackgroundSaveThatFailsKeepsNothingOfItsEntry) {
    auto store = SqliteSaveStore::open(dir.path());
    std::optional<std::string> error;
    store->saveImageAsync(
        "galleryImg_0.png", noise(32, 32, 1),
        [](platform::SaveStore& s) {
            s.save("galleryData_0?tag=creamID", 4);
            s.save("galleryData_0?tag=oops.png", 1); // refused: an int under a picture key
        },
        [&](const std::optional<std::string>& e) { error = e; });
    // Waits for the queued save to end, so the callback has run and `error` can be read without a
    // polling loop.
    store->flush();
    ASSERT_TRUE(error.has_value());
    EXPECT_THAT(*error, HasSubstr("holds pictures only"));
    EXPECT_FALSE(store->exists("galleryData_0"));
    EXPECT_FALSE(store->exists("galleryImg_0.png"));
    EXPECT_TRUE(pictureFiles(pictures).empty()) << "the picture file of the failed entry is removed";
    // Arguments that can be judged at once, a key without the picture extension and an empty
    // picture, throw to the caller instead of reaching a callback.
    EXPECT_THROW(store->saveImageAsync("galleryImg_1", noise(2, 2, 1)), SaveStoreError);
    EXPECT_THROW(store->saveImageAsync("galleryImg_1.png", engine::RgbaImage()), SaveStoreError);
}

// Holds the write lock through a second connection while the store is polled like a frame loop.
// The save has to stay queued, neither failed nor lost, and go through once the lock is released.
TEST_F(SaveStorePictureTest, APollNeverWaitsForAnotherProcessesLock) {
    auto store = SqliteSaveStore::open(dir.path());
    bool saved = false;
    store->saveImageAsync("galleryImg_0.png", noise(64, 64, 2), {},
                          [&](const std::optional<std::string>& error) { saved = !error; });
    // Another process (the store command) holds the write lock for a while.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock right away; a plain BEGIN would wait for the first write and
    // leave the store free to commit.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    // The sleeps alone take 200 * 2 = 400 ms. A wait of 10 ms in each poll would add 200 * 10 =
    // 2000 ms and break the limit of two seconds below.
    for (int frame = 0; frame < 200; ++frame) {
        store->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
        << "a poll waited for the lock";
    EXPECT_FALSE(saved);
    EXPECT_EQ(store->pendingImageSaves(), 1u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The sleeps above gave the background work its time, so these polls run without a pause and
    // stop as soon as the callback reports success.
    for (int frame = 0; frame < 100 && !saved; ++frame)
        store->poll();
    EXPECT_TRUE(saved);
    EXPECT_EQ(store->loadImage("galleryImg_0.png"), noise(64, 64, 2));
}

// Neither polls nor flushes: leaving the block destroys the store with the save still queued, and
// the second open must find both the picture and its record.
TEST_F(SaveStorePictureTest, ClosingTheStoreCommitsThePicturesStillBeingSaved) {
    {
        auto store = SqliteSaveStore::open(dir.path());
        store->saveImageAsync("galleryImg_0.png", noise(256, 256, 3),
                              [](platform::SaveStore& s) { s.save("galleryData_0?tag=coneID", 1); });
    }
    auto store = SqliteSaveStore::open(dir.path());
    EXPECT_EQ(store->loadImage("galleryImg_0.png"), noise(256, 256, 3));
    EXPECT_EQ(store->loadInt("galleryData_0?tag=coneID"), 1);
}

// Cleanup is tied to the backup made on closing. A file may go when neither the store nor the new
// backup names it, but files of foreign names, temporaries of running processes and anything a
// damaged store could need must stay.
TEST_F(SaveStorePictureTest, FilesThatNothingNamesAreRemovedWhenTheStoreIsBackedUp) {
    {
        auto store = SqliteSaveStore::open(dir.path());
        store->saveImage("a.png", noise(8, 8, 1));
        store->saveImage("b.png", noise(8, 8, 2));
    }
    const auto before = pictureFiles(pictures);
    ASSERT_EQ(before.size(), 2u);
    // Left by processes that were killed: a placed file never committed, and temporaries.
    writeAll(pictures / "galleryImg_9-0123456789abcdef.png", "never committed");
    // A child that exits at once and is waited for yields the id of a process that no longer runs.
    // `_exit` keeps the child from running the test program's own exit code.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    // A temporary's name carries the id of the process writing it, which is how an abandoned one
    // is told from one still in use.
    const std::string deadTemporary = ".tmp-" + std::to_string(ended) + "-0000000000000001.png";
    const std::string liveTemporary = ".tmp-1-0000000000000002.png"; // process 1 is always running
    writeAll(pictures / deadTemporary, "half");
    writeAll(pictures / liveTemporary, "on its way");
    writeAll(pictures / "notes.txt", "not ours");
    {
        auto store = SqliteSaveStore::open(dir.path());
        store->saveImage("a.png", noise(8, 8, 3)); // replaces the first picture
        // Five visible files are expected next: the old and the new a.png, b.png, the uncommitted
        // galleryImg_9 and notes.txt. The two temporaries start with a dot and are not counted.
        store->deleteKey("b.png");
        // The old files stay while the backup may still name them.
        EXPECT_EQ(pictureFiles(pictures).size(), 5u);
    }
    // Closing has made a new backup, so the new a.png and notes.txt are left. In sorted order the
    // picture comes first, hence the indexes below.
    const auto after = pictureFiles(pictures);
    ASSERT_EQ(after.size(), 2u) << testing::PrintToString(after);
    EXPECT_EQ(after[1], "notes.txt");
    EXPECT_EQ(rawQuery(db, "SELECT text_value FROM kv WHERE key = 'a.png'"),
              std::vector<std::string>{after[0]});
    // The temporaries are looked up by path, since `pictureFiles` leaves out names that start with
    // a dot.
    EXPECT_FALSE(fs::exists(pictures / deadTemporary));
    EXPECT_TRUE(fs::exists(pictures / liveTemporary));

    // While a damaged store lies aside, nothing is removed: it may name pictures.
    {
        auto store = SqliteSaveStore::open(dir.path());
        store->saveImage("a.png", noise(8, 8, 4));
    }
    // The name alone has to hold the cleanup back; the content is not a database that could be
    // asked for its pictures.
    writeAll(dir.path() / "save.db.damaged-20240101-000000", "kept for a look");
    {
        auto store = SqliteSaveStore::open(dir.path());
        store->saveImage("a.png", noise(8, 8, 5));
    }
    // Three files: notes.txt, the picture from the session before, which would otherwise have been
    // removed, and the one that replaced it.
    EXPECT_EQ(pictureFiles(pictures).size(), 3u);
}

// Builds a database of format 1 with plain SQLite, then opens it as a store. The numbers must
// survive, the picture must move from its row into a file, and the format number must rise to 2.
TEST_F(SaveStorePictureTest, AStoreOfTheFirstFormatIsUpgradedAndItsPicturesMovedIntoFiles) {
    const engine::RgbaImage picture = noise(40, 30, 9);
    const std::vector<uint8_t> png = platform::PngCodec::encode(picture);
    {
        // The first format: pictures inside the file, one check for every value column.
        sqlite3* old = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &old), SQLITE_OK);
        // The CHECK demands exactly one value per row: for 'level' the four tests give 1 + 0 + 1 +
        // 1 = 3, as only int_value is set. `user_version` holds the format number that the upgrade
        // goes by.
        ASSERT_EQ(sqlite3_exec(old, R"sql(
            PRAGMA journal_mode=WAL;
            CREATE TABLE kv (key TEXT NOT NULL PRIMARY KEY, record TEXT NOT NULL, type TEXT NOT NULL,
                text_value TEXT, int_value INTEGER, real_value, blob_value BLOB,
                CHECK ((text_value IS NULL) + (int_value IS NULL) + (real_value IS NULL) + (blob_value IS NULL) = 3));
            CREATE INDEX kv_record ON kv (record);
            INSERT INTO kv VALUES ('level', 'level', 'int', NULL, 12, NULL, NULL);
            INSERT INTO kv VALUES ('money', 'money', 'double', NULL, NULL, 2.5, NULL);
            INSERT INTO kv VALUES ('galleryData_0?tag=coneID', 'galleryData_0', 'int', NULL, 3, NULL, NULL);
            PRAGMA application_id=1397117782;
            PRAGMA user_version=1;
        )sql",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(
            old,
            "INSERT INTO kv VALUES ('galleryImg_0.png', 'galleryImg_0.png', 'image', NULL, NULL, "
            "NULL, ?1)",
            -1, &insert, nullptr);
        // The PNG is binary, so it is bound as a parameter rather than written into the SQL text.
        // SQLITE_TRANSIENT makes SQLite take its own copy.
        sqlite3_bind_blob(insert, 1, png.data(), int(png.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
        sqlite3_close(old);
    }
    engine::LogCapture log;
    {
        auto store = SqliteSaveStore::open(dir.path());
        EXPECT_EQ(log.count("upgraded from format 1 to 2 (1 pictures moved into"), 1);
        EXPECT_EQ(store->loadInt("level"), 12);
        EXPECT_EQ(store->loadDouble("money"), 2.5);
        EXPECT_TRUE(store->exists("galleryData_0"));
        EXPECT_EQ(store->loadImage("galleryImg_0.png"), picture);
        // A picture saved after the upgrade goes the normal way, so two files are expected below:
        // one moved and one new.
        store->saveImage("galleryImg_1.png", picture);
    }
    EXPECT_EQ(rawQuery(db, "PRAGMA user_version"), std::vector<std::string>{"2"});
    EXPECT_EQ(pictureFiles(pictures).size(), 2u);
    EXPECT_EQ(rawQuery(db, "SELECT count(*) FROM kv WHERE blob_value IS NOT NULL"),
              std::vector<std::string>{"0"});
}

// Uses no fixture and so no folder. Both ways of saving must work with nothing on disk, including
// the flush that completes the background one.
TEST(SaveStorePictureMemory, AStoreInMemoryKeepsItsPicturesInside) {
    auto store = SqliteSaveStore::openInMemory();
    store->saveImage("a.png", noise(8, 8, 1));
    bool saved = false;
    store->saveImageAsync("b.png", noise(8, 8, 2), {},
                          [&](const std::optional<std::string>& e) { saved = !e; });
    store->flush();
    EXPECT_TRUE(saved);
    EXPECT_EQ(store->loadImage("a.png"), noise(8, 8, 1));
    EXPECT_EQ(store->loadImage("b.png"), noise(8, 8, 2));
}

} // namespace
