#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/RgbaImage.h"
#include "platform/SaveValueType.h"

namespace platform {

/// The key-value store that keeps the player's progress across runs.
///
/// Key forms:
/// - a plain key ("money") names one value;
/// - "record?tag=name" names one tagged value inside a record; the record name is the text before the first
///   "?tag=". `exists(record)` is true as soon as the record has any tagged value (or a plain value under
///   the record name itself); `exists("record?tag=name")` tests that one value;
/// - a key ending in ".png" holds a picture, kept as PNG bytes; only pictures go under such keys.
///
/// Saving replaces the old value under the key, whatever its type. Loading a key that is absent or holds
/// another type throws `SaveStoreError` naming the key, the stored and the expected type: callers test
/// `exists` first and pick their own default (or read through `game::config::SavedValues`, which does).
/// Every save and delete is committed before it returns, unless it runs inside `transaction`, which
/// commits all of its saves together.
///
/// All calls are made on the main thread. Pictures can be saved without holding it: `saveImageAsync`
/// encodes and writes on a worker, and `poll`, called once per frame, commits the picture together with
/// the record it belongs to and reports completion.
class SaveStore {
public:
    /// Saves that belong with a picture, run inside the transaction that commits it.
    using Alongside = std::function<void(SaveStore&)>;
    /// Reports the end of a background picture save on the main thread: no error when the picture and its
    /// saves are committed, else the message of what failed (nothing of the save was committed then).
    using ImageSaved = std::function<void(const std::optional<std::string>& error)>;

    virtual ~SaveStore() = default;

    /// Runs `body`, and commits every save and delete it makes as one transaction when it returns: a killed
    /// process leaves all of them or none. When `body` throws, none of them is kept and the exception goes
    /// on. Calls inside `body` may nest; an inner transaction that throws undoes only its own saves.
    virtual void transaction(const std::function<void()>& body) = 0;

    /// True when the key holds a value, or, for a record name, when any value of the record exists.
    virtual bool exists(const std::string& key) const = 0;

    /// Saves a text (any bytes; UTF-8 by convention).
    virtual void save(const std::string& key, const std::string& value) = 0;
    /// Saves a text given as a literal; without this overload a literal would be saved as a bool.
    void save(const std::string& key, const char* value) { save(key, std::string(value)); }
    /// Saves a 32-bit signed integer.
    virtual void save(const std::string& key, int value) = 0;
    /// Saves a double exactly as given (the sign of zero, subnormals and infinities included); a NaN is
    /// refused with `SaveStoreError` and the old value kept.
    virtual void save(const std::string& key, double value) = 0;
    /// Saves a bool.
    virtual void save(const std::string& key, bool value) = 0;
    /// Saves a list of 32-bit integers (possibly empty).
    virtual void saveIntList(const std::string& key, const std::vector<int>& values) = 0;
    /// Saves a picture as PNG under a key ending in ".png"; any other key, or an empty picture, is refused.
    /// Encodes on the calling thread (a 1024 x 1024 picture takes a good part of a second): the game uses
    /// `saveImageAsync`.
    virtual void saveImage(const std::string& key, const engine::RgbaImage& image) = 0;
    /// Starts saving a picture in the background: it is encoded and written on a worker while the caller
    /// goes on, and a later `poll` commits it in one transaction with the saves of `alongside` (for a
    /// gallery entry, its tagged values), then calls `done`. Until then neither the picture nor those
    /// saves exist in the store. Saves started earlier commit first. A key without ".png" or an empty
    /// picture is refused at once with `SaveStoreError`.
    virtual void saveImageAsync(const std::string& key, engine::RgbaImage image, Alongside alongside = {},
                                ImageSaved done = {}) = 0;
    /// Commits the background picture saves whose encoding has finished and calls their `done`; never
    /// waits for the worker or for another process's lock (a busy store is tried again at the next call).
    /// Called once per frame by the frame loop; does nothing inside a transaction.
    virtual void poll() = 0;
    /// The background picture saves not yet committed or failed.
    virtual size_t pendingImageSaves() const = 0;
    /// Waits until every background picture save is committed or has failed, calling their `done`.
    virtual void flush() = 0;

    /// The text under the key; throws `SaveStoreError` when absent or of another type.
    virtual std::string loadString(const std::string& key) const = 0;
    /// The integer under the key; throws `SaveStoreError` when absent or of another type.
    virtual int loadInt(const std::string& key) const = 0;
    /// The double under the key, bit for bit as saved; throws `SaveStoreError` when absent or of another
    /// type.
    virtual double loadDouble(const std::string& key) const = 0;
    /// The bool under the key; throws `SaveStoreError` when absent or of another type.
    virtual bool loadBool(const std::string& key) const = 0;
    /// The integer list under the key; throws `SaveStoreError` when absent or of another type.
    virtual std::vector<int> loadIntList(const std::string& key) const = 0;
    /// The picture under the key, decoded from its PNG bytes; throws `SaveStoreError` when absent, of another
    /// type or not a readable PNG.
    virtual engine::RgbaImage loadImage(const std::string& key) const = 0;

    /// Deletes a key. A tagged key deletes that one value; a plain key deletes its value and, when it is a
    /// record name, every tagged value of the record too. Deleting an absent key does nothing.
    virtual void deleteKey(const std::string& key) = 0;

    /// Every stored key (tagged keys in full; record names only when they hold a value themselves), sorted by
    /// byte value.
    virtual std::vector<std::string> keys() const = 0;
    /// The type of the value stored under exactly this key; none when the key holds no value.
    virtual std::optional<SaveValueType> typeOf(const std::string& key) const = 0;

    /// The record a key belongs to: the text before the first "?tag=", or the whole key when it has none.
    static std::string_view recordOf(std::string_view key);
    /// True when the key has the form "record?tag=name".
    static bool isTagged(std::string_view key);
    /// True when the key ends in ".png", so that it holds a picture.
    static bool isImageKey(std::string_view key);
};

} // namespace platform
