/*
 * Saves and loads values of each type through the SQLite store, and looks at the bytes and column
 * types on disk by reading save.db with plain SQLite. A fixture test starts with an empty folder
 * and a store opened on it; reopening drops that store first, so later checks see what reached the
 * file. Tests of visibility, transactions and locks open a second store on the same folder to play
 * the part of another process. Keys of the form "record?tag=name" run through many tests, because
 * existence and deletion treat the part before "?tag=" as a record of its own.
 */
#include "platform/SqliteSaveStore.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/SaveStoreError.h"
#include "platform/TempDir.h"

namespace {

using platform::SaveStore;
using platform::SaveStoreError;
using platform::SaveValueType;
using platform::SqliteSaveStore;
using testing::HasSubstr;

class SqliteSaveStoreTest : public testing::Test {
protected:
    // Declared before the store, so it is created first and destroyed last: the database is closed
    // before its folder is removed.
    testing_support::TempDir dir;
    std::unique_ptr<SqliteSaveStore> store = SqliteSaveStore::open(dir.path());

    void reopen() {
        // Assigning alone would open the new store while the old one is still open. After this,
        // references to the old store are dangling.
        store.reset();
        store = SqliteSaveStore::open(dir.path());
    }

    /// Runs a query on the closed store file with plain SQLite and returns the first column of each row.
    std::vector<std::string> rawQuery(const std::string& sql) {
        store.reset();
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2((dir.path() / "save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        std::vector<std::string> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite returns a null pointer for NULL and for a zero-length blob, and a string must
            // not be built from null, so both become an empty string. The explicit byte count
            // keeps NUL bytes inside a value.
            const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, 0));
            rows.emplace_back(data ? data : "", size_t(sqlite3_column_bytes(statement, 0)));
        }
        // The statement has to go first: sqlite3_close refuses to close a connection that still
        // has an unfinalized statement.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        // Opened again so that the test can go on using the store after the query.
        store = SqliteSaveStore::open(dir.path());
        return rows;
    }
};

TEST_F(SqliteSaveStoreTest, DoublesComeBackBitForBitAndStayReal) {
    // Holds both zeros, the smallest subnormal (5e-324), the limits, the infinities and whole
    // numbers. The literal 9007199254740993.0 is 2^53 + 1, which a double cannot hold, so the
    // value saved is already 9007199254740992.
    const std::vector<double> values = {0.1,
                                        1e300,
                                        -0.0,
                                        0.0,
                                        5e-324,
                                        std::numeric_limits<double>::max(),
                                        std::numeric_limits<double>::lowest(),
                                        std::numeric_limits<double>::min(),
                                        12.5,
                                        12.0,
                                        -1.0,
                                        9007199254740993.0,
                                        1.0 / 3.0,
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity()};
    for (size_t i = 0; i < values.size(); ++i)
        store->save("d" + std::to_string(i), values[i]);
    reopen();
    // Bits are compared because == finds -0.0 equal to 0.0 and would miss a lost sign.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint64_t>(store->loadDouble("d" + std::to_string(i))),
                  std::bit_cast<uint64_t>(values[i]))
            << "value " << i << " = " << values[i];
    // Whole numbers such as 12.0 must not be turned into integers on disk.
    EXPECT_THAT(rawQuery("SELECT DISTINCT typeof(real_value) FROM kv WHERE type = 'double'"),
                testing::ElementsAre("real"));
}

TEST_F(SqliteSaveStoreTest, NanIsRefusedAndTheOldValueKept) {
    store->save("money", 12.5);
    // SQLite stores a bound NaN as NULL, so it could not come back as the number that was saved.
    // The refusal must come before the old row is touched.
    EXPECT_THROW(store->save("money", std::nan("")), SaveStoreError);
    EXPECT_EQ(store->loadDouble("money"), 12.5);
}

TEST_F(SqliteSaveStoreTest, EveryTypeRoundTripsAcrossReopen) {
    const std::string utf8 = "Erdbeer \xE8\x8D\x89\xE8\x8E\x93 \xF0\x9F\x8D\xA6 \"quoted\" 'single' \\ \t\n";
    // The length is given because a string built from the literal alone would stop at the NUL and
    // hold just "a".
    const std::string withNul("a\0b", 3);
    const std::vector<int> extremes = {INT_MIN, -1, 0, 1, INT_MAX};
    store->save("text", utf8);
    store->save("nul", withNul);
    store->save("empty", std::string());
    store->save("min", INT_MIN);
    store->save("max", INT_MAX);
    store->save("yes", true);
    store->save("no", false);
    store->saveIntList("list", extremes);
    store->saveIntList("none", {});
    reopen();
    EXPECT_EQ(store->loadString("text"), utf8);
    EXPECT_EQ(store->loadString("nul"), withNul);
    EXPECT_EQ(store->loadString("empty"), "");
    EXPECT_EQ(store->loadInt("min"), INT_MIN);
    EXPECT_EQ(store->loadInt("max"), INT_MAX);
    EXPECT_TRUE(store->loadBool("yes"));
    EXPECT_FALSE(store->loadBool("no"));
    EXPECT_EQ(store->loadIntList("list"), extremes);
    EXPECT_EQ(store->loadIntList("none"), std::vector<int>());
    // An empty text and an empty list are stored values: loading them gives nothing to see, yet
    // their keys exist.
    EXPECT_TRUE(store->exists("empty"));
    EXPECT_TRUE(store->exists("none"));
}

TEST_F(SqliteSaveStoreTest, IntListsAreLittleEndianInt32Blobs) {
    // In two's complement -2 is 0xFFFFFFFE, which is fe ff ff ff with the low byte first. The
    // expected string needs its length of 8 because it contains NUL bytes.
    store->saveIntList("unlockedCones", {1, -2});
    EXPECT_THAT(rawQuery("SELECT blob_value FROM kv WHERE key = 'unlockedCones'"),
                testing::ElementsAre(std::string("\x01\x00\x00\x00\xfe\xff\xff\xff", 8)));
}

TEST_F(SqliteSaveStoreTest, AStringLiteralIsSavedAsAString) {
    // C++ prefers the built-in conversion from a pointer to bool over the one to std::string, so
    // without an overload that takes the literal, "done" would be saved as true.
    store->save("firstTime", "done");
    // Overloads are chosen by the static type, so the call through the base interface has to pick
    // the string as well.
    SaveStore& generic = *store;
    generic.save("haptic", "on");
    EXPECT_EQ(store->typeOf("firstTime"), SaveValueType::String);
    EXPECT_EQ(store->loadString("haptic"), "on");
}

TEST_F(SqliteSaveStoreTest, LoadsOfAbsentKeysOrOtherTypesThrowNamingKeyAndTypes) {
    const engine::RgbaImage picture(2, 2);
    // Keeps the loader apart from the key it was saved under, so that each loader can be tried on
    // every stored key.
    struct Kind {
        SaveValueType type;
        std::string key;
        std::function<void()> save;
        std::function<void(const std::string&)> load;
    };
    // The picture's key ends in .png because saveImage refuses other keys. The lambdas use the
    // fixture's store when they are called, not when they are made.
    const std::vector<Kind> kinds = {
        {SaveValueType::String, "s", [&] { store->save("s", std::string("x")); },
         [&](const std::string& k) { store->loadString(k); }},
        {SaveValueType::Int, "i", [&] { store->save("i", 3); },
         [&](const std::string& k) { store->loadInt(k); }},
        {SaveValueType::Double, "d", [&] { store->save("d", 3.5); },
         [&](const std::string& k) { store->loadDouble(k); }},
        {SaveValueType::Bool, "b", [&] { store->save("b", true); },
         [&](const std::string& k) { store->loadBool(k); }},
        {SaveValueType::IntList, "l", [&] { store->saveIntList("l", {1}); },
         [&](const std::string& k) { store->loadIntList(k); }},
        {SaveValueType::Image, "p.png", [&] { store->saveImage("p.png", picture); },
         [&](const std::string& k) { store->loadImage(k); }},
    };
    for (const Kind& kind : kinds)
        kind.save();
    // Six stored types against six loaders give 36 pairs: 6 must load and the other 30 must throw.
    for (const Kind& stored : kinds) {
        for (const Kind& expected : kinds) {
            if (stored.type == expected.type) {
                EXPECT_NO_THROW(expected.load(stored.key));
                continue;
            }
            try {
                expected.load(stored.key);
                // ADD_FAILURE records the miss and lets the loops go on, where FAIL would end the
                // test at the first bad pair.
                ADD_FAILURE() << "loading " << stored.key << " as "
                              << platform::saveValueTypeName(expected.type);
            } catch (const SaveStoreError& e) {
                EXPECT_EQ(e.key(), stored.key);
                EXPECT_THAT(e.what(), HasSubstr("\"" + stored.key + "\""));
                // The words before the names tell the two apart: "type" goes with what is stored,
                // "not" with what was asked for. A message that swapped them would fail.
                EXPECT_THAT(e.what(),
                            HasSubstr("type " + std::string(platform::saveValueTypeName(stored.type))));
                EXPECT_THAT(e.what(),
                            HasSubstr("not " + std::string(platform::saveValueTypeName(expected.type))));
            }
        }
        try {
            stored.load("absent");
            ADD_FAILURE() << "loading an absent key as " << platform::saveValueTypeName(stored.type);
        } catch (const SaveStoreError& e) {
            EXPECT_THAT(e.what(), HasSubstr("\"absent\" is absent"));
            EXPECT_THAT(e.what(), HasSubstr(std::string(platform::saveValueTypeName(stored.type))));
        }
    }
}

TEST_F(SqliteSaveStoreTest, SavingReplacesTheOldValueWhateverItsType) {
    store->save("level", 3);
    store->save("level", std::string("three"));
    EXPECT_EQ(store->typeOf("level"), SaveValueType::String);
    EXPECT_EQ(store->loadString("level"), "three");
    EXPECT_THROW(store->loadInt("level"), SaveStoreError);
    store->saveIntList("level", {3});
    reopen();
    EXPECT_EQ(store->loadIntList("level"), std::vector<int>{3});
    // One key remains after three saves of different types, so a save replaces the row and does
    // not add one for each type.
    EXPECT_EQ(store->keys(), std::vector<std::string>{"level"});
}

TEST_F(SqliteSaveStoreTest, ARecordExistsAsSoonAsOneOfItsTaggedValuesDoes) {
    // Neighbours that a prefix or LIKE match would confuse with record "galleryData_3".
    store->save("galleryData_30?tag=coneID", 1);
    // In a LIKE pattern an underscore matches any one character, so "galleryData_3" would match
    // this key too.
    store->save("galleryDataX3?tag=coneID", 1);
    // LIKE ignores the case of ASCII letters by default, while keys here differ by case.
    store->save("GALLERYDATA_3?tag=coneID", 1);
    store->save("galleryData_3x", 1);
    EXPECT_FALSE(store->exists("galleryData_3"));

    store->save("galleryData_3?tag=coneID", 2);
    EXPECT_TRUE(store->exists("galleryData_3"));
    EXPECT_TRUE(store->exists("galleryData_3?tag=coneID"));
    EXPECT_FALSE(store->exists("galleryData_3?tag=creamID"));
    // A stored key begins with this text, but "?tag=" does not follow it directly, so it names no
    // record.
    EXPECT_FALSE(store->exists("galleryData_"));
    EXPECT_THROW(store->loadInt("galleryData_3"), SaveStoreError); // the record name holds no value itself

    store->save("interstitialcount?tag=10", std::string("done"));
    EXPECT_TRUE(store->exists("interstitialcount"));
    // The names differ in one capital letter and stay separate: one is a record with tagged
    // values, the other becomes a plain integer below.
    EXPECT_FALSE(store->exists("interstitialCount"));
    store->save("interstitialCount", 10);
    EXPECT_FALSE(store->exists("interstitialcount?tag=20"));
    EXPECT_EQ(store->loadString("interstitialcount?tag=10"), "done");
    EXPECT_EQ(store->loadInt("interstitialCount"), 10);
}

TEST_F(SqliteSaveStoreTest, DeletingATaggedKeyRemovesOneValueAndARecordNameRemovesAll) {
    for (const char* tag : {"creamID", "decorationID", "coneID"})
        store->save(std::string("galleryData_3?tag=") + tag, 1);
    // The record name can hold a value of its own beside its tagged ones, and deleting the name
    // below must remove that as well.
    store->save("galleryData_3", 5);
    store->save("galleryData_30?tag=coneID", 1);
    store->save("galleryData_2?tag=coneID", 1);

    store->deleteKey("galleryData_3?tag=coneID");
    EXPECT_FALSE(store->exists("galleryData_3?tag=coneID"));
    EXPECT_TRUE(store->exists("galleryData_3?tag=creamID"));
    // The record goes on existing, since its own value and two of its tags are left.
    EXPECT_TRUE(store->exists("galleryData_3"));

    store->deleteKey("galleryData_3");
    // Deleting a key that was never saved is no error.
    store->deleteKey("neverSaved");
    reopen();
    // Of six values one went with its tag and three with the record name. Records 2 and 30 stay,
    // although "galleryData_3" is a prefix of "galleryData_30".
    EXPECT_EQ(store->keys(),
              (std::vector<std::string>{"galleryData_2?tag=coneID", "galleryData_30?tag=coneID"}));
}

TEST_F(SqliteSaveStoreTest, SqlLookingKeysAndTextsAreStoredVerbatim) {
    const std::vector<std::string> keys = {"'; DROP TABLE kv; --",
                                           "x' OR '1'='1",
                                           "\"double\"",
                                           "%",
                                           "_",
                                           "money?tag=' OR 1=1 --",
                                           "rec?tag=a?tag=b",
                                           "\xE5\x86\xB0\xE6\xB7\x87\xE6\xB7\x8B"};
    // The value contains the key and more quotes, so the same odd characters are tried as a key
    // and as a text.
    for (const std::string& key : keys)
        store->save(key, key + " = '" + key + "'");
    reopen();
    std::vector<std::string> sorted = keys;
    // std::string sorts by unsigned byte value, so keys() must use byte order as well; the key
    // outside ASCII comes last.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(store->keys(), sorted);
    for (const std::string& key : keys)
        EXPECT_EQ(store->loadString(key), key + " = '" + key + "'");
    EXPECT_FALSE(store->exists("x"));
    EXPECT_TRUE(store->exists("money"));
    // In "rec?tag=a?tag=b" the record name ends at the first "?tag=". So "rec" exists, while
    // "rec?tag=a" counts as a tagged key of its own that was never saved.
    EXPECT_TRUE(store->exists("rec"));
    EXPECT_FALSE(store->exists("rec?tag=a"));
    // As a wildcard this would match every key; exactly one may go.
    store->deleteKey("%");
    EXPECT_EQ(store->keys().size(), keys.size() - 1);
}

TEST_F(SqliteSaveStoreTest, PicturesRoundTripThroughPngUnderPngKeysOnly) {
    engine::RgbaImage picture(1024, 1024);
    // The fixed seed gives the same picture on each run. Random bytes fill all channels, so
    // swapped channels or colours changed by the alpha value would show.
    std::mt19937 random(7);
    for (uint8_t& byte : picture.bytes())
        byte = uint8_t(random());
    store->saveImage("galleryImg_0.png", picture);
    reopen();
    EXPECT_EQ(store->loadImage("galleryImg_0.png"), picture);
    const std::vector<uint8_t> png = store->loadPngBytes("galleryImg_0.png");
    // ASSERT stops the test here, because the next line reads eight bytes and must not run past a
    // shorter vector.
    ASSERT_GE(png.size(), 8u);
    // These eight bytes are the signature at the start of a PNG file.
    EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");

    // The rule holds in both directions: pictures need a .png key, and other types may not use
    // one. A picture without pixels is refused even under a good key.
    EXPECT_THROW(store->saveImage("galleryImg_0", picture), SaveStoreError);
    EXPECT_THROW(store->save("galleryImg_1.png", std::string("not a picture")), SaveStoreError);
    EXPECT_THROW(store->save("galleryImg_1.png", 1), SaveStoreError);
    EXPECT_THROW(store->saveImage("galleryImg_1.png", engine::RgbaImage()), SaveStoreError);
    EXPECT_FALSE(store->exists("galleryImg_1.png"));
    EXPECT_FALSE(store->exists("galleryImg_0"));
}

TEST_F(SqliteSaveStoreTest, AnEmptyKeyIsRefused) {
    EXPECT_THROW(store->save("", 1), SaveStoreError);
    // Asking about an empty key answers false and does not throw, unlike saving under it.
    EXPECT_FALSE(store->exists(""));
    EXPECT_TRUE(store->keys().empty());
}

TEST_F(SqliteSaveStoreTest, EachSaveIsVisibleToAnotherConnectionAtOnce) {
    // The shell command may run while the game has the store open.
    store->save("money", 10.0);
    auto other = SqliteSaveStore::open(dir.path());
    EXPECT_EQ(other->loadDouble("money"), 10.0);
    other->save("money", 20.0);
    other->deleteKey("level");
    EXPECT_EQ(store->loadDouble("money"), 20.0);
    // Readers and the writer do not block each other because the file runs with a write-ahead log.
    other.reset();
    // Write-ahead logging is recorded in the database file itself, so a plain connection that
    // never asked for it reports "wal" too.
    EXPECT_EQ(rawQuery("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(SqliteSaveStoreTest, ATransactionCommitsAllItsSavesTogetherOrNone) {
    store->save("money", 5.0);
    auto other = SqliteSaveStore::open(dir.path());
    store->transaction([&] {
        store->save("money", 6.0);
        store->save("galleryData_0?tag=creamID", 3);
        // Inside the body the key is gone for a moment and then becomes 7.0. The other store goes
        // from 5.0 straight to 7.0 at the commit.
        store->deleteKey("money");
        store->save("money", 7.0);
        // Another process sees none of it before the commit.
        EXPECT_EQ(other->loadDouble("money"), 5.0);
        EXPECT_FALSE(other->exists("galleryData_0"));
    });
    EXPECT_EQ(other->loadDouble("money"), 7.0);
    EXPECT_EQ(other->loadInt("galleryData_0?tag=creamID"), 3);

    // A body that throws keeps nothing, and its exception goes on.
    EXPECT_THROW(store->transaction([&] {
        store->save("money", 8.0);
        store->save("galleryData_1?tag=creamID", 4);
        throw std::runtime_error("the gallery entry cannot be finished");
    }),
                 std::runtime_error);
    // A refused save inside throws like one outside, and undoes the others too.
    EXPECT_THROW(store->transaction([&] {
        store->save("money", 9.0);
        store->save("galleryImg_1.png", 1);
    }),
                 SaveStoreError);
    // Reading from a fresh store shows that the values were undone in the file, not just in the
    // old object.
    reopen();
    EXPECT_EQ(store->loadDouble("money"), 7.0);
    EXPECT_FALSE(store->exists("galleryData_1"));

    // An inner transaction that throws undoes only its own saves when the outer one goes on.
    store->transaction([&] {
        store->save("level", 2);
        // The exception has to be caught inside the outer body. If it left that body, the outer
        // transaction would be undone too and "level" would not become 2.
        try {
            store->transaction([&] {
                store->save("level", 3);
                store->save("bg", 1);
                throw std::runtime_error("inner");
            });
        } catch (const std::runtime_error&) {
        }
        // A further inner transaction still works after the failed one, and its save is kept when
        // the outer one commits.
        store->transaction([&] { store->save("gem", 1.5); });
    });
    reopen();
    EXPECT_EQ(store->loadInt("level"), 2);
    EXPECT_FALSE(store->exists("bg"));
    EXPECT_EQ(store->loadDouble("gem"), 1.5);
}

TEST_F(SqliteSaveStoreTest, AWriteThatCannotGetTheLockInTimeSaysTheStoreIsInUse) {
    store.reset();
    // The short wait of 150 ms keeps the test quick, since three writes below each have to run
    // into it.
    store = SqliteSaveStore::open(dir.path(), {std::chrono::milliseconds(150)});
    store->save("level", 1);
    auto holder = SqliteSaveStore::open(dir.path());
    holder->transaction([&] {
        // The write comes first so that the lock is surely held when the other store tries.
        holder->save("level", 2);
        const auto start = std::chrono::steady_clock::now();
        // A save, a delete and a whole transaction take the lock in their own ways, and all must
        // report it with the same kind of error.
        for (const auto& write : std::vector<std::function<void()>>{
                 [&] { store->save("level", 3); }, [&] { store->deleteKey("level"); },
                 [&] { store->transaction([&] { store->save("level", 4); }); }}) {
            try {
                write();
                ADD_FAILURE() << "wrote through another's lock";
            } catch (const SaveStoreError& e) {
                EXPECT_EQ(e.kind(), SaveStoreError::Kind::InUse);
                EXPECT_THAT(e.what(), HasSubstr("the store is in use"));
            }
        }
        // Three waits of 150 ms make about 450 ms, so 2 s leaves room for a slow machine and still
        // catches a store that ignores its limit.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // The reader sees the last committed value, 1, as the holder's 2 is not committed yet.
        EXPECT_EQ(store->loadInt("level"), 1) << "reads go on meanwhile";
    });
    // The holder's value stands: the refused writes were dropped and are not made up for once the
    // lock is free.
    EXPECT_EQ(store->loadInt("level"), 2);
}

TEST_F(SqliteSaveStoreTest, JournalCompanionsGetTheModeOfANormalStoreFile) {
    const auto db = dir.path() / "save.db";
    store->save("level", 1);
    EXPECT_EQ(std::filesystem::status(db).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    store.reset();
    // A store file made read-only for a while: SQLite would give new companions its mode.
    std::filesystem::permissions(db, std::filesystem::perms::owner_read);
    for (const char* suffix : {"-wal", "-shm"}) {
        // The temporary stream creates an empty file and closes it at once; the next call then
        // makes it read-only, as a companion left behind would be.
        std::ofstream(db.string() + suffix);
        std::filesystem::permissions(db.string() + suffix,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    }
    // Mode bits do not stop root, so opening the read-only store succeeds for root and must fail
    // for other users. Each branch checks the outcome its user can get.
    if (::geteuid() == 0) {
        // Root writes through the mode; the companions it makes or finds must not stay read-only.
        store = SqliteSaveStore::open(dir.path());
        store->save("level", 2);
        for (const char* suffix : {"-wal", "-shm"})
            EXPECT_EQ(std::filesystem::status(db.string() + suffix).permissions(),
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
                << suffix;
        store.reset();
    } else {
        EXPECT_THROW(SqliteSaveStore::open(dir.path()), SaveStoreError);
    }
    // With save.db writable again, the open below has to succeed and leave both companions
    // readable and writable by the owner alone.
    std::filesystem::permissions(db,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    store = SqliteSaveStore::open(dir.path());
    for (const char* suffix : {"-wal", "-shm"})
        EXPECT_EQ(std::filesystem::status(db.string() + suffix).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << suffix;
    store->save("level", 3);
}

TEST(SqliteSaveStoreMemory, BehavesLikeTheFileStore) {
    auto store = SqliteSaveStore::openInMemory();
    store->save("galleryData_0?tag=coneID", 4);
    store->save("money", -0.0);
    EXPECT_TRUE(store->exists("galleryData_0"));
    // The sign bit is checked because -0.0 and 0.0 compare equal.
    EXPECT_TRUE(std::signbit(store->loadDouble("money")));
    // A store in memory has no file, so its path is empty and writeBackup reports false.
    EXPECT_TRUE(store->file().empty());
    EXPECT_FALSE(store->writeBackup());
}

} // namespace
