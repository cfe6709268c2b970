#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/Time.h"

namespace engine {

/// Delayed and repeating calls on game time, each owned by an object: a call whose owner has been
/// destroyed is dropped without running. A repeating call catches up when a frame is longer than its
/// interval, so a 0.02 s timer makes 50 calls per second of game time at any frame rate; call k (from
/// 0) falls due at firstDelay + k * interval, counted in double precision so that no call is lost to
/// rounding. A call counts from the moment it was made: one made during a frame (in an input event or
/// an update, say) does not count the part of that frame's delta that had gone by before it existed.
/// Catch-up works on game time, which a frame contributes only up to Time's maximum delta: a real
/// frame of 1 s with the default clamp of 1/3 s gives a third of a second of calls, and calls per
/// second of game time stay exact. A call that throws is logged; the other calls still run.
class Scheduler {
public:
    using Id = uint64_t;

    /// The scheduler runs on the given game time (the scene's).
    explicit Scheduler(const Time& time) : _time(time) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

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
        int64_t madeInFrame = 0; ///< frame number when made; that frame's delta is not counted
        bool repeating = false;
        bool cancelled = false;
        std::function<void()> fn;
    };
    Id add(const Object& owner, float firstDelay, float interval, bool repeating, std::function<void()> fn);

    const Time& _time;
    std::vector<std::unique_ptr<Timer>> _timers;
    Id _nextId = 1;
};

} // namespace engine
