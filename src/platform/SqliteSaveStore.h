#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/PictureFolder.h"
#include "platform/SaveStore.h"

struct sqlite3;

namespace platform {

/// The save store on a local SQLite file, "save.db" in the data folder, with its pictures as files in
/// "pictures" beside it.
///
/// The file runs in WAL mode with synchronous=FULL; every save and delete outside `transaction` is one
/// committed transaction, so a value is on disk when the call returns and a killed process loses nothing
/// that was acknowledged. Values sit in typed columns: text, integer (int and bool), a column without
/// affinity for doubles (a REAL column would turn -0.0 into 0), and BLOBs for integer lists (little-endian
/// int32). A picture's row names its PNG file with the file's size and CRC-32 (see `PictureFolder`), so
/// opening, checking and backing up the store never read picture bytes. Keys and values are always bound
/// as parameters. Several processes (the game and `softserve store`) may use one store at once: reads see
/// what is committed, and a write waits for another's write lock up to `Options::lockTimeout`, then fails
/// with `SaveStoreError::Kind::InUse`.
///
/// Opening checks the file (quick_check, the store's application id, the key table). Damage is only what
/// the file's content proves: not a database, corrupt pages, a failing check, another program's database,
/// a short read, an empty file while a backup exists. A damaged file is renamed to
/// "save.db.damaged-<UTC time>" together with the -wal and -shm files it had, the last good backup
/// "save.db.bak" is restored, and the log names every file and the age of the restored copy; without a
/// usable backup the store starts empty and says so as an error. A file that cannot be opened for any
/// other reason (descriptors, permissions, a read-only disk, a lock, memory, a full disk) throws
/// `SaveStoreError` naming the system's reason and leaves every file exactly as it is.
///
/// The backup is the state after the last write of a session: it is written (checked, copied under the
/// store's write lock into a temporary file of this process, then renamed) when a store that was written
/// closes, and at open when the previous session ended without writing it (killed).
class SqliteSaveStore final : public SaveStore {
public:
    /// Name of the store file inside the data folder.
    static constexpr const char* fileName = "save.db";
    /// The format this version writes and reads (2: pictures as files); older formats are upgraded at open.
    static constexpr int schemaVersion = 2;

    /// How a store waits for other processes.
    struct Options {
        /// How long a write waits for another process's write lock before it fails as "in use".
        std::chrono::milliseconds lockTimeout{5000};
        /// False for readers that must not bring a store into being (`softserve store get`): a folder
        /// holding neither the store file nor its backup throws `SaveStoreError` of kind `Missing`, and no
        /// folder or file is created. A missing file with a backup is still restored from it.
        bool createIfMissing = true;
    };

    /// Opens the store in the data folder (created with mode 0700 if missing), checking and recovering the
    /// file as described above. Throws `SaveStoreError` when no store can be opened there (its message
    /// names the cause; nothing on disk was changed): the folder or file cannot be opened or written, the
    /// store is locked past the wait, or it was written by a newer version of the game.
    static std::unique_ptr<SqliteSaveStore> open(const std::filesystem::path& dataDir,
                                                 const Options& options);
    /// `open` with the default options.
    static std::unique_ptr<SqliteSaveStore> open(const std::filesystem::path& dataDir);
    /// `open` for the game, which holds the store for its whole run. It does not fall back to a store in
    /// memory that would keep nothing: a store that cannot be opened throws `SaveStoreError` with its cause,
    /// and the game start fails with that message and exit status 1 (the frame loop's caller reports it).
    static std::unique_ptr<SaveStore> openForGame(const std::filesystem::path& dataDir);
    /// A store that lives in memory only (tests); pictures are kept inside it.
    static std::unique_ptr<SqliteSaveStore> openInMemory();

    /// Commits the background picture saves still running (without calling their `done`), backs the store
    /// up when this session wrote to it, and closes it.
    ~SqliteSaveStore() override;
    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    using SaveStore::save;
    void transaction(const std::function<void()>& body) override;
    bool exists(const std::string& key) const override;
    void save(const std::string& key, const std::string& value) override;
    void save(const std::string& key, int value) override;
    void save(const std::string& key, double value) override;
    void save(const std::string& key, bool value) override;
    void saveIntList(const std::string& key, const std::vector<int>& values) override;
    void saveImage(const std::string& key, const engine::RgbaImage& image) override;
    void saveImageAsync(const std::string& key, engine::RgbaImage image, Alongside alongside = {},
                        ImageSaved done = {}) override;
    void poll() override;
    size_t pendingImageSaves() const override;
    void flush() override;
    std::string loadString(const std::string& key) const override;
    int loadInt(const std::string& key) const override;
    double loadDouble(const std::string& key) const override;
    bool loadBool(const std::string& key) const override;
    std::vector<int> loadIntList(const std::string& key) const override;
    engine::RgbaImage loadImage(const std::string& key) const override;
    void deleteKey(const std::string& key) override;
    std::vector<std::string> keys() const override;
    std::optional<SaveValueType> typeOf(const std::string& key) const override;

    /// Saves PNG bytes as they are under an image key (the store command's `set KEY image FILE`); bytes
    /// without a readable PNG header are refused with `SaveStoreError`.
    void savePng(const std::string& key, const std::vector<uint8_t>& png);
    /// The PNG bytes stored under an image key, as saved, once their checksum matches; throws
    /// `SaveStoreError` like the loads (kind `Damaged` for a missing or damaged picture file).
    std::vector<uint8_t> loadPngBytes(const std::string& key) const;

    /// Checks the store and copies it to the backup file; returns false (with a log line) when the check or
    /// the copy fails, leaving the previous backup in place. Runs by itself when a written store closes.
    bool writeBackup();

    /// The store file; empty for a store in memory.
    const std::filesystem::path& file() const { return _file; }
    /// The backup file next to the store file; empty for a store in memory.
    std::filesystem::path backupFile() const;
    /// The folder of the picture files; empty for a store in memory.
    std::filesystem::path pictureFolder() const;

private:
    struct ImageJob;

    SqliteSaveStore(std::filesystem::path file, const Options& options);

    void openFile();
    std::optional<std::string> tryOpen(bool requireInitialised);
    std::optional<std::string> initialise(bool requireInitialised);
    void switchToWal();
    void upgrade();
    void recover(const std::string& what, bool moveAside);
    bool backUp(bool check);
    void closeDb();
    std::string describe(const std::string& key) const;

    template <typename Body>
    void write(const std::string& key, const char* action, Body body);
    template <typename Bind>
    void put(const std::string& key, SaveValueType type, Bind bind);
    template <typename Read>
    auto fetch(const std::string& key, SaveValueType expected, Read read) const;
    void commitPicture(const std::string& key, ImageJob& job, const Alongside& alongside);
    bool commitFinished(bool wait);
    void runWorker();
    void stopWorker();

    sqlite3* _db = nullptr;
    std::filesystem::path _file;
    Options _options;
    PictureFolder _pictures;
    int _transactionDepth = 0;
    bool _writtenSinceBackup = false;

    // Background picture saves, oldest first; the worker encodes them in this order.
    mutable std::mutex _jobsMutex;
    std::condition_variable _jobsChanged;
    std::deque<std::shared_ptr<ImageJob>> _jobs;
    std::deque<std::shared_ptr<ImageJob>> _toEncode;
    bool _stopping = false;
    std::thread _worker;
};

} // namespace platform
