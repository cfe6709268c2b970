#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/SaveStore.h"

struct sqlite3;

namespace platform {

/// The save store on a local SQLite file, "save.db" in the data folder.
///
/// The file runs in WAL mode with synchronous=FULL; every save and delete is one committed transaction, so a
/// value is on disk when the call returns and a killed process loses nothing that was acknowledged. Values
/// sit in typed columns: text, integer (int and bool), a column without affinity for doubles (a REAL column
/// would turn -0.0 into 0), and BLOBs for integer lists (little-endian int32) and PNG pictures. Keys and
/// values are always bound as parameters.
///
/// Opening checks the file (quick_check, the store's application id, the key table). A damaged or unreadable
/// file is renamed to "save.db.damaged-<UTC time>" together with the -wal and -shm files it had before the
/// check (an empty file next to a non-empty -wal counts as damaged, since SQLite would drop that journal),
/// the last good backup "save.db.bak" is restored, and the log names every file. Without a usable backup the
/// store starts empty and says so as an error. After every successful open the whole store is copied to
/// "save.db.bak" (online backup into a temporary file under the store's write lock, so that two processes
/// starting together take turns, then an atomic rename), so the backup holds the state of the last good
/// start. A missing "save.db" next to a backup is also restored from the backup.
class SqliteSaveStore final : public SaveStore {
public:
    /// Name of the store file inside the data folder.
    static constexpr const char* fileName = "save.db";

    /// Opens the store in the data folder (created with mode 0700 if missing), checking and recovering the
    /// file as described above. Throws `SaveStoreError` only when no store can be opened there at all (the
    /// folder cannot be written, the file is locked by another process past the wait, or it was written by
    /// a newer version of the game); nothing on disk is lost in that case.
    static std::unique_ptr<SqliteSaveStore> open(const std::filesystem::path& dataDir);
    /// A store that lives in memory only (tests, and the fall-back when the data folder is unusable).
    static std::unique_ptr<SqliteSaveStore> openInMemory();
    /// `open` for the game: never throws; when the data folder's store cannot be opened it logs an error
    /// naming the cause and returns a store in memory, so that the game still runs.
    static std::unique_ptr<SaveStore> openForGame(const std::filesystem::path& dataDir);

    ~SqliteSaveStore() override;
    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    using SaveStore::save;
    bool exists(const std::string& key) const override;
    void save(const std::string& key, const std::string& value) override;
    void save(const std::string& key, int value) override;
    void save(const std::string& key, double value) override;
    void save(const std::string& key, bool value) override;
    void saveIntList(const std::string& key, const std::vector<int>& values) override;
    void saveImage(const std::string& key, const engine::RgbaImage& image) override;
    std::string loadString(const std::string& key) const override;
    int loadInt(const std::string& key) const override;
    double loadDouble(const std::string& key) const override;
    bool loadBool(const std::string& key) const override;
    std::vector<int> loadIntList(const std::string& key) const override;
    engine::RgbaImage loadImage(const std::string& key) const override;
    void deleteKey(const std::string& key) override;
    std::vector<std::string> keys() const override;
    std::optional<SaveValueType> typeOf(const std::string& key) const override;

    /// The PNG bytes stored under an image key, as saved; throws `SaveStoreError` like the loads.
    std::vector<uint8_t> loadPngBytes(const std::string& key) const;

    /// Checks the store and copies it to the backup file; returns false (with a log line) when the check or
    /// the copy fails, leaving the previous backup in place. Runs by itself after every successful open.
    bool writeBackup();

    /// The store file; empty for a store in memory.
    const std::filesystem::path& file() const { return _file; }
    /// The backup file next to the store file; empty for a store in memory.
    std::filesystem::path backupFile() const;

private:
    explicit SqliteSaveStore(std::filesystem::path file);

    void openFile();
    std::optional<std::string> tryOpen(bool requireInitialised);
    void initialise(bool wal);
    void recover(const std::string& what, bool moveAside);
    bool backUp(bool check);
    void closeDb();
    std::string describe(const std::string& key) const;

    template <typename Bind>
    void put(const std::string& key, SaveValueType type, Bind bind);
    template <typename Read>
    auto fetch(const std::string& key, SaveValueType expected, Read read) const;

    sqlite3* _db = nullptr;
    std::filesystem::path _file;
};

} // namespace platform
