#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Object.h"

namespace engine {

/// Delayed and repeating calls on game time, each owned by an object: a call whose owner has been
/// destroyed is dropped without running. A repeating call catches up when a frame is longer than its
/// interval, so a 0.02 s timer makes 50 calls per second of game time at any frame rate; call k (from
/// 0) falls due at firstDelay + k * interval, counted in double precision so that no call is lost to
/// rounding.
class Scheduler {
public:
    using Id = uint64_t;

    /// Calls fn once, `delay` seconds of game time from now.
    Id invoke(const Object& owner, float delay, std::function<void()> fn);
    /// Calls fn after `firstDelay` seconds, then every `interval` seconds (interval > 0).
    Id invokeRepeating(const Object& owner, float firstDelay, float interval, std::function<void()> fn);
    /// Cancels one call; unknown ids are ignored.
    void cancel(Id id);
    /// Cancels every call of an owner.
    void cancelAll(const Object& owner);
    /// Advances game time by dt and makes every call that falls due, in the order they fall due
    /// within each timer and in creation order across timers.
    void step(float dt);
    /// Drops every call.
    void clear() { _timers.clear(); }
    /// Number of calls still pending.
    size_t count() const { return _timers.size(); }

private:
    struct Timer {
        Id id;
        std::shared_ptr<LifeToken> owner;
        double elapsed = 0.0;
        double first = 0.0;
        double interval = 0.0;
        int64_t fired = 0;
        bool repeating = false;
        bool cancelled = false;
        std::function<void()> fn;
    };
    Id add(const Object& owner, float firstDelay, float interval, bool repeating, std::function<void()> fn);

    std::vector<std::unique_ptr<Timer>> _timers;
    Id _nextId = 1;
};

} // namespace engine
