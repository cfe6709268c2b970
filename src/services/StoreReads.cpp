/*
 * Wraps save store access in two templates, read() and write(), which the typed public methods
 * call with their loader or value. Both deal with a null store first and then turn any
 * std::exception into a log line and an empty or false result. Callers therefore can't tell a
 * missing key from an unreadable one except in the log.
 */
#include "services/StoreReads.h"

#include <exception>

#include "engine/Log.h"
#include "platform/SaveStore.h"

namespace services {
namespace {

// T appears only in the return type, so callers must name it; the loader's type is deduced.
template <class T, class Read>
std::optional<T> read(const platform::SaveStore* store, const std::string& key, Read r) {
    if (!store)
        return std::nullopt;
    try {
        // A key that is simply absent is normal and returns without a log line.
        if (!store->exists(key))
            return std::nullopt;
        // The loader runs inside the try block, so an exception thrown while loading a value also
        // counts as absent.
        return r(*store);
    } catch (const std::exception& e) {
        engine::Log::warning("saved value \"" + key + "\" cannot be read and counts as absent: " + e.what());
        return std::nullopt;
    }
}

template <class T>
bool write(platform::SaveStore* store, const std::string& key, const T& value) {
    if (!store) {
        engine::Log::warning("no save store: \"" + key + "\" is not saved");
        return false;
    }
    try {
        store->save(key, value);
        return true;
    } catch (const std::exception& e) {
        engine::Log::error("cannot save \"" + key + "\": " + e.what());
        return false;
    }
}

} // namespace

// The loader ignores the store and returns true, so the result is false for a null store, a
// missing key or a lookup that throws.
bool StoreReads::exists(const platform::SaveStore* store, const std::string& key) {
    return read<bool>(store, key, [](const platform::SaveStore&) { return true; }).value_or(false);
}

std::optional<int> StoreReads::readInt(const platform::SaveStore* store, const std::string& key) {
    return read<int>(store, key, [&](const platform::SaveStore& s) { return s.loadInt(key); });
}

std::optional<bool> StoreReads::readBool(const platform::SaveStore* store, const std::string& key) {
    return read<bool>(store, key, [&](const platform::SaveStore& s) { return s.loadBool(key); });
}

std::optional<std::string> StoreReads::readString(const platform::SaveStore* store, const std::string& key) {
    return read<std::string>(store, key, [&](const platform::SaveStore& s) { return s.loadString(key); });
}

bool StoreReads::save(platform::SaveStore* store, const std::string& key, int value) {
    return write(store, key, value);
}

bool StoreReads::save(platform::SaveStore* store, const std::string& key, bool value) {
    return write(store, key, value);
}

// Pass a real std::string here: a bare const char* would convert to bool first and pick the
// overload above.
bool StoreReads::save(platform::SaveStore* store, const std::string& key, const std::string& value) {
    return write(store, key, value);
}

} // namespace services
