#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The picture files of a save store: PNG files in the folder "pictures" beside the store file, each
/// written once under a name of its own and never changed, so that opening and backing up the store never
/// reads them. The store's record of a picture names its file together with the file's size and CRC-32,
/// so a damaged or missing file is found when that one picture is loaded and costs nothing else.
///
/// A picture file is first written and flushed under a temporary name that carries the writing process's
/// id (any thread may do this), then renamed to its lasting name and the folder flushed, inside the store
/// transaction that records it. Files that no record names are removed by the store when it backs up.
class PictureFolder {
public:
    /// Name of the folder inside the data folder.
    static constexpr const char* folderName = "pictures";

    /// A picture written to a temporary file, ready to be placed.
    struct Written {
        std::filesystem::path temporary;
        uint64_t size = 0;
        uint32_t checksum = 0;
    };

    /// The picture folder at the given path (created when the first picture is written).
    explicit PictureFolder(std::filesystem::path folder);

    /// Writes PNG bytes to a new temporary file of this process and flushes it to disk; safe on any
    /// thread. Throws `SaveStoreError` naming the file and the system's reason.
    Written writeTemporary(const std::vector<uint8_t>& png) const;
    /// Renames a written temporary file to a new lasting name made from the key and flushes the folder;
    /// returns the name. Throws `SaveStoreError` when the file cannot be renamed.
    std::string place(const std::filesystem::path& temporary, std::string_view key) const;
    /// Removes a file this process wrote and no record names (a temporary, or a placed file whose
    /// transaction did not commit); a name is taken inside the folder. Never throws.
    void discard(const std::filesystem::path& file) const;

    /// The bytes of the named picture file once its size and checksum match the record; throws
    /// `SaveStoreError` for the key, naming the file, when it is missing, unreadable or damaged, or when the
    /// recorded name is not a plain file name of this folder.
    std::vector<uint8_t> read(const std::string& key, const std::string& name, uint64_t size,
                              uint32_t checksum) const;

    /// Removes every picture file whose name is not in `referenced`, and the temporary files of processes
    /// that have ended. The caller holds the store's write lock, so no picture is being placed meanwhile.
    void removeUnreferenced(const std::set<std::string>& referenced) const;

    /// The CRC-32 of the bytes (the checksum the record keeps).
    static uint32_t checksum(const std::vector<uint8_t>& bytes);
    /// True for a name the store may have given a picture file: letters, digits, '_', '-' and '.', not
    /// starting with '.', ending in ".png".
    static bool isPictureName(std::string_view name);

    /// The folder.
    const std::filesystem::path& folder() const { return _folder; }

private:
    void createFolder() const;

    std::filesystem::path _folder;
};

} // namespace platform
