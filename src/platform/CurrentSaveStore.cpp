/*
 * Holds the process's one store pointer in a function-local static, built empty on first use,
 * which the accessors reach through installed().
 */
#include "platform/CurrentSaveStore.h"

#include <utility>

#include "platform/SaveStore.h"

namespace platform {
namespace {
std::shared_ptr<SaveStore>& installed() {
    static std::shared_ptr<SaveStore> store;
    return store;
}
} // namespace

SaveStore* CurrentSaveStore::get() {
    return installed().get();
}

std::shared_ptr<SaveStore> CurrentSaveStore::shared() {
    return installed();
}

std::shared_ptr<SaveStore> CurrentSaveStore::set(std::shared_ptr<SaveStore> store) {
    // The old pointer moves out to the caller, whose copy may be the last owner.
    return std::exchange(installed(), std::move(store));
}

} // namespace platform
