#pragma once

#include <stdexcept>
#include <string>

namespace platform {

/// A save store operation that cannot be done: a load of an absent key or of a key holding another type, a
/// value the store refuses (an image under a key without ".png", a NaN), a failure of the storage itself,
/// a store that another process keeps locked, a damaged picture file, or no store where one must exist.
class SaveStoreError : public std::runtime_error {
public:
    /// What went wrong, for callers that react differently (the store command's exit status, the game's
    /// log line).
    enum class Kind {
        Value,   ///< the key is absent, holds another type, or the value is refused; nothing was touched
        Storage, ///< the files cannot be opened, read or written (the message names the system's reason)
        InUse,   ///< another process held the store's write lock past the wait; nothing was changed
        Damaged, ///< a stored picture file is missing or damaged; only that picture is lost
        Missing, ///< the folder holds no store and the open was asked not to create one; nothing was made
    };

    /// An error about the given key (empty when it concerns the whole store); the message is complete.
    SaveStoreError(std::string key, const std::string& message, Kind kind = Kind::Value)
        : std::runtime_error(message), _key(std::move(key)), _kind(kind) {}

    /// The key the failed operation was given; empty for errors of the whole store.
    const std::string& key() const { return _key; }
    /// What went wrong.
    Kind kind() const { return _kind; }

private:
    std::string _key;
    Kind _kind;
};

} // namespace platform
