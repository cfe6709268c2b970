#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/Time.h"

namespace engine {

class RoutineRunner;
struct RoutineState;

/// A timed sequence written as a C++20 coroutine: `co_await wait(1.f)` waits a second of game time,
/// `co_await endOfFrame()` waits until the end of the frame (after rendering), `co_await nextFrame()`
/// waits one frame, `co_await other()` runs another routine to its end, and `co_await handle` waits for
/// a routine that is already running. A routine is started by its owning behaviour
/// (Behaviour::startRoutine) and stops for good when its owner is destroyed. An error thrown out of a
/// routine is logged and ends it, together with the routines running it nested (as an error thrown
/// out of a called function would); routines waiting on its handle go on.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Hands the coroutine frame over (to the runner).
    Handle release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }
    bool valid() const { return bool(_handle); }

    // Awaiting a routine runs it as a child to its end.
    bool await_ready() const noexcept { return !_handle; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle _handle;
};

/// What a routine is waiting for.
enum class RoutineWait { None, Seconds, NextFrame, EndOfFrame, Other };

/// Book-keeping of one running routine; shared with its handles.
struct RoutineState {
    Routine::Handle handle;
    std::shared_ptr<LifeToken> owner;
    RoutineRunner* runner = nullptr;
    RoutineWait wait = RoutineWait::None;
    float remaining = 0.f;
    int64_t waitFrame = 0;
    std::shared_ptr<RoutineState> waitingOn;
    std::vector<std::shared_ptr<RoutineState>> waiters;
    std::weak_ptr<RoutineState> self;
    bool done = false;
    bool nested = false; ///< run by `co_await routine()` inside another: it is part of that routine
    bool failed = false; ///< ended by an error; a routine running it nested ends with it
};

/// A running routine, as returned by startRoutine; can be awaited or stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : _state(std::move(state)) {}
    /// True once the routine has finished, was stopped, or its owner is gone.
    bool done() const { return !_state || _state->done; }
    /// Stops the routine at its current wait, together with the nested routine it is running (`co_await
    /// other()`); it never resumes. A routine awaited through its handle runs on.
    void stop();

    bool await_ready() const noexcept { return done(); }
    void await_suspend(Routine::Handle waiter);
    void await_resume() const noexcept {}

private:
    std::shared_ptr<RoutineState> _state;
};

/// Awaitable: wait `seconds` of scaled game time.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Awaitable: wait for the end-of-frame phase (after rendering) of the current frame.
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Awaitable: wait until the routine phase of the next frame.
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (frozen while the time scale is 0).
inline WaitSeconds wait(float seconds) {
    return WaitSeconds{seconds};
}
/// Waits until the end of the current frame.
inline WaitEndOfFrame endOfFrame() {
    return {};
}
/// Waits one frame.
inline WaitNextFrame nextFrame() {
    return {};
}

/// Runs the routines of one scene: the routine phase after timers, and the end-of-frame phase after
/// rendering.
class RoutineRunner {
public:
    explicit RoutineRunner(const Time& time) : _time(time) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    /// Starts a routine owned by `owner`, running it at once up to its first wait.
    RoutineHandle start(const Object& owner, Routine routine);
    /// Starts a child routine for `parent`; returns false when the child finished at once.
    bool startChild(Routine::Handle child, Routine::Handle parent);
    /// The routine phase: advances waits by dt and resumes what is due.
    void step(float dt);
    /// The end-of-frame phase.
    void endOfFrame();
    /// Stops every routine of an owner.
    void stopAll(const Object& owner);
    /// Stops every routine.
    void clear();
    /// Number of routines not yet finished.
    size_t count() const { return _states.size(); }

    int64_t frame() const { return _time.frameCount(); }

private:
    friend struct RoutineState;
    void resume(const std::shared_ptr<RoutineState>& s);
    void finish(const std::shared_ptr<RoutineState>& s);
    /// True when the routine no longer runs: it had finished, or its owner is gone (it is finished now).
    bool settled(const std::shared_ptr<RoutineState>& s);
    void prune();

    const Time& _time;
    std::vector<std::shared_ptr<RoutineState>> _states;
};

} // namespace engine
