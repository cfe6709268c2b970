/*
 * Reads saved values through a chain of checks that ends in a usable value or in none. The store
 * is asked inside guarded, which turns an exception into none, and hasType compares the stored
 * type before a value is loaded. Rejected values go through warnOnce, whose set of reported keys
 * is shared by all SavedValues objects and protected by a mutex. The public readers then put in
 * the default from SaveKeys or hand the none to their caller. Nothing is written back, so a bad
 * value stays in the store and is judged again at the next read.
 */
#include "game/config/SavedValues.h"

#include <cmath>
#include <exception>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/Log.h"
#include "game/config/SaveKeys.h"

namespace game::config {
namespace {

using platform::SaveValueType;

std::mutex reportedMutex;
// Holds keys, not messages: a key logged for a wrong type is not logged again when it is later out
// of range.
std::set<std::string> reported;

/// Writes a warning about a saved value once per process and key: scene starts read the same keys again.
void warnOnce(const std::string& key, const std::string& message) {
    {
        // The lock covers the set alone and is released before the log is written.
        std::lock_guard lock(reportedMutex);
        if (!reported.insert(key).second)
            return;
    }
    engine::Log::warning("saved value \"" + key + "\" " + message);
}

/// Runs a read; anything it throws (a store that cannot be read) is logged once and gives none.
template <typename Read>
auto guarded(const std::string& key, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const std::exception& e) {
        warnOnce(key, std::string("cannot be read (") + e.what() + "); the game uses its default");
    } catch (...) {
        warnOnce(key, "cannot be read; the game uses its default");
    }
    // Reached only after a catch. The reads passed in return an optional, so the empty braces mean
    // none.
    return {};
}

/// The stored type when it is the expected one; none, logged, when the key holds another type.
bool hasType(const platform::SaveStore& store, const std::string& key, SaveValueType expected) {
    const auto stored = store.typeOf(key);
    // An absent key is a normal case and is not logged.
    if (!stored)
        return false;
    if (*stored != expected) {
        warnOnce(key, "holds " + std::string(platform::saveValueTypeName(*stored)) + " instead of " +
                          std::string(platform::saveValueTypeName(expected)) + "; the game uses its default");
        return false;
    }
    return true;
}

} // namespace

SavedValues::SavedValues(const platform::SaveStore& store, Limits limits) : _store(store), _limits(limits) {}

SavedValues::SavedValues(const platform::SaveStore& store) : SavedValues(store, Limits{}) {}

bool SavedValues::exists(const std::string& key) const {
    // The optional gives guarded an empty result to return. A store that throws thus counts as not
    // having the key, which makes firstTime() answer true.
    return guarded(key, [&] { return std::optional<bool>(_store.exists(key)); }).value_or(false);
}

std::optional<int> SavedValues::readInt(const std::string& key, int lowest, int highest,
                                        const char* expectation) const {
    return guarded(key, [&]() -> std::optional<int> {
        if (!hasType(_store, key, SaveValueType::Int))
            return std::nullopt;
        const int value = _store.loadInt(key);
        // Both ends are inclusive, and the expectation text completes the log sentence: a
        // sessionCount of 7 is logged as "is 7, expected 0 to 4" and gives none, which the caller
        // turns into 0.
        if (value < lowest || value > highest) {
            std::ostringstream text;
            text << value;
            warnOnce(key, "is " + text.str() + ", expected " + expectation + "; the game uses its default");
            return std::nullopt;
        }
        return value;
    });
}

std::optional<double> SavedValues::readBalance(const std::string& key) const {
    return guarded(key, [&]() -> std::optional<double> {
        if (!hasType(_store, key, SaveValueType::Double))
            return std::nullopt;
        const double value = _store.loadDouble(key);
        // The finite test is needed beside the sign test, because NaN < 0 is false and positive
        // infinity is not below 0 either.
        if (!std::isfinite(value) || value < 0) {
            std::ostringstream text;
            text << value;
            warnOnce(key, "is " + text.str() +
                              ", expected a finite balance of 0 or more; the game uses its default");
            return std::nullopt;
        }
        return value;
    });
}

std::optional<std::string> SavedValues::readChoice(const std::string& key, const char* first,
                                                   const char* second) const {
    return guarded(key, [&]() -> std::optional<std::string> {
        if (!hasType(_store, key, SaveValueType::String))
            return std::nullopt;
        std::string value = _store.loadString(key);
        // The comparison is exact, including case. There is no default to fall back on here, so
        // the none reaches the caller of cohort() or cohort2().
        if (value != first && value != second) {
            warnOnce(key, "is \"" + value + "\", expected \"" + first + "\" or \"" + second +
                              "\"; the game draws it again");
            return std::nullopt;
        }
        return value;
    });
}

bool SavedValues::firstTime() const {
    return !exists(SaveKeys::firstTime);
}

bool SavedValues::hapticOn() const {
    return exists(SaveKeys::haptic);
}

bool SavedValues::ratingGiven() const {
    return exists(SaveKeys::ratingGiven);
}

std::optional<std::vector<int>> SavedValues::unlockedCones() const {
    const std::string key = SaveKeys::unlockedCones;
    return guarded(key, [&]() -> std::optional<std::vector<int>> {
        if (!hasType(_store, key, SaveValueType::IntList))
            return std::nullopt;
        std::vector<int> owned;
        std::string dropped;
        // Order and duplicates are kept, since only the range is checked. With 36 cones, [0, 40,
        // -1] gives [0] and the dropped text "40, -1". If all ids are dropped the result is an
        // empty list, not none.
        for (const int cone : _store.loadIntList(key)) {
            if (cone >= 0 && cone < _limits.cones)
                owned.push_back(cone);
            else
                dropped += (dropped.empty() ? "" : ", ") + std::to_string(cone);
        }
        // Logged after the loop because warnOnce takes one message per key; a warning inside the
        // loop would name the first bad id only.
        if (!dropped.empty())
            warnOnce(key, "holds cone ids outside 0 to " + std::to_string(_limits.cones - 1) + " (" +
                              dropped + "); the game leaves them out");
        return owned;
    });
}

int SavedValues::equippedCone() const {
    // The limit is a count and readInt takes an inclusive end, hence the - 1: 36 cones allow 0 to
    // 35.
    return readInt(SaveKeys::equippedCone, 0, _limits.cones - 1, "a cone id of the shop")
        .value_or(SaveKeys::defaultEquippedCone);
}

std::optional<std::string> SavedValues::cohort() const {
    return readChoice(SaveKeys::cohort, SaveKeys::cohort_0, SaveKeys::cohort_1);
}

std::optional<std::string> SavedValues::cohort2() const {
    return readChoice(SaveKeys::cohort2, SaveKeys::cohort_2, SaveKeys::cohort_3);
}

int SavedValues::sessionCount() const {
    return readInt(SaveKeys::sessionCount, 0, 4, "0 to 4").value_or(SaveKeys::defaultSessionCount);
}

int SavedValues::level() const {
    return readInt(SaveKeys::level, 1, INT_MAX, "a level of 1 or more").value_or(SaveKeys::defaultLevel);
}

double SavedValues::money() const {
    return readBalance(SaveKeys::money).value_or(SaveKeys::defaultMoney);
}

double SavedValues::gem() const {
    return readBalance(SaveKeys::gem).value_or(SaveKeys::defaultGem);
}

int SavedValues::bg() const {
    return readInt(SaveKeys::bg, 0, INT_MAX, "0 or more").value_or(SaveKeys::defaultBg);
}

int SavedValues::mysterBoxCount() const {
    return readInt(SaveKeys::mysterBoxCount, 0, 5, "0 to 5").value_or(SaveKeys::defaultMysterBoxCount);
}

int SavedValues::mysterBoxCountSoFar() const {
    // Shares its key with mysterBoxCount, where a stored 7 reads as 0 while here it stays 7. The
    // upper end leaves room to add one to the result without overflowing an int.
    return readInt(SaveKeys::mysterBoxCount, 0, INT_MAX - 1, "0 or more")
        .value_or(SaveKeys::defaultMysterBoxCount);
}

std::optional<bool> SavedValues::gdpr() const {
    const std::string key = SaveKeys::gdpr;
    // No default is put in, so the caller can tell a stored false from an answer that was never
    // saved.
    return guarded(key, [&]() -> std::optional<bool> {
        if (!hasType(_store, key, SaveValueType::Bool))
            return std::nullopt;
        return _store.loadBool(key);
    });
}

int SavedValues::interstitialCount() const {
    return readInt(SaveKeys::interstitialCount, 0, INT_MAX, "0 or more")
        .value_or(SaveKeys::defaultInterstitialCount);
}

bool SavedValues::interstitialMilestone(int milestone) const {
    return exists(SaveKeys::interstitialMilestone(milestone));
}

std::optional<SavedValues::GalleryEntry> SavedValues::galleryEntry(int n) const {
    // The range is tested before the key is built, because galleryRecord asserts that n is not
    // negative.
    if (n < 0 || n >= SaveKeys::galleryCapacity || !exists(SaveKeys::galleryRecord(n)))
        return std::nullopt;
    const auto index = [&](const char* tag, int count, const char* expectation) {
        const std::string key = SaveKeys::galleryTag(n, tag);
        // hasType passes over absent keys silently, so a missing tag has to be noticed here to be
        // logged. If the store threw instead, exists has already reported this key and the second
        // warning is dropped.
        if (!exists(key)) {
            warnOnce(key, "is missing from its gallery entry; the game uses 0");
            return 0;
        }
        return readInt(key, 0, count - 1, expectation).value_or(0);
    };
    GalleryEntry entry;
    entry.creamID = index(SaveKeys::creamID, _limits.levels, "a configured level");
    entry.decorationID = index(SaveKeys::decorationID, _limits.decorations, "a decoration of the scene");
    entry.coneID = index(SaveKeys::coneID, _limits.cones, "a cone id of the shop");
    // Presence alone decides; the stored bool is not loaded.
    entry.procedural = exists(SaveKeys::galleryTag(n, SaveKeys::procedural));
    // The colours of other entries stay 0 and are not looked up, which would log their tags as
    // missing.
    if (entry.procedural)
        for (int slot = 0; slot < 3; ++slot)
            entry.colors[size_t(slot)] =
                index(SaveKeys::galleryColorTag(slot), _limits.flavors, "a configured flavour");
    return entry;
}

void SavedValues::forgetReported() {
    std::lock_guard lock(reportedMutex);
    reported.clear();
}

int SavedValues::galleryCount() const {
    int n = 0;
    // Asks the store once per entry and stops at the first gap: with records 0, 1 and 3 the count
    // is 2. A store that throws ends the count as well.
    while (n < SaveKeys::galleryCapacity && exists(SaveKeys::galleryRecord(n)))
        ++n;
    return n;
}

} // namespace game::config
