#pragma once

#include <stdexcept>
#include <string>

namespace platform {

/// A save store operation that cannot be done: a load of an absent key or of a key holding another type, a
/// value the store refuses (an image under a key without ".png", a NaN), or a failure of the storage itself.
class SaveStoreError : public std::runtime_error {
public:
    /// An error about the given key (empty when it concerns the whole store); the message is complete.
    SaveStoreError(std::string key, const std::string& message)
        : std::runtime_error(message), _key(std::move(key)) {}

    /// The key the failed operation was given; empty for errors of the whole store.
    const std::string& key() const { return _key; }

private:
    std::string _key;
};

} // namespace platform
