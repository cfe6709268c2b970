#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

/// Where the outside SDKs' callbacks wait for the main thread. A stand-in posts a callback (from any
/// thread) and the frame loop runs it with pump() at the start of a later frame, so a callback never
/// runs inside the call that caused it.
class CallbackQueue {
public:
    /// Queues a callback; safe from any thread.
    void post(std::function<void()> fn);
    /// Runs, in order, every callback that was queued before this call; callbacks queued while they run
    /// wait for the next pump. A callback that throws is logged and the others still run. Returns the
    /// number run. Main thread only.
    int pump();
    /// Drops every waiting callback (when the SDKs that posted them go away).
    void clear();
    /// Callbacks waiting now.
    size_t pending() const;

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _items;
};

} // namespace platform
