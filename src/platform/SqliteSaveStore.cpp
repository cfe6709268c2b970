#include "platform/SqliteSaveStore.h"

#include <cassert>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <set>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"
#include "platform/DataDir.h"
#include "platform/PngCodec.h"
#include "platform/PngError.h"
#include "platform/SaveStoreError.h"
#include "platform/StoreFaults.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

using Kind = SaveStoreError::Kind;

// "SFSV" in the file header marks a softserve save store; any other database is not ours.
constexpr int kApplicationId = 0x53465356;

// One row per key. `record` is the part of the key before "?tag=", so that the existence of a record is an
// indexed equality test (a LIKE pattern would treat the "_" of "galleryData_3" as a wildcard). `real_value`
// has no declared type on purpose: with REAL affinity SQLite stores whole doubles as integers and -0.0 comes
// back as 0.0. A picture is either a file of the picture folder (`text_value` its name, `int_value` its
// size times 2^32 plus its CRC-32) or, in a store in memory, its PNG bytes in `blob_value`. `meta` holds the
// generation, which every write transaction counts up, so that a backup can tell whether it is behind.
std::string kvTable(const char* name) {
    return std::string("CREATE TABLE IF NOT EXISTS ") + name + R"sql( (
    key        TEXT NOT NULL PRIMARY KEY,
    record     TEXT NOT NULL,
    type       TEXT NOT NULL,
    text_value TEXT,
    int_value  INTEGER,
    real_value,
    blob_value BLOB,
    CHECK ((text_value IS NULL) + (int_value IS NULL) + (real_value IS NULL) + (blob_value IS NULL) =
           CASE WHEN type = 'image' AND blob_value IS NULL THEN 2 ELSE 3 END),
    CHECK (CASE type
        WHEN 'string'  THEN typeof(text_value) = 'text'
        WHEN 'int'     THEN typeof(int_value) = 'integer' AND int_value BETWEEN -2147483648 AND 2147483647
        WHEN 'bool'    THEN int_value IN (0, 1)
        WHEN 'double'  THEN typeof(real_value) = 'real'
        WHEN 'intlist' THEN typeof(blob_value) = 'blob' AND length(blob_value) % 4 = 0
        WHEN 'image'   THEN typeof(blob_value) = 'blob' OR
                            (typeof(text_value) = 'text' AND typeof(int_value) = 'integer')
        ELSE 0 END)
);
)sql";
}

constexpr const char* kIndexAndMeta = R"sql(
CREATE INDEX IF NOT EXISTS kv_record ON kv (record);
CREATE TABLE IF NOT EXISTS meta (name TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL);
INSERT OR IGNORE INTO meta (name, value) VALUES ('generation', 0);
)sql";

/// A failed SQLite call, with its extended result code and the operating system's errno at the failure.
class SqliteFailure : public std::runtime_error {
public:
    SqliteFailure(int code, const std::string& message, int systemError)
        : std::runtime_error(message), code(code), systemError(systemError) {}
    int code;
    int systemError;
};

[[noreturn]] void fail(sqlite3* db, int rc) {
    throw SqliteFailure(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), db ? sqlite3_system_errno(db) : 0);
}

void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SqliteFailure(sqlite3_extended_errcode(db), text, sqlite3_system_errno(db));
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
        fail(_db, sqlite3_extended_errcode(_db));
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

/// What the header and the schema of a store file say about it.
struct Look {
    sqlite3_int64 applicationId = 0;
    sqlite3_int64 version = 0;
    sqlite3_int64 objects = 0;

    bool uninitialised() const { return applicationId == 0 && objects == 0; }
};

Look look(sqlite3* db) {
    return {queryInt(db, "PRAGMA application_id"), queryInt(db, "PRAGMA user_version"),
            queryInt(db, "SELECT count(*) FROM sqlite_schema")};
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

/// Result codes that prove the file's content bad. Every other failure (cannot open, busy, locked, no
/// memory, full, read-only, input/output errors) says nothing about the content and leaves it alone.
bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           code == SQLITE_IOERR_SHORT_READ;
}

/// The operating system's reason for a failed SQLite call, with SQLite's own words after it.
std::string reasonOf(int code, int systemError, const std::string& message) {
    int error = systemError;
    if (error == 0 && (code & 0xff) == SQLITE_FULL)
        error = ENOSPC;
    if (error == 0 && (code & 0xff) == SQLITE_NOMEM)
        error = ENOMEM;
    return error ? std::string(std::strerror(error)) + " (" + message + ")" : message;
}

bool isBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string quoted(const std::string& key) {
    return "\"" + key + "\"";
}

fs::path withSuffix(const fs::path& path, const std::string& suffix) {
    return fs::path(path.string() + suffix);
}

fs::path folderOf(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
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
    const int fd = StoreFaults::open(path.string(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        throw std::system_error(error, std::generic_category(), "cannot flush " + path.string());
}

bool pathExists(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

/// True only when the path is known not to be there: a folder that cannot be searched, or a file in the
/// place of a folder, is not "absent" (opening reports those with their cause).
bool pathAbsent(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

/// The errno that keeps the store's files (the file, its -wal and -shm, the folder) from being opened for
/// reading and writing; 0 when nothing does. Asked with access() and never with open(): closing a
/// descriptor of a file drops every POSIX lock this process holds on it, including those of another
/// connection to the same store. A process out of descriptors is found by opening something else.
int openProblem(const fs::path& file, std::string* which) {
    const auto blame = [&](const fs::path& path, int error) {
        if (which)
            *which = path.string();
        return error;
    };
    const int spare = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (spare < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOMEM))
        return blame(file, errno);
    if (spare >= 0)
        ::close(spare);
    const fs::path folder = folderOf(file);
    if (StoreFaults::access(folder.string(), W_OK | X_OK) != 0)
        return blame(folder, errno);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path path = withSuffix(file, suffix);
        struct stat info {};
        // A missing file, or one that is not a plain file, is judged by the checks of its content.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // Another process closing the store's last connection removes its companions at any moment:
        // one gone between the two looks is not a problem.
        if (StoreFaults::access(path.string(), R_OK | W_OK) != 0 && errno != ENOENT)
            return blame(path, errno);
    }
    return 0;
}

std::string inUseMessage(const fs::path& file, std::chrono::milliseconds waited) {
    const auto tenths = (waited.count() + 50) / 100;
    return "save store " + file.string() +
           ": the store is in use by another softserve process (the game or another store command) and " +
           "stayed locked for " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
           " s; nothing was changed, try again when it is done";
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
        fsyncPath(folderOf(file), true);
    } catch (const std::exception& e) {
        throw SaveStoreError(
            {}, "save store: cannot move " + file.string() + " aside to " + aside.string() + ": " + e.what(),
            Kind::Storage);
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

/// Gives the store's own files that lack them the owner's read and write bits and nothing else (0600):
/// SQLite makes the -wal and -shm companions with the mode of the store file, so a store file that was
/// read-only for a while would leave companions that keep it unwritable after its mode is mended.
void mendModes(const fs::path& file, bool storeFileToo) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (*suffix == '\0' && !storeFileToo)
            continue;
        const fs::path path = withSuffix(file, suffix);
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if ((info.st_mode & 07777) != 0600)
            ::chmod(path.c_str(), 0600);
    }
}

/// "2024-06-11 10:00:00 UTC, 3 h 12 min ago": when a file was last written and how long ago that is.
std::string writtenWhen(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return "at an unknown time";
    std::tm utc{};
    gmtime_r(&info.st_mtime, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    const long long seconds = std::max<long long>(0, std::time(nullptr) - info.st_mtime);
    std::string age;
    if (seconds < 60)
        age = std::to_string(seconds) + " s";
    else if (seconds < 3600)
        age = std::to_string(seconds / 60) + " min";
    else if (seconds < 2 * 86400)
        age = std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min";
    else
        age = std::to_string(seconds / 86400) + " days";
    return std::string(text) + ", " + age + " ago";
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

sqlite3_int64 packPicture(uint64_t size, uint32_t checksum) {
    return sqlite3_int64(size << 32 | checksum);
}

/// An exclusive lock on the data folder, held while a process decides that a store is damaged or missing
/// and recovers it, so that two processes never move aside or restore the same file one after the other.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder) {
        _fd = StoreFaults::open(folder.string(), O_RDONLY | O_DIRECTORY);
        if (_fd < 0 || ::flock(_fd, LOCK_EX) != 0) {
            const int error = errno;
            if (_fd >= 0)
                ::close(_fd);
            throw SaveStoreError(
                {}, "save store: cannot lock the folder " + folder.string() + ": " + std::strerror(error),
                Kind::Storage);
        }
    }
    ~FolderLock() { ::close(_fd); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int _fd = -1;
};

/// A second connection to the store file that holds its write lock for the lifetime of the object.
class WriteLock {
public:
    WriteLock(const fs::path& file, std::chrono::milliseconds timeout) {
        const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, StoreFaults::vfs());
        if (rc != SQLITE_OK) {
            const int code = rc;
            SqliteFailure failure(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc),
                                  db ? sqlite3_system_errno(db) : 0);
            sqlite3_close_v2(db);
            db = nullptr;
            throw failure;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, int(timeout.count()));
        try {
            exec(db, "BEGIN IMMEDIATE");
        } catch (...) {
            sqlite3_close_v2(db);
            db = nullptr;
            throw;
        }
    }
    ~WriteLock() {
        if (db) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
        }
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    sqlite3* db = nullptr;
};

/// The generation of a backup file, read without making journal files beside it; none when it cannot be
/// read.
std::optional<sqlite3_int64> generationOf(const fs::path& backup) {
    sqlite3* db = nullptr;
    std::optional<sqlite3_int64> generation;
    if (sqlite3_open_v2(backup.c_str(), &db, SQLITE_OPEN_READONLY, StoreFaults::vfs()) == SQLITE_OK) {
        try {
            Statement statement(db, "SELECT value FROM meta WHERE name = 'generation'");
            if (statement.step())
                generation = statement.columnInt(0);
        } catch (const SqliteFailure&) {
        }
    }
    sqlite3_close_v2(db);
    return generation;
}

/// Whether a damaged store was moved aside in the folder; the pictures it names are kept while it is there.
bool damagedStoresAside(const fs::path& file) {
    std::error_code ec;
    const std::string prefix = file.filename().string() + ".damaged-";
    for (const auto& entry : fs::directory_iterator(folderOf(file), ec))
        if (entry.path().filename().string().starts_with(prefix))
            return true;
    return false;
}

/// Removes the temporary backup files "<backup>.tmp-<pid>" of processes that have ended.
void removeStaleTemporaries(const fs::path& backup) {
    std::error_code ec;
    const std::string prefix = backup.filename().string() + ".tmp-";
    for (const auto& entry : fs::directory_iterator(folderOf(backup), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.empty() || digits.size() > 10 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t owner = pid_t(std::stoll(digits));
        if (owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
            fs::remove(entry.path(), ec);
    }
}

} // namespace

struct SqliteSaveStore::ImageJob {
    std::string key;
    engine::RgbaImage image;
    Alongside alongside;
    ImageSaved done;
    // Set by the worker.
    bool finished = false;
    std::optional<std::string> error;
    std::vector<uint8_t> png;       // a store in memory keeps the bytes
    PictureFolder::Written written; // a store on disk writes them to a temporary file
};

SqliteSaveStore::SqliteSaveStore(fs::path file, const Options& options)
    : _file(std::move(file)), _options(options),
      _pictures(_file.empty() ? fs::path() : folderOf(_file) / PictureFolder::folderName) {}

SqliteSaveStore::~SqliteSaveStore() {
    {
        std::lock_guard lock(_jobsMutex);
        for (const auto& job : _jobs)
            job->done = nullptr;
    }
    try {
        flush();
    } catch (const std::exception& e) {
        engine::Log::error(std::string("save store: a picture still being saved at close was lost: ") +
                           e.what());
    }
    stopWorker();
    if (_writtenSinceBackup)
        backUp(true);
    closeDb();
}

std::unique_ptr<SqliteSaveStore> SqliteSaveStore::open(const fs::path& dataDir) {
    return open(dataDir, Options{});
}

std::unique_ptr<SqliteSaveStore> SqliteSaveStore::open(const fs::path& dataDir, const Options& options) {
    if (!options.createIfMissing && pathAbsent(dataDir / fileName) &&
        pathAbsent(withSuffix(dataDir / fileName, ".bak")))
        throw SaveStoreError({}, "no save store in " + dataDir.string(), Kind::Missing);
    try {
        DataDir::create(dataDir);
    } catch (const std::exception& e) {
        throw SaveStoreError({}, std::string("save store: ") + e.what(), Kind::Storage);
    }
    std::unique_ptr<SqliteSaveStore> store(new SqliteSaveStore(dataDir / fileName, options));
    store->openFile();
    return store;
}

std::unique_ptr<SaveStore> SqliteSaveStore::openForGame(const fs::path& dataDir) {
    return open(dataDir);
}

std::unique_ptr<SqliteSaveStore> SqliteSaveStore::openInMemory() {
    std::unique_ptr<SqliteSaveStore> store(new SqliteSaveStore(fs::path(), Options{}));
    const int rc =
        sqlite3_open_v2(":memory:", &store->_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        throw SaveStoreError({},
                             std::string("save store: cannot open a store in memory: ") + sqlite3_errstr(rc),
                             Kind::Storage);
    sqlite3_extended_result_codes(store->_db, 1);
    try {
        store->initialise(false);
    } catch (const SqliteFailure& e) {
        throw SaveStoreError({}, std::string("save store: cannot set up a store in memory: ") + e.what(),
                             Kind::Storage);
    }
    return store;
}

fs::path SqliteSaveStore::backupFile() const {
    return _file.empty() ? fs::path() : withSuffix(_file, ".bak");
}

fs::path SqliteSaveStore::pictureFolder() const {
    return _file.empty() ? fs::path() : _pictures.folder();
}

void SqliteSaveStore::closeDb() {
    if (_db)
        sqlite3_close_v2(_db);
    _db = nullptr;
}

void SqliteSaveStore::openFile() {
    // Companions left read-only by an earlier failure would keep the store unwritable; mend them first.
    mendModes(_file, false);
    // SQLite answers "unable to open database file" alike for a missing file, too many open files, a
    // refused permission and a read-only disk, and opens a file it cannot write read-only; ask the system
    // first, so that only a file's content is ever judged as damage.
    std::string which;
    if (const int error = openProblem(_file, &which))
        throw SaveStoreError({}, "save store: cannot open " + which + ": " + std::strerror(error),
                             Kind::Storage);

    const auto isMissing = [&] { return !pathExists(_file); };
    if (isMissing()) {
        std::error_code ec;
        const bool orphans = pathExists(withSuffix(_file, "-wal")) || pathExists(withSuffix(_file, "-shm"));
        if (orphans || fs::is_regular_file(backupFile(), ec)) {
            FolderLock lock(folderOf(_file));
            if (isMissing()) {
                // Journal files without their store would be replayed into the next new file; keep them.
                if (pathExists(withSuffix(_file, "-wal")) || pathExists(withSuffix(_file, "-shm"))) {
                    const fs::path aside = moveAside(_file, "orphaned");
                    engine::Log::warning("save store: " + _file.string() +
                                         " is missing but its journal files were there; moved them to " +
                                         aside.string() + "-wal/-shm");
                }
                if (fs::is_regular_file(backupFile(), ec)) {
                    recover("is missing", false);
                    return;
                }
            }
        }
    }
    if (isMissing()) {
        if (const auto damage = tryOpen(false)) {
            // Another process put something unreadable there in the meantime: judged like any file below.
            closeDb();
        } else {
            backUp(false);
            return;
        }
    }

    // A store that was never written is only acceptable when there is no backup to lose; with a backup an
    // empty or uninitialised file means the data went missing.
    const auto judge = [&]() -> std::optional<std::string> {
        std::error_code ec;
        const bool haveBackup = fs::is_regular_file(backupFile(), ec);
        struct stat info {};
        if (::lstat(_file.c_str(), &info) != 0)
            return std::nullopt; // gone: recovered by another process, opened again below
        if (!S_ISREG(info.st_mode))
            return "it is not a regular file";
        const fs::path wal = withSuffix(_file, "-wal");
        struct stat walInfo {};
        if (info.st_size == 0 && ::lstat(wal.c_str(), &walInfo) == 0 && S_ISREG(walInfo.st_mode) &&
            walInfo.st_size > 0)
            // SQLite deletes the journal of an empty file unseen; the store never writes that pair itself
            // (the switch to WAL writes the file's first page), so keep both for whoever looks into it.
            return "it is empty while its journal " + wal.string() + " is not";
        return tryOpen(haveBackup);
    };
    const Companions before = companionsOf(_file);
    auto damage = judge();
    if (!damage && _db) {
        backUp(false);
        return;
    }
    // Judge again holding the folder lock: another process may have recovered the file meanwhile.
    closeDb();
    FolderLock lock(folderOf(_file));
    if (isMissing()) {
        if (std::error_code ec; fs::is_regular_file(backupFile(), ec)) {
            recover("is missing", false);
            return;
        }
        if (tryOpen(false))
            throw SaveStoreError({}, "save store: cannot create " + _file.string(), Kind::Storage);
        backUp(false);
        return;
    }
    damage = judge();
    if (!damage) {
        backUp(false);
        return;
    }
    removeCompanionsMadeByTheCheck(_file, before);
    recover("is damaged (" + *damage + ")", true);
}

std::optional<std::string> SqliteSaveStore::tryOpen(bool requireInitialised) {
    closeDb();
    const auto failure = [&](int code, const std::string& message, int systemError) {
        if (isBusy(code))
            return SaveStoreError({}, inUseMessage(_file, _options.lockTimeout), Kind::InUse);
        int error = systemError;
        std::string which = _file.string();
        if (error == 0 && ((code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_IOERR ||
                           (code & 0xff) == SQLITE_READONLY))
            error = openProblem(_file, &which);
        if (error == 0 && (code & 0xff) == SQLITE_NOMEM)
            error = ENOMEM;
        if (error == 0 && (code & 0xff) == SQLITE_FULL)
            error = ENOSPC;
        return SaveStoreError(
            {},
            "save store: cannot open " + which + ": " +
                (error ? std::string(std::strerror(error)) + " (" + message + ")" : message),
            Kind::Storage);
    };
    const int rc =
        sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, StoreFaults::vfs());
    if (rc != SQLITE_OK) {
        const std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        const int systemError = _db ? sqlite3_system_errno(_db) : 0;
        closeDb();
        if (isDamage(rc))
            return "cannot be opened: " + message;
        throw failure(rc, message, systemError);
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, int(_options.lockTimeout.count()));
    // Closing a file that turns out damaged must not checkpoint its journal into it.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    try {
        Look seen = look(_db);
        if (seen.uninitialised()) {
            if (auto refusal = initialise(requireInitialised)) {
                closeDb();
                return refusal;
            }
            seen = look(_db);
        }
        if (seen.applicationId != kApplicationId) {
            closeDb();
            return "it is not a softserve save store (application id " + std::to_string(seen.applicationId) +
                   ")";
        }
        if (seen.version > schemaVersion) {
            closeDb();
            throw SaveStoreError({},
                                 "save store: " + _file.string() +
                                     " was written by a newer version of the game " + "(format " +
                                     std::to_string(seen.version) + ", this one reads " +
                                     std::to_string(schemaVersion) + "); it is left as it is",
                                 Kind::Storage);
        }
        if (const std::string problems = quickCheckProblems(_db); !problems.empty()) {
            closeDb();
            return "the integrity check failed: " + problems;
        }
        try {
            Statement probe(_db, "SELECT key, record, type, text_value, int_value, real_value, blob_value "
                                 "FROM kv LIMIT 0");
        } catch (const SqliteFailure& e) {
            if (isDamage(e.code) || !(e.code == SQLITE_ERROR))
                throw;
            closeDb();
            return std::string("the key table is missing or malformed: ") + e.what();
        }
        if (seen.version < schemaVersion)
            upgrade();
        switchToWal();
        exec(_db, "PRAGMA synchronous=FULL");
        sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    } catch (const SqliteFailure& e) {
        closeDb();
        if (isDamage(e.code))
            return e.what();
        throw failure(e.code, e.what(), e.systemError);
    }
    mendModes(_file, false);
    return std::nullopt;
}

std::optional<std::string> SqliteSaveStore::initialise(bool requireInitialised) {
    // Several processes may find the same new file at once: each looks again holding the write lock, so
    // the one that comes second sees a store, not a half-made file. The journal mode cannot change inside a
    // transaction, so the first look only decides whether to switch it; a kill right after the switch
    // leaves a file with no table, which the next open initialises again.
    const auto lookAgain = [&]() -> std::optional<std::optional<std::string>> {
        exec(_db, "BEGIN IMMEDIATE");
        const Look seen = look(_db);
        if (!seen.uninitialised() || requireInitialised) {
            exec(_db, "ROLLBACK");
            if (!seen.uninitialised())
                return std::optional<std::string>();
            return std::optional<std::string>("it holds no save data although a backup exists");
        }
        return std::nullopt; // still to be set up, with the write lock held
    };
    if (!_file.empty()) {
        if (auto decided = lookAgain())
            return *decided;
        exec(_db, "ROLLBACK");
        switchToWal();
    }
    if (auto decided = lookAgain())
        return *decided;
    try {
        exec(_db, kvTable("kv"));
        exec(_db, kIndexAndMeta);
        exec(_db, "PRAGMA application_id=" + std::to_string(kApplicationId));
        exec(_db, "PRAGMA user_version=" + std::to_string(schemaVersion));
        exec(_db, "COMMIT");
    } catch (...) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (!_file.empty()) {
        mendModes(_file, true);
        engine::Log::info("save store: created a new empty store " + _file.string());
    }
    return std::nullopt;
}

void SqliteSaveStore::switchToWal() {
    // The switch needs the file to itself, and SQLite does not wait for it when another process holds
    // the write lock of a file still in rollback mode (it answers "locked" at once): wait here, up to
    // the lock wait. Once one process has switched, the others find WAL already on.
    const auto giveUp = std::chrono::steady_clock::now() + _options.lockTimeout;
    for (int attempt = 0;; ++attempt) {
        try {
            if (const std::string mode = queryText(_db, "PRAGMA journal_mode=WAL"); mode != "wal")
                engine::Log::warning("save store: " + _file.string() + " runs in journal mode " + mode +
                                     " instead of WAL");
            return;
        } catch (const SqliteFailure& e) {
            if (!isBusy(e.code) || std::chrono::steady_clock::now() >= giveUp)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(1 + attempt, 20)));
    }
}

void SqliteSaveStore::upgrade() {
    exec(_db, "BEGIN IMMEDIATE");
    std::vector<std::string> placed;
    try {
        const sqlite3_int64 version = queryInt(_db, "PRAGMA user_version");
        if (version >= schemaVersion) {
            exec(_db, "ROLLBACK");
            return;
        }
        // Format 1 kept pictures inside the file, and its table check allows no file names: copy the rows
        // into a table of the current form and move the pictures out into files.
        exec(_db, kvTable("kv_current"));
        exec(_db, "INSERT INTO kv_current SELECT key, record, type, text_value, int_value, real_value, "
                  "blob_value FROM kv");
        exec(_db, "DROP TABLE kv");
        exec(_db, "ALTER TABLE kv_current RENAME TO kv");
        exec(_db, kIndexAndMeta);
        size_t moved = 0;
        if (!_file.empty()) {
            std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures;
            {
                Statement rows(_db, "SELECT key, blob_value FROM kv WHERE type = 'image' AND blob_value IS "
                                    "NOT NULL");
                while (rows.step())
                    pictures.emplace_back(rows.columnText(0), rows.columnBlob(1));
            }
            for (const auto& [key, png] : pictures) {
                const PictureFolder::Written written = _pictures.writeTemporary(png);
                placed.push_back(_pictures.place(written.temporary, key));
                Statement update(_db,
                                 "UPDATE kv SET text_value = ?1, int_value = ?2, blob_value = NULL WHERE "
                                 "key = ?3");
                update.bindText(1, placed.back());
                update.bindInt(2, packPicture(written.size, written.checksum));
                update.bindText(3, key);
                update.step();
                ++moved;
            }
        }
        exec(_db, "PRAGMA user_version=" + std::to_string(schemaVersion));
        exec(_db, "COMMIT");
        engine::Log::info("save store: " + _file.string() + " upgraded from format " +
                          std::to_string(version) + " to " + std::to_string(schemaVersion) + " (" +
                          std::to_string(moved) + " pictures moved into " + _pictures.folder().string() +
                          ")");
        if (moved > 0)
            sqlite3_exec(_db, "VACUUM", nullptr, nullptr, nullptr); // give back the pictures' pages
    } catch (...) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        for (const std::string& name : placed)
            _pictures.discard(name);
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
        const fs::path temporary = withSuffix(_file, ".restore.tmp-" + std::to_string(::getpid()));
        const std::string when = writtenWhen(backup);
        try {
            fs::copy_file(backup, temporary, fs::copy_options::overwrite_existing);
            ::chmod(temporary.c_str(), 0600);
            fsyncPath(temporary, false);
            fs::rename(temporary, _file);
            fsyncPath(folderOf(_file), true);
        } catch (const std::exception& e) {
            fs::remove(temporary, ec);
            // Starting empty here would overwrite the good backup at the next backup; refuse instead.
            throw SaveStoreError({},
                                 report + "; cannot restore the backup " + backup.string() + ": " + e.what(),
                                 Kind::Storage);
        }
        const auto damage = tryOpen(true);
        if (!damage) {
            engine::Log::warning(report + "; restored the last good backup " + backup.string() +
                                 " (written " + when + "); changes made after that are lost");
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
        throw SaveStoreError({}, report + "; cannot create a new store: " + *damage, Kind::Storage);
    engine::Log::error(report + "; STARTING WITH AN EMPTY SAVE STORE");
    backUp(false);
}

bool SqliteSaveStore::writeBackup() {
    return backUp(true);
}

bool SqliteSaveStore::backUp(bool check) {
    if (_file.empty() || !_db)
        return false;
    assert(_transactionDepth == 0 && "the backup copies committed state only");
    const fs::path backup = backupFile();
    // A name of this process's own: another process may be writing its temporary at the same moment.
    const fs::path temporary = withSuffix(backup, ".tmp-" + std::to_string(::getpid()));
    std::error_code ec;
    sqlite3* target = nullptr;
    const auto generation = [](sqlite3* db) {
        return queryInt(db, "SELECT value FROM meta WHERE name = 'generation'");
    };
    try {
        // Most opens find the backup up to date, and need neither the lock nor more files for it.
        if (generationOf(backup) == generation(_db)) {
            _writtenSinceBackup = false;
            return true;
        }
        // Holding the store's write lock keeps the copied state fixed and the backups of two processes one
        // after the other, so an older copy never replaces a newer one; it is taken on a second connection
        // because a backup cannot read from a connection in a write transaction.
        WriteLock lock(_file, _options.lockTimeout);
        // SQLite gives an empty journal the store file's mode again as each connection opens it.
        mendModes(_file, false);
        if (generationOf(backup) == generation(lock.db)) {
            _writtenSinceBackup = false;
            return true;
        }
        if (check) {
            if (const std::string problems = quickCheckProblems(_db); !problems.empty()) {
                engine::Log::error("save store: not replacing the backup " + backup.string() +
                                   " with a copy of a store that fails its check: " + problems);
                return false;
            }
        }
        fs::remove(temporary, ec);
        fs::remove(withSuffix(temporary, "-journal"), ec);
        int rc = sqlite3_open_v2(temporary.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 StoreFaults::vfs());
        if (rc != SQLITE_OK)
            fail(target, rc);
        sqlite3_backup* copy = sqlite3_backup_init(target, "main", _db, "main");
        if (!copy)
            fail(target, sqlite3_errcode(target));
        rc = sqlite3_backup_step(copy, -1);
        sqlite3_backup_finish(copy);
        if (rc != SQLITE_DONE)
            fail(target, rc);
        // A plain file that opens without journal companions (the copy took the store's WAL header).
        exec(target, "PRAGMA journal_mode=DELETE");
        rc = sqlite3_close(target);
        target = nullptr;
        if (rc != SQLITE_OK)
            throw SqliteFailure(rc, sqlite3_errstr(rc), 0);
        ::chmod(temporary.c_str(), 0600);
        fsyncPath(temporary, false);
        fs::rename(temporary, backup);
        fsyncPath(folderOf(backup), true);
        _writtenSinceBackup = false;

        // Pictures that neither the store nor its backup name any more (replaced, deleted, or written by a
        // process killed before its commit) go now, while the write lock keeps new ones from being placed.
        // While a damaged store lies aside they stay: it may name them.
        if (!damagedStoresAside(_file)) {
            std::set<std::string> referenced;
            Statement names(lock.db, "SELECT text_value FROM kv WHERE type = 'image' AND blob_value IS NULL");
            while (names.step())
                referenced.insert(names.columnText(0));
            _pictures.removeUnreferenced(referenced);
        }
        removeStaleTemporaries(backup);
        return true;
    } catch (const std::exception& e) {
        if (target)
            sqlite3_close_v2(target);
        fs::remove(temporary, ec);
        fs::remove(withSuffix(temporary, "-journal"), ec);
        const auto* failure = dynamic_cast<const SqliteFailure*>(&e);
        if (failure && isBusy(failure->code)) {
            engine::Log::info("save store: " + _file.string() +
                              " is in use; its backup is brought up to date " + "by the next store to close");
            return false;
        }
        const std::string reason =
            failure ? reasonOf(failure->code, failure->systemError, e.what()) : e.what();
        engine::Log::error("save store: cannot write the backup " + backup.string() + ": " + reason +
                           " (the previous backup, if any, is kept)");
        return false;
    }
}

std::string SqliteSaveStore::describe(const std::string& key) const {
    return "save store" + (_file.empty() ? std::string() : " " + _file.string()) + ": key " + quoted(key);
}

template <typename Body>
void SqliteSaveStore::write(const std::string& key, const char* action, Body body) {
    const auto failure = [&](const SqliteFailure& e) {
        if (isBusy(e.code))
            return SaveStoreError(key, inUseMessage(_file, _options.lockTimeout), Kind::InUse);
        const std::string reason = reasonOf(e.code, e.systemError, e.what());
        return SaveStoreError(key,
                              (key.empty() ? "save store " + _file.string() : describe(key)) + ": cannot " +
                                  action + ": " + reason,
                              (e.code & 0xff) == SQLITE_CONSTRAINT ? Kind::Value : Kind::Storage);
    };
    if (_transactionDepth > 0) {
        try {
            body();
        } catch (const SqliteFailure& e) {
            throw failure(e);
        }
        return;
    }
    try {
        exec(_db, "BEGIN IMMEDIATE");
    } catch (const SqliteFailure& e) {
        throw failure(e);
    }
    try {
        body();
        exec(_db, "UPDATE meta SET value = value + 1 WHERE name = 'generation'");
        exec(_db, "COMMIT");
    } catch (const SqliteFailure& e) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw failure(e);
    } catch (...) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    _writtenSinceBackup = true;
}

void SqliteSaveStore::transaction(const std::function<void()>& body) {
    if (_transactionDepth > 0) {
        // An inner transaction is a savepoint: when it throws, only its own saves are undone.
        const std::string name = "inner" + std::to_string(_transactionDepth);
        write({}, "begin an inner transaction", [&] { exec(_db, "SAVEPOINT " + name); });
        ++_transactionDepth;
        try {
            body();
        } catch (...) {
            --_transactionDepth;
            sqlite3_exec(_db, ("ROLLBACK TO " + name + "; RELEASE " + name).c_str(), nullptr, nullptr,
                         nullptr);
            throw;
        }
        --_transactionDepth;
        write({}, "end an inner transaction", [&] { exec(_db, "RELEASE " + name); });
        return;
    }
    write({}, "commit the transaction", [&] {
        ++_transactionDepth;
        try {
            body();
        } catch (...) {
            --_transactionDepth;
            throw;
        }
        --_transactionDepth;
    });
}

template <typename Bind>
void SqliteSaveStore::put(const std::string& key, SaveValueType type, Bind bind) {
    const std::string typeName(saveValueTypeName(type));
    if (key.empty())
        throw SaveStoreError(key, "save store: cannot save a " + typeName + " under an empty key");
    if (isImageKey(key) && type != SaveValueType::Image)
        throw SaveStoreError(key, describe(key) +
                                      " ends in \".png\" and holds pictures only; cannot save a " + typeName +
                                      " there");
    write(key, ("save the " + typeName).c_str(), [&] {
        Statement statement(_db, "INSERT OR REPLACE INTO kv (key, record, type, text_value, int_value, "
                                 "real_value, blob_value) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        statement.bindText(1, key);
        statement.bindText(2, recordOf(key));
        statement.bindText(3, typeName);
        bind(statement);
        statement.step();
    });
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
        throw SaveStoreError(key,
                             describe(key) + ": cannot load the " + expectedName + ": " +
                                 reasonOf(e.code, e.systemError, e.what()),
                             isBusy(e.code) ? Kind::InUse : Kind::Storage);
    }
}

bool SqliteSaveStore::exists(const std::string& key) const {
    try {
        Statement statement(_db, isTagged(key) ? "SELECT 1 FROM kv WHERE key = ?1"
                                               : "SELECT 1 FROM kv WHERE record = ?1 LIMIT 1");
        statement.bindText(1, key);
        return statement.step();
    } catch (const SqliteFailure& e) {
        throw SaveStoreError(key, describe(key) + ": cannot test whether it exists: " + e.what(),
                             Kind::Storage);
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

void SqliteSaveStore::commitPicture(const std::string& key, ImageJob& job, const Alongside& alongside) {
    std::string placed;
    try {
        put(key, SaveValueType::Image, [&](Statement& s) {
            if (_file.empty()) {
                s.bindBlob(7, job.png);
                return;
            }
            // The lasting name is given inside the transaction that records it: a process killed before the
            // commit leaves a file that nothing names, which the next backup removes.
            placed = _pictures.place(job.written.temporary, key);
            s.bindText(4, placed);
            s.bindInt(5, packPicture(job.written.size, job.written.checksum));
        });
        if (alongside) {
            // `put` ran inside the caller's transaction, which `alongside` joins.
            alongside(*this);
        }
    } catch (...) {
        if (!_file.empty())
            _pictures.discard(placed.empty() ? job.written.temporary : _pictures.folder() / placed);
        throw;
    }
}

void SqliteSaveStore::savePng(const std::string& key, const std::vector<uint8_t>& png) {
    if (!isImageKey(key))
        throw SaveStoreError(key, describe(key) +
                                      " does not end in \".png\"; pictures are saved under such keys only");
    try {
        PngCodec::peekSize(png);
    } catch (const PngError& e) {
        throw SaveStoreError(key, describe(key) + ": cannot save the picture: " + e.what());
    }
    ImageJob job;
    if (_file.empty())
        job.png = png;
    else
        job.written = _pictures.writeTemporary(png);
    transaction([&] { commitPicture(key, job, {}); });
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
    savePng(key, bytes);
}

void SqliteSaveStore::saveImageAsync(const std::string& key, engine::RgbaImage image, Alongside alongside,
                                     ImageSaved done) {
    if (!isImageKey(key))
        throw SaveStoreError(key, describe(key) +
                                      " does not end in \".png\"; pictures are saved under such keys only");
    if (image.empty() || image.bytes().size() != size_t(image.width()) * size_t(image.height()) * 4)
        throw SaveStoreError(key, describe(key) + ": cannot save an empty or malformed picture (" +
                                      std::to_string(image.width()) + "x" + std::to_string(image.height()) +
                                      ")");
    auto job = std::make_shared<ImageJob>();
    job->key = key;
    job->image = std::move(image);
    job->alongside = std::move(alongside);
    job->done = std::move(done);
    std::lock_guard lock(_jobsMutex);
    if (!_worker.joinable())
        _worker = std::thread([this] { runWorker(); });
    _jobs.push_back(job);
    _toEncode.push_back(std::move(job));
    _jobsChanged.notify_all();
}

void SqliteSaveStore::runWorker() {
    std::unique_lock lock(_jobsMutex);
    while (true) {
        _jobsChanged.wait(lock, [&] { return _stopping || !_toEncode.empty(); });
        if (_toEncode.empty())
            return;
        const std::shared_ptr<ImageJob> job = _toEncode.front();
        _toEncode.pop_front();
        lock.unlock();
        std::optional<std::string> error;
        std::vector<uint8_t> png;
        PictureFolder::Written written;
        try {
            png = PngCodec::encode(job->image);
            if (!_file.empty())
                written = _pictures.writeTemporary(png);
        } catch (const std::exception& e) {
            error = describe(job->key) + ": cannot save the picture: " + e.what();
        }
        lock.lock();
        job->image = engine::RgbaImage();
        job->error = std::move(error);
        job->written = std::move(written);
        if (_file.empty())
            job->png = std::move(png);
        job->finished = true;
        _jobsChanged.notify_all();
    }
}

void SqliteSaveStore::stopWorker() {
    {
        std::lock_guard lock(_jobsMutex);
        _stopping = true;
        _jobsChanged.notify_all();
    }
    if (_worker.joinable())
        _worker.join();
}

bool SqliteSaveStore::commitFinished(bool wait) {
    std::shared_ptr<ImageJob> job;
    {
        std::unique_lock lock(_jobsMutex);
        if (wait)
            _jobsChanged.wait(lock, [&] { return _jobs.empty() || _jobs.front()->finished; });
        if (_jobs.empty() || !_jobs.front()->finished)
            return false;
        job = _jobs.front();
    }
    if (!job->error) {
        // A frame never waits for another process: a busy store is tried again at the next poll.
        if (!wait)
            sqlite3_busy_timeout(_db, 0);
        try {
            transaction([&] { commitPicture(job->key, *job, job->alongside); });
        } catch (const SaveStoreError& e) {
            if (!wait && e.kind() == Kind::InUse) {
                sqlite3_busy_timeout(_db, int(_options.lockTimeout.count()));
                return false;
            }
            job->error = e.what();
        } catch (const std::exception& e) {
            job->error = describe(job->key) + ": the saves that go with the picture failed: " + e.what();
        }
        if (!wait)
            sqlite3_busy_timeout(_db, int(_options.lockTimeout.count()));
    } else if (!_file.empty()) {
        _pictures.discard(job->written.temporary);
    }
    {
        std::lock_guard lock(_jobsMutex);
        _jobs.pop_front();
    }
    if (job->error)
        engine::Log::error(*job->error);
    if (job->done)
        job->done(job->error);
    return true;
}

void SqliteSaveStore::poll() {
    if (_transactionDepth > 0)
        return;
    while (commitFinished(false)) {
    }
}

size_t SqliteSaveStore::pendingImageSaves() const {
    std::lock_guard lock(_jobsMutex);
    return _jobs.size();
}

void SqliteSaveStore::flush() {
    assert(_transactionDepth == 0 && "pictures commit outside transactions");
    while (commitFinished(true)) {
    }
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
    return fetch(key, SaveValueType::Image, [&](const Statement& s) {
        if (s.columnType(4) == SQLITE_BLOB)
            return s.columnBlob(4);
        const auto packed = uint64_t(s.columnInt(2));
        return _pictures.read(key, s.columnText(1), packed >> 32, uint32_t(packed));
    });
}

engine::RgbaImage SqliteSaveStore::loadImage(const std::string& key) const {
    const std::vector<uint8_t> bytes = loadPngBytes(key);
    try {
        return PngCodec::decode(bytes);
    } catch (const PngError& e) {
        throw SaveStoreError(key, describe(key) + ": the stored picture cannot be read: " + e.what(),
                             Kind::Damaged);
    }
}

void SqliteSaveStore::deleteKey(const std::string& key) {
    write(key, "delete it", [&] {
        Statement statement(_db, isTagged(key) ? "DELETE FROM kv WHERE key = ?1"
                                               : "DELETE FROM kv WHERE record = ?1");
        statement.bindText(1, key);
        statement.step();
    });
}

std::vector<std::string> SqliteSaveStore::keys() const {
    try {
        Statement statement(_db, "SELECT key FROM kv ORDER BY key");
        std::vector<std::string> result;
        while (statement.step())
            result.push_back(statement.columnText(0));
        return result;
    } catch (const SqliteFailure& e) {
        throw SaveStoreError({}, "save store: cannot list the keys: " + std::string(e.what()), Kind::Storage);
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
        throw SaveStoreError(key, describe(key) + ": cannot read its type: " + e.what(), Kind::Storage);
    }
}

} // namespace platform
