/*
 * Numbers gallery entries, saves each with its picture through the store's asynchronous call, and
 * reads them back with their indexes checked. Saving reserves a number in a process-wide pending
 * set and frees it when the store reports the end of the save. The search for a free number looks
 * at both that set and the store, so two saves started close together get different numbers.
 */
#include "game/GalleryPhotos.h"

#include <set>

#include "engine/Log.h"
#include "game/config/SaveKeys.h"
#include "platform/SaveStore.h"
#include "platform/SaveStoreError.h"

namespace game {
namespace {

using config::SaveKeys;

/// Entry numbers whose save has started and not yet ended, for the store they go to. Saves outlive the
/// scene that started them (the store commits them at a later frame), so this is kept for the process.
struct PendingSaves {
    const platform::SaveStore* store = nullptr;
    std::set<int> numbers;

    std::set<int>& of(const platform::SaveStore& s) {
        // Stores are told apart by address alone; asking for another store drops the numbers kept
        // for the one before.
        if (store != &s) {
            store = &s;
            numbers.clear();
        }
        return numbers;
    }
};

PendingSaves& pendingSaves() {
    // No lock guards this set, so everything that reaches it has to run on one thread.
    static PendingSaves saves;
    return saves;
}

} // namespace

std::optional<int> GalleryPhotos::nextEntry(const platform::SaveStore& store) {
    const std::set<int>& pending = pendingSaves().of(store);
    // With records 0, 1 and 3 in the store and 2 still being saved, this returns 4. A store error
    // passes through to the caller.
    for (int n = 0; n < SaveKeys::galleryCapacity; ++n)
        if (!pending.count(n) && !store.exists(SaveKeys::galleryRecord(n)))
            return n;
    return std::nullopt;
}

std::optional<int> GalleryPhotos::save(platform::SaveStore& store, const Entry& entry,
                                       engine::RgbaImage picture, std::function<void()> failed) {
    if (picture.empty()) {
        engine::Log::warning("gallery: the photo came out empty; no gallery entry is saved");
        return std::nullopt;
    }
    std::optional<int> n;
    try {
        n = nextEntry(store);
    } catch (const platform::SaveStoreError& e) {
        engine::Log::error(std::string("gallery: cannot look for a free entry (") + e.what() +
                           "); the photo is not saved");
        return std::nullopt;
    }
    if (!n) {
        engine::Log::info("gallery: all " + std::to_string(SaveKeys::galleryCapacity) +
                          " entries are taken; the photo is not saved");
        return std::nullopt;
    }
    const int number = *n;
    // Number and entry are captured by value, because the store may run this after save has
    // returned.
    const auto values = [number, entry](platform::SaveStore& s) {
        s.save(SaveKeys::galleryTag(number, SaveKeys::creamID), entry.creamID);
        s.save(SaveKeys::galleryTag(number, SaveKeys::decorationID), entry.decorationID);
        s.save(SaveKeys::galleryTag(number, SaveKeys::coneID), entry.coneID);
        if (entry.procedural) {
            s.save(SaveKeys::galleryTag(number, SaveKeys::procedural), true);
            for (int slot = 0; slot < 3; ++slot)
                s.save(SaveKeys::galleryTag(number, SaveKeys::galleryColorTag(slot)),
                       entry.colors[size_t(slot)]);
        }
    };
    const platform::SaveStore* target = &store;
    const auto done = [number, target, failed](const std::optional<std::string>& error) {
        // Freed on success too: from then on the record in the store keeps nextEntry off the
        // number.
        pendingSaves().of(*target).erase(number);
        if (error) {
            engine::Log::error("gallery: entry " + std::to_string(number) + " was not saved (" + *error +
                               ")");
            if (failed)
                failed();
        }
    };
    // Reserved before the store is called, so that a `done` run inside the call finds the number
    // to erase; inserted afterwards, it would stay taken.
    pendingSaves().of(store).insert(number);
    try {
        store.saveImageAsync(SaveKeys::galleryImage(number), std::move(picture), values, done);
    } catch (const platform::SaveStoreError& e) {
        pendingSaves().of(store).erase(number);
        engine::Log::error(std::string("gallery: the photo is not saved (") + e.what() + ")");
        if (failed)
            failed();
        return std::nullopt;
    }
    return number;
}

GalleryPhotos::Read GalleryPhotos::read(const platform::SaveStore& store, int n, const Limits& limits) {
    Read result;
    const std::string entryName = "gallery entry " + std::to_string(n);
    if (n < 0 || n >= SaveKeys::galleryCapacity) {
        result.problem = entryName + " is outside 0 to " + std::to_string(SaveKeys::galleryCapacity - 1);
        return result;
    }
    try {
        if (!store.exists(SaveKeys::galleryRecord(n))) {
            result.problem = entryName + " does not exist";
            return result;
        }
        // Checks the type before loading and the range after it: with 5 cones, a saved coneID of 5
        // is reported as outside 0 to 4.
        const auto index = [&](const char* tag, int count, int& out) {
            const std::string key = SaveKeys::galleryTag(n, tag);
            if (store.typeOf(key) != platform::SaveValueType::Int) {
                result.problem = "\"" + key + "\" is missing or not an int";
                return false;
            }
            out = store.loadInt(key);
            if (out < 0 || out >= count) {
                result.problem = "\"" + key + "\" is " + std::to_string(out) + ", outside 0 to " +
                                 std::to_string(count - 1);
                return false;
            }
            return true;
        };
        Entry entry;
        // The chain stops at the first bad index, so `problem` names that one, and result.entry
        // stays unset.
        if (!index(SaveKeys::creamID, limits.levels, entry.creamID) ||
            !index(SaveKeys::decorationID, limits.decorations, entry.decorationID) ||
            !index(SaveKeys::coneID, limits.cones, entry.coneID))
            return result;
        // The tag's presence decides, not its value: save writes it, and the three colours, only
        // for a procedural entry.
        entry.procedural = store.exists(SaveKeys::galleryTag(n, SaveKeys::procedural));
        if (entry.procedural)
            for (int slot = 0; slot < 3; ++slot)
                if (!index(SaveKeys::galleryColorTag(slot), limits.flavors, entry.colors[size_t(slot)]))
                    return result;
        result.entry = entry;
    } catch (const platform::SaveStoreError& e) {
        result.problem = entryName + " cannot be read (" + e.what() + ")";
    }
    return result;
}

size_t GalleryPhotos::pending() {
    return pendingSaves().numbers.size();
}

// Callbacks of saves already started may still come; erasing a number that is no longer in the set
// does nothing.
void GalleryPhotos::forgetPending() {
    pendingSaves() = PendingSaves{};
}

} // namespace game
