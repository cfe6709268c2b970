/*
 * Callbacks collect in a list under a mutex, and pump() takes the whole list and runs it on the
 * calling thread.
 */
#include "platform/sdk/CallbackQueue.h"

#include <exception>
#include <string>

#include "engine/Log.h"

namespace platform {

void CallbackQueue::post(std::function<void()> fn) {
    if (!fn)
        return;
    std::lock_guard lock(_mutex);
    _items.push_back(std::move(fn));
}

int CallbackQueue::pump() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(_mutex);
        // The swap leaves the queue empty and the lock is released before any callback runs, so a
        // callback can post without deadlock.
        batch.swap(_items);
    }
    for (auto& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            engine::Log::error(std::string("an SDK callback failed: ") + e.what());
        }
    }
    return int(batch.size());
}

void CallbackQueue::clear() {
    std::lock_guard lock(_mutex);
    _items.clear();
}

size_t CallbackQueue::pending() const {
    std::lock_guard lock(_mutex);
    return _items.size();
}

} // namespace platform
