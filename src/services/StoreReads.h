#pragma once

#include <optional>
#include <string>

namespace platform {
class SaveStore;
}

namespace services {

/// Reads and writes of the save store that never throw into a coordinator: a missing store, a key of
/// another type or a store error reads as absent (with a log line naming the key) and a failed write
/// is logged.
class StoreReads {
public:
    static bool exists(const platform::SaveStore* store, const std::string& key);
    static std::optional<int> readInt(const platform::SaveStore* store, const std::string& key);
    static std::optional<bool> readBool(const platform::SaveStore* store, const std::string& key);
    static std::optional<std::string> readString(const platform::SaveStore* store, const std::string& key);
    /// Saves and returns whether it was stored.
    static bool save(platform::SaveStore* store, const std::string& key, int value);
    static bool save(platform::SaveStore* store, const std::string& key, bool value);
    static bool save(platform::SaveStore* store, const std::string& key, const std::string& value);
};

} // namespace services
