#include "engine/Scheduler.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>

#include "engine/Log.h"

namespace engine {

Scheduler::Id Scheduler::add(const Object& owner, float firstDelay, float interval, bool repeating,
                             std::function<void()> fn) {
    auto t = std::make_unique<Timer>();
    t->id = _nextId++;
    t->owner = owner.lifeToken();
    t->first = firstDelay > 0.f ? firstDelay : 0.f;
    t->interval = interval;
    t->repeating = repeating;
    t->madeInFrame = _time.frameCount();
    t->fn = std::move(fn);
    const Id id = t->id;
    _timers.push_back(std::move(t));
    return id;
}

Scheduler::Id Scheduler::invoke(const Object& owner, float delay, std::function<void()> fn) {
    return add(owner, delay, 0.f, false, std::move(fn));
}

Scheduler::Id Scheduler::invokeRepeating(const Object& owner, float firstDelay, float interval,
                                         std::function<void()> fn) {
    assert(interval > 0.f && "a repeating call needs a positive interval");
    // Written so that a NaN interval also gets the floor (it would make calls for ever in one frame).
    return add(owner, firstDelay, interval > 1e-4f ? interval : 1e-4f, true, std::move(fn));
}

void Scheduler::cancel(Id id) {
    for (auto& t : _timers)
        if (t->id == id)
            t->cancelled = true;
}

void Scheduler::cancelAll(const Object& owner) {
    for (auto& t : _timers)
        if (t->owner == owner.lifeToken())
            t->cancelled = true;
}

void Scheduler::step(float dt) {
    // Timers created by a call start counting from the next frame: take the count first.
    const size_t n = _timers.size();
    const int64_t frame = _time.frameCount();
    for (size_t i = 0; i < n; ++i) {
        Timer* t = _timers[i].get();
        // Made in this frame, after its delta had already gone by: that time is not the call's.
        if (t->madeInFrame != frame)
            t->elapsed += dt;
        // A tiny tolerance keeps a call that is due "exactly now" from slipping a frame through rounding.
        constexpr double kTolerance = 1e-9;
        while (!t->cancelled && t->owner->alive) {
            // (call 0 is due at the first delay itself, whatever the interval, even an infinite one)
            const double due = t->first + (t->fired > 0 ? double(t->fired) * t->interval : 0.0);
            if (t->elapsed + kTolerance < due)
                break;
            ++t->fired;
            if (!t->repeating)
                t->cancelled = true;
            try {
                t->fn();
            } catch (const std::exception& e) {
                Log::error(std::string("timed call failed: ") + e.what());
            } catch (...) {
                Log::error("timed call failed with an unknown error");
            }
            t = _timers[i].get(); // the call may have added timers; the vector may have moved
        }
    }
    std::erase_if(_timers, [](const std::unique_ptr<Timer>& t) { return t->cancelled || !t->owner->alive; });
}

} // namespace engine
