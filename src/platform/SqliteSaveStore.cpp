#include "platform/SqliteSaveStore.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"
#include "platform/DataDir.h"
#include "platform/PngCodec.h"
#include "platform/PngError.h"
#include "platform/SaveStoreError.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// "SFSV" in the file header marks a softserve save store; any other database is not ours.
constexpr int kApplicationId = 0x53465356;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 5000;

// One row per key. `record` is the part of the key before "?tag=", so that the existence of a record is an
// indexed equality test (a LIKE pattern would treat the "_" of "galleryData_3" as a wildcard). `real_value`
// has no declared type on purpose: with REAL affinity SQLite stores whole doubles as integers and -0.0 comes
// back as 0.0.
constexpr const char* kSchema = R"sql(
CREATE TABLE kv (
    key        TEXT NOT NULL PRIMARY KEY,
    record     TEXT NOT NULL,
    type       TEXT NOT NULL,
    text_value TEXT,
    int_value  INTEGER,
    real_value,
    blob_value BLOB,
    CHECK ((text_value IS NULL) + (int_value IS NULL) + (real_value IS NULL) + (blob_value IS NULL) = 3),
    CHECK (CASE type
        WHEN 'string'  THEN typeof(text_value) = 'text'
        WHEN 'int'     THEN typeof(int_value) = 'integer' AND int_value BETWEEN -2147483648 AND 2147483647
        WHEN 'bool'    THEN int_value IN (0, 1)
        WHEN 'double'  THEN typeof(real_value) = 'real'
        WHEN 'intlist' THEN typeof(blob_value) = 'blob' AND length(blob_value) % 4 = 0
        WHEN 'image'   THEN typeof(blob_value) = 'blob'
        ELSE 0 END)
);
CREATE INDEX kv_record ON kv (record);
)sql";

/// A failed SQLite call, with its extended result code.
class SqliteFailure : public std::runtime_error {
public:
    SqliteFailure(int code, const std::string& message) : std::runtime_error(message), code(code) {}
    int code;
};

[[noreturn]] void fail(sqlite3* db, int rc) {
    throw SqliteFailure(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SqliteFailure(sqlite3_extended_errcode(db), text);
    }
}

/// A prepared statement that is finalised on every path out of its scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : _db(db) {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr);
        if (rc != SQLITE_OK)
            fail(db, sqlite3_extended_errcode(db));
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bindText(int index, std::string_view text) {
        // A null pointer would bind SQL NULL, not an empty text.
        check(sqlite3_bind_text64(_stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
    }
    void bindInt(int index, sqlite3_int64 value) { check(sqlite3_bind_int64(_stmt, index, value)); }
    void bindDouble(int index, double value) { check(sqlite3_bind_double(_stmt, index, value)); }
    void bindBlob(int index, const std::vector<uint8_t>& bytes) {
        // An empty vector may have no data pointer, which would bind NULL instead of an empty blob.
        if (bytes.empty())
            check(sqlite3_bind_zeroblob(_stmt, index, 0));
        else
            check(sqlite3_bind_blob64(_stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    }

    /// Runs one step; true when a row is ready.
    bool step() {
        const int rc = sqlite3_step(_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        fail(_db, rc);
    }

    int columnType(int index) const { return sqlite3_column_type(_stmt, index); }
    sqlite3_int64 columnInt(int index) const { return sqlite3_column_int64(_stmt, index); }
    double columnDouble(int index) const { return sqlite3_column_double(_stmt, index); }
    std::string columnText(int index) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, index));
        const int size = sqlite3_column_bytes(_stmt, index);
        return text ? std::string(text, size_t(size)) : std::string();
    }
    std::vector<uint8_t> columnBlob(int index) const {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(_stmt, index));
        const int size = sqlite3_column_bytes(_stmt, index);
        return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK)
            fail(_db, rc);
    }

    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
};

sqlite3_int64 queryInt(sqlite3* db, const char* sql) {
    Statement statement(db, sql);
    return statement.step() ? statement.columnInt(0) : 0;
}

std::string queryText(sqlite3* db, const char* sql) {
    Statement statement(db, sql);
    return statement.step() ? statement.columnText(0) : std::string();
}

/// Empty when the store is sound, else the first problems that quick_check found.
std::string quickCheckProblems(sqlite3* db) {
    Statement statement(db, "PRAGMA quick_check(3)");
    std::string problems;
    while (statement.step()) {
        std::string row = statement.columnText(0);
        if (row == "ok")
            continue;
        // One report may span several lines; keep the log line whole.
        for (size_t at; (at = row.find('\n')) != std::string::npos;)
            row.replace(at, 1, "; ");
        problems += (problems.empty() ? "" : "; ") + row;
    }
    return problems;
}

/// Result codes that say the file itself is bad, as opposed to busy, full or forbidden.
bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_FORMAT || code == SQLITE_IOERR_SHORT_READ;
}

std::string quoted(const std::string& key) {
    return "\"" + key + "\"";
}

fs::path withSuffix(const fs::path& path, const std::string& suffix) {
    return fs::path(path.string() + suffix);
}

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

void fsyncPath(const fs::path& path, bool directory) {
    const int fd = ::open(path.c_str(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        throw std::system_error(error, std::generic_category(), "cannot flush " + path.string());
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

/// Renames a file and its -wal and -shm companions to "<file>.<label>-<UTC time>[-n]"; returns the new name.
fs::path moveAside(const fs::path& file, const std::string& label) {
    const std::string base = file.string() + "." + label + "-" + utcStamp();
    fs::path aside;
    for (int n = 1;; ++n) {
        aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        if (!pathExists(aside) && !pathExists(withSuffix(aside, "-wal")) &&
            !pathExists(withSuffix(aside, "-shm")))
            break;
    }
    try {
        if (pathExists(file))
            fs::rename(file, aside);
        for (const char* suffix : {"-wal", "-shm"})
            if (pathExists(withSuffix(file, suffix)))
                fs::rename(withSuffix(file, suffix), withSuffix(aside, suffix));
        fsyncPath(file.parent_path().empty() ? fs::path(".") : file.parent_path(), true);
    } catch (const std::exception& e) {
        throw SaveStoreError({}, "save store: cannot move " + file.string() + " aside to " + aside.string() +
                                     ": " + e.what());
    }
    return aside;
}

/// Which of a store file's journal companions (-wal, -shm) are on disk.
struct Companions {
    bool wal = false;
    bool shm = false;
};

Companions companionsOf(const fs::path& file) {
    return {pathExists(withSuffix(file, "-wal")), pathExists(withSuffix(file, "-shm"))};
}

/// Removes the journal companions that opening a damaged file created by itself, so that only what was on
/// disk before is moved aside with it: SQLite makes a -shm index (and an empty -wal) as soon as it reads a
/// file whose header asks for WAL. A -wal that holds anything is kept whoever made it.
void removeCompanionsMadeByTheCheck(const fs::path& file, const Companions& before) {
    std::error_code ec;
    const Companions after = companionsOf(file);
    const fs::path wal = withSuffix(file, "-wal");
    if (after.wal && !before.wal && fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) == 0 && !ec)
        fs::remove(wal, ec);
    if (after.shm && !before.shm)
        fs::remove(withSuffix(file, "-shm"), ec);
}

std::string modificationTime(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return "unknown time";
    std::tm utc{};
    gmtime_r(&info.st_mtime, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

std::vector<uint8_t> packIntList(const std::vector<int>& values) {
    std::vector<uint8_t> bytes;
    bytes.reserve(values.size() * 4);
    for (const int value : values) {
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(bits >> shift));
    }
    return bytes;
}

std::vector<int> unpackIntList(const std::vector<uint8_t>& bytes) {
    std::vector<int> values;
    values.reserve(bytes.size() / 4);
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        const uint32_t bits = uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 |
                              uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 3]) << 24;
        values.push_back(static_cast<int>(bits));
    }
    return values;
}

} // namespace

SqliteSaveStore::SqliteSaveStore(fs::path file) : _file(std::move(file)) {}

SqliteSaveStore::~SqliteSaveStore() {
    closeDb();
}

std::unique_ptr<SqliteSaveStore> SqliteSaveStore::open(const fs::path& dataDir) {
    try {
        DataDir::create(dataDir);
    } catch (const std::exception& e) {
        throw SaveStoreError({}, std::string("save store: ") + e.what());
    }
    std::unique_ptr<SqliteSaveStore> store(new SqliteSaveStore(dataDir / fileName));
    store->openFile();
    return store;
}

std::unique_ptr<SqliteSaveStore> SqliteSaveStore::openInMemory() {
    std::unique_ptr<SqliteSaveStore> store(new SqliteSaveStore(fs::path()));
    const int rc =
        sqlite3_open_v2(":memory:", &store->_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        throw SaveStoreError({},
                             std::string("save store: cannot open a store in memory: ") + sqlite3_errstr(rc));
    sqlite3_extended_result_codes(store->_db, 1);
    try {
        store->initialise(false);
    } catch (const SqliteFailure& e) {
        throw SaveStoreError({}, std::string("save store: cannot set up a store in memory: ") + e.what());
    }
    return store;
}

std::unique_ptr<SaveStore> SqliteSaveStore::openForGame(const fs::path& dataDir) {
    try {
        return open(dataDir);
    } catch (const std::exception& e) {
        engine::Log::error(std::string(e.what()) +
                           "; the game runs with a save store in memory and keeps nothing after this run");
        return openInMemory();
    }
}

fs::path SqliteSaveStore::backupFile() const {
    return _file.empty() ? fs::path() : withSuffix(_file, ".bak");
}

void SqliteSaveStore::closeDb() {
    if (_db)
        sqlite3_close_v2(_db);
    _db = nullptr;
}

void SqliteSaveStore::openFile() {
    std::error_code ec;
    const bool haveBackup = fs::is_regular_file(backupFile(), ec);
    const fs::file_status status = fs::status(_file, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        throw SaveStoreError({}, "save store: cannot look at " + _file.string() + ": " + ec.message());

    if (!fs::exists(status)) {
        // Journal files without their store would be replayed into the next new file; keep them aside.
        if (pathExists(withSuffix(_file, "-wal")) || pathExists(withSuffix(_file, "-shm"))) {
            const fs::path aside = moveAside(_file, "orphaned");
            engine::Log::warning("save store: " + _file.string() + " is missing but its journal files were " +
                                 "there; moved them to " + aside.string() + "-wal/-shm");
        }
        if (haveBackup) {
            recover("is missing", false);
            return;
        }
        if (const auto damage = tryOpen(false))
            throw SaveStoreError({}, "save store: cannot create " + _file.string() + ": " + *damage);
        engine::Log::info("save store: created a new empty store " + _file.string());
        backUp(false);
        return;
    }

    // A store that was never written is only acceptable when there is no backup to lose; with a backup an
    // empty or uninitialised file means the data went missing.
    std::optional<std::string> damage;
    const Companions before = companionsOf(_file);
    const fs::path wal = withSuffix(_file, "-wal");
    std::error_code sizeError;
    if (!fs::is_regular_file(status))
        damage = "it is not a regular file";
    else if (fs::file_size(_file, sizeError) == 0 && !sizeError && fs::is_regular_file(wal, sizeError) &&
             fs::file_size(wal, sizeError) > 0 && !sizeError)
        // SQLite deletes the journal of an empty file unseen; the store never writes that pair itself (the
        // switch to WAL writes the file's first page), so keep both for whoever looks into it.
        damage = "it is empty while its journal " + wal.string() + " is not";
    else
        damage = tryOpen(haveBackup);
    if (damage) {
        removeCompanionsMadeByTheCheck(_file, before);
        recover("is damaged (" + *damage + ")", true);
        return;
    }
    backUp(false);
}

std::optional<std::string> SqliteSaveStore::tryOpen(bool requireInitialised) {
    closeDb();
    const int rc = sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        closeDb();
        if (isDamage(rc))
            return "cannot be opened: " + message;
        throw SaveStoreError({}, "save store: cannot open " + _file.string() + ": " + message);
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    // Closing a file that turns out damaged must not checkpoint its journal into it.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    try {
        const auto applicationId = queryInt(_db, "PRAGMA application_id");
        const auto objects = queryInt(_db, "SELECT count(*) FROM sqlite_schema");
        if (applicationId == 0 && objects == 0) {
            if (requireInitialised) {
                closeDb();
                return "it holds no save data although a backup exists";
            }
            initialise(true);
        } else if (applicationId != kApplicationId) {
            closeDb();
            return "it is not a softserve save store (application id " + std::to_string(applicationId) + ")";
        } else {
            if (const std::string problems = quickCheckProblems(_db); !problems.empty()) {
                closeDb();
                return "the integrity check failed: " + problems;
            }
            if (const auto version = queryInt(_db, "PRAGMA user_version"); version > kSchemaVersion) {
                closeDb();
                throw SaveStoreError({}, "save store: " + _file.string() +
                                             " was written by a newer version of " + "the game (format " +
                                             std::to_string(version) + ", this one reads " +
                                             std::to_string(kSchemaVersion) + ")");
            }
            try {
                Statement probe(_db,
                                "SELECT key, record, type, text_value, int_value, real_value, blob_value "
                                "FROM kv LIMIT 0");
            } catch (const SqliteFailure& e) {
                if (isDamage(e.code))
                    throw;
                closeDb();
                return std::string("the key table is missing or malformed: ") + e.what();
            }
            if (const std::string mode = queryText(_db, "PRAGMA journal_mode=WAL"); mode != "wal")
                engine::Log::warning("save store: " + _file.string() + " runs in journal mode " + mode +
                                     " instead of WAL");
        }
        exec(_db, "PRAGMA synchronous=FULL");
        sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    } catch (const SqliteFailure& e) {
        closeDb();
        if (isDamage(e.code))
            return e.what();
        throw SaveStoreError({}, "save store: cannot open " + _file.string() + ": " + e.what());
    }
    return std::nullopt;
}

void SqliteSaveStore::initialise(bool wal) {
    if (wal) {
        // The journal mode cannot change inside a transaction; a kill right after this leaves a file with no
        // table, which the next open initialises again.
        if (const std::string mode = queryText(_db, "PRAGMA journal_mode=WAL"); mode != "wal")
            engine::Log::warning("save store: " + _file.string() + " runs in journal mode " + mode +
                                 " instead of WAL");
    }
    exec(_db, "BEGIN IMMEDIATE");
    try {
        exec(_db, kSchema);
        exec(_db, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
        exec(_db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
        exec(_db, "COMMIT");
    } catch (...) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteSaveStore::recover(const std::string& what, bool moveAsideFirst) {
    closeDb();
    std::string report = "save store " + _file.string() + " " + what;
    if (moveAsideFirst)
        report += "; moved it to " + moveAside(_file, "damaged").string();

    const fs::path backup = backupFile();
    std::error_code ec;
    if (fs::is_regular_file(backup, ec)) {
        const fs::path temporary = withSuffix(_file, ".restore.tmp");
        try {
            fs::copy_file(backup, temporary, fs::copy_options::overwrite_existing);
            fsyncPath(temporary, false);
            fs::rename(temporary, _file);
            fsyncPath(_file.parent_path(), true);
        } catch (const std::exception& e) {
            fs::remove(temporary, ec);
            // Starting empty here would overwrite the good backup at the next backup; refuse instead.
            throw SaveStoreError({},
                                 report + "; cannot restore the backup " + backup.string() + ": " + e.what());
        }
        const auto damage = tryOpen(true);
        if (!damage) {
            engine::Log::warning(report + "; restored the last good backup " + backup.string() +
                                 " (written " + modificationTime(backup) + ")");
            return;
        }
        closeDb();
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(withSuffix(_file, suffix), ec);
        report += "; the backup " + backup.string() + " is damaged too (" + *damage + ") and was moved to " +
                  moveAside(backup, "damaged").string();
    } else {
        report += "; there is no backup " + backup.string();
    }
    if (const auto damage = tryOpen(false))
        throw SaveStoreError({}, report + "; cannot create a new store: " + *damage);
    engine::Log::error(report + "; STARTING WITH AN EMPTY SAVE STORE");
    backUp(false);
}

bool SqliteSaveStore::writeBackup() {
    return backUp(true);
}

bool SqliteSaveStore::backUp(bool check) {
    if (_file.empty() || !_db)
        return false;
    const fs::path backup = backupFile();
    const fs::path temporary = withSuffix(backup, ".tmp");
    std::error_code ec;
    sqlite3* target = nullptr;
    // Another process (the game and the store command) may be writing the backup at the same moment. Holding
    // the store's write lock keeps the temporary file to one writer at a time and the copied state fixed; it
    // is taken on a second connection because a backup cannot read from a connection in a write transaction.
    struct WriteLock {
        sqlite3* db = nullptr;
        ~WriteLock() {
            if (db) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close_v2(db);
            }
        }
    } writeLock;
    try {
        const int lockRc = sqlite3_open_v2(_file.c_str(), &writeLock.db, SQLITE_OPEN_READWRITE, nullptr);
        if (lockRc != SQLITE_OK)
            fail(writeLock.db, lockRc);
        sqlite3_extended_result_codes(writeLock.db, 1);
        sqlite3_busy_timeout(writeLock.db, kBusyTimeoutMs);
        exec(writeLock.db, "BEGIN IMMEDIATE");
        if (check) {
            if (const std::string problems = quickCheckProblems(_db); !problems.empty()) {
                engine::Log::error("save store: not replacing the backup " + backup.string() +
                                   " with a copy of a store that fails its check: " + problems);
                return false;
            }
        }
        fs::remove(temporary, ec);
        fs::remove(withSuffix(temporary, "-journal"), ec);
        int rc =
            sqlite3_open_v2(temporary.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            fail(target, rc);
        sqlite3_backup* copy = sqlite3_backup_init(target, "main", _db, "main");
        if (!copy)
            fail(target, sqlite3_errcode(target));
        rc = sqlite3_backup_step(copy, -1);
        sqlite3_backup_finish(copy);
        if (rc != SQLITE_DONE)
            fail(target, rc);
        rc = sqlite3_close(target);
        target = nullptr;
        if (rc != SQLITE_OK)
            throw SqliteFailure(rc, sqlite3_errstr(rc));
        fsyncPath(temporary, false);
        fs::rename(temporary, backup);
        fsyncPath(backup.parent_path(), true);
        return true;
    } catch (const std::exception& e) {
        if (target)
            sqlite3_close_v2(target);
        fs::remove(temporary, ec);
        engine::Log::error("save store: cannot write the backup " + backup.string() + ": " + e.what() +
                           " (the previous backup, if any, is kept)");
        return false;
    }
}

std::string SqliteSaveStore::describe(const std::string& key) const {
    return "save store" + (_file.empty() ? std::string() : " " + _file.string()) + ": key " + quoted(key);
}

template <typename Bind>
void SqliteSaveStore::put(const std::string& key, SaveValueType type, Bind bind) {
    const std::string_view typeName = saveValueTypeName(type);
    if (key.empty())
        throw SaveStoreError(key,
                             "save store: cannot save a " + std::string(typeName) + " under an empty key");
    if (isImageKey(key) && type != SaveValueType::Image)
        throw SaveStoreError(key, describe(key) +
                                      " ends in \".png\" and holds pictures only; cannot save a " +
                                      std::string(typeName) + " there");
    try {
        Statement statement(
            _db, "INSERT OR REPLACE INTO kv (key, record, type, text_value, int_value, real_value, "
                 "blob_value) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        statement.bindText(1, key);
        statement.bindText(2, recordOf(key));
        statement.bindText(3, typeName);
        bind(statement);
        statement.step();
    } catch (const SqliteFailure& e) {
        throw SaveStoreError(key,
                             describe(key) + ": cannot save the " + std::string(typeName) + ": " + e.what());
    }
}

template <typename Read>
auto SqliteSaveStore::fetch(const std::string& key, SaveValueType expected, Read read) const {
    const std::string expectedName(saveValueTypeName(expected));
    try {
        Statement statement(
            _db, "SELECT type, text_value, int_value, real_value, blob_value FROM kv WHERE key = ?1");
        statement.bindText(1, key);
        if (!statement.step())
            throw SaveStoreError(key, describe(key) + " is absent (expected a value of type " + expectedName +
                                          ")");
        const std::string stored = statement.columnText(0);
        if (stored != expectedName)
            throw SaveStoreError(key, describe(key) + " holds a value of type " + stored + ", not " +
                                          expectedName);
        return read(statement);
    } catch (const SqliteFailure& e) {
        throw SaveStoreError(key, describe(key) + ": cannot load the " + expectedName + ": " + e.what());
    }
}

bool SqliteSaveStore::exists(const std::string& key) const {
    try {
        Statement statement(_db, isTagged(key) ? "SELECT 1 FROM kv WHERE key = ?1"
                                               : "SELECT 1 FROM kv WHERE record = ?1 LIMIT 1");
        statement.bindText(1, key);
        return statement.step();
    } catch (const SqliteFailure& e) {
        throw SaveStoreError(key, describe(key) + ": cannot test whether it exists: " + e.what());
    }
}

void SqliteSaveStore::save(const std::string& key, const std::string& value) {
    put(key, SaveValueType::String, [&](Statement& s) { s.bindText(4, value); });
}

void SqliteSaveStore::save(const std::string& key, int value) {
    put(key, SaveValueType::Int, [&](Statement& s) { s.bindInt(5, value); });
}

void SqliteSaveStore::save(const std::string& key, double value) {
    // SQLite turns a NaN into NULL; storing it would lose the value and poison the balance it came from.
    if (std::isnan(value))
        throw SaveStoreError(key, describe(key) + ": cannot save NaN as a double; the old value is kept");
    put(key, SaveValueType::Double, [&](Statement& s) { s.bindDouble(6, value); });
}

void SqliteSaveStore::save(const std::string& key, bool value) {
    put(key, SaveValueType::Bool, [&](Statement& s) { s.bindInt(5, value ? 1 : 0); });
}

void SqliteSaveStore::saveIntList(const std::string& key, const std::vector<int>& values) {
    const std::vector<uint8_t> bytes = packIntList(values);
    put(key, SaveValueType::IntList, [&](Statement& s) { s.bindBlob(7, bytes); });
}

void SqliteSaveStore::saveImage(const std::string& key, const engine::RgbaImage& image) {
    if (!isImageKey(key))
        throw SaveStoreError(key, describe(key) +
                                      " does not end in \".png\"; pictures are saved under such keys only");
    std::vector<uint8_t> bytes;
    try {
        bytes = PngCodec::encode(image);
    } catch (const PngError& e) {
        throw SaveStoreError(key, describe(key) + ": cannot save the picture: " + e.what());
    }
    put(key, SaveValueType::Image, [&](Statement& s) { s.bindBlob(7, bytes); });
}

std::string SqliteSaveStore::loadString(const std::string& key) const {
    return fetch(key, SaveValueType::String, [](const Statement& s) { return s.columnText(1); });
}

int SqliteSaveStore::loadInt(const std::string& key) const {
    return fetch(key, SaveValueType::Int,
                 [](const Statement& s) { return static_cast<int>(s.columnInt(2)); });
}

double SqliteSaveStore::loadDouble(const std::string& key) const {
    return fetch(key, SaveValueType::Double, [](const Statement& s) { return s.columnDouble(3); });
}

bool SqliteSaveStore::loadBool(const std::string& key) const {
    return fetch(key, SaveValueType::Bool, [](const Statement& s) { return s.columnInt(2) != 0; });
}

std::vector<int> SqliteSaveStore::loadIntList(const std::string& key) const {
    return fetch(key, SaveValueType::IntList,
                 [](const Statement& s) { return unpackIntList(s.columnBlob(4)); });
}

std::vector<uint8_t> SqliteSaveStore::loadPngBytes(const std::string& key) const {
    return fetch(key, SaveValueType::Image, [](const Statement& s) { return s.columnBlob(4); });
}

engine::RgbaImage SqliteSaveStore::loadImage(const std::string& key) const {
    const std::vector<uint8_t> bytes = loadPngBytes(key);
    try {
        return PngCodec::decode(bytes);
    } catch (const PngError& e) {
        throw SaveStoreError(key, describe(key) + ": the stored picture cannot be read: " + e.what());
    }
}

void SqliteSaveStore::deleteKey(const std::string& key) {
    try {
        Statement statement(_db, isTagged(key) ? "DELETE FROM kv WHERE key = ?1"
                                               : "DELETE FROM kv WHERE record = ?1");
        statement.bindText(1, key);
        statement.step();
    } catch (const SqliteFailure& e) {
        throw SaveStoreError(key, describe(key) + ": cannot delete it: " + e.what());
    }
}

std::vector<std::string> SqliteSaveStore::keys() const {
    try {
        Statement statement(_db, "SELECT key FROM kv ORDER BY key");
        std::vector<std::string> result;
        while (statement.step())
            result.push_back(statement.columnText(0));
        return result;
    } catch (const SqliteFailure& e) {
        throw SaveStoreError({}, "save store: cannot list the keys: " + std::string(e.what()));
    }
}

std::optional<SaveValueType> SqliteSaveStore::typeOf(const std::string& key) const {
    try {
        Statement statement(_db, "SELECT type FROM kv WHERE key = ?1");
        statement.bindText(1, key);
        if (!statement.step())
            return std::nullopt;
        return parseSaveValueType(statement.columnText(0));
    } catch (const SqliteFailure& e) {
        throw SaveStoreError(key, describe(key) + ": cannot read its type: " + e.what());
    }
}

} // namespace platform
