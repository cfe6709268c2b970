#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace platform {

/// One event of an outside SDK: handlers are added in turn (as with `+=` on a real SDK's events) and
/// every handler runs, in the order added, when the SDK raises the event.
template <class... Args>
class SdkSignal {
public:
    /// Adds a handler; it runs on every later emit.
    void add(std::function<void(Args...)> handler) {
        if (handler)
            _handlers.push_back(std::move(handler));
    }
    /// Runs every handler with the arguments (the SDK calls this on the main thread).
    void emit(const Args&... args) const {
        // A handler may add handlers; the ones present at the start run.
        const auto handlers = _handlers;
        for (const auto& h : handlers)
            h(args...);
    }
    /// Number of handlers added.
    size_t size() const { return _handlers.size(); }

private:
    std::vector<std::function<void(Args...)>> _handlers;
};

} // namespace platform
