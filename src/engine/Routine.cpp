#include "engine/Routine.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "engine/Log.h"

namespace engine {
namespace {

// Waits shorter than this count as elapsed, so that 6 frames of 1/60 s end a 0.1 s wait despite
// float rounding.
constexpr float kWaitTolerance = 1e-6f;

RoutineState& stateOf(Routine::Handle h) {
    assert(h.promise().state && "awaiting inside a routine that was not started by a behaviour");
    return *h.promise().state;
}

} // namespace

void Routine::promise_type::unhandled_exception() {
    if (state)
        state->failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("routine ended by an error: ") + e.what());
    } catch (...) {
        Log::error("routine ended by an unknown error");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle)
            _handle.destroy();
        _handle = other._handle;
        other._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_handle)
        _handle.destroy();
}

bool Routine::await_suspend(Handle parent) {
    RoutineRunner* runner = stateOf(parent).runner;
    return runner->startChild(release(), parent);
}

void RoutineHandle::stop() {
    for (RoutineState* s = _state.get(); s && !s->done;) {
        s->done = true;
        s = s->waitingOn && s->waitingOn->nested ? s->waitingOn.get() : nullptr;
    }
}

void RoutineHandle::await_suspend(Routine::Handle waiter) {
    RoutineState& w = stateOf(waiter);
    w.wait = RoutineWait::Other;
    w.waitingOn = _state;
    // The waiter is resumed when the awaited routine finishes.
    _state->waiters.push_back(w.self.lock());
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    s.wait = RoutineWait::Seconds;
    s.remaining = seconds > 0.f ? seconds : 0.f; // a NaN wait would never end
    s.waitFrame = s.runner->frame();
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    s.wait = RoutineWait::EndOfFrame;
    s.waitFrame = s.runner->frame();
}

void WaitNextFrame::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    s.wait = RoutineWait::NextFrame;
    s.waitFrame = s.runner->frame();
}

RoutineRunner::~RoutineRunner() {
    clear();
}

RoutineHandle RoutineRunner::start(const Object& owner, Routine routine) {
    if (!routine.valid())
        return {};
    auto s = std::make_shared<RoutineState>();
    s->handle = routine.release();
    s->handle.promise().state = s.get();
    s->owner = owner.lifeToken();
    s->runner = this;
    s->self = s;
    _states.push_back(s);
    resume(s);
    return RoutineHandle(s);
}

bool RoutineRunner::startChild(Routine::Handle child, Routine::Handle parent) {
    RoutineState& p = stateOf(parent);
    auto s = std::make_shared<RoutineState>();
    s->handle = child;
    child.promise().state = s.get();
    s->owner = p.owner;
    s->nested = true;
    s->runner = this;
    s->self = s;
    _states.push_back(s);
    resume(s);
    if (s->done && s->failed) {
        // Failed at once: the parent ends here too; whoever waits on it goes on in the next step.
        p.failed = true;
        p.done = true;
        return true;
    }
    if (s->done)
        return false; // finished at once: the parent goes on without suspending
    p.wait = RoutineWait::Other;
    p.waitingOn = s;
    s->waiters.push_back(p.self.lock());
    return true;
}

void RoutineRunner::resume(const std::shared_ptr<RoutineState>& s) {
    if (s->done)
        return;
    s->wait = RoutineWait::None;
    s->waitingOn.reset();
    s->handle.resume();
    if (s->handle.done())
        finish(s);
}

void RoutineRunner::finish(const std::shared_ptr<RoutineState>& s) {
    s->done = true;
    auto waiters = std::move(s->waiters);
    s->waiters.clear();
    for (auto& w : waiters) {
        if (!w || w->done || w->wait != RoutineWait::Other || w->waitingOn != s)
            continue;
        if (s->failed && s->nested) {
            w->failed = true; // the error ends the routine that ran this one nested, too
            finish(w);
        } else if (w->owner->alive) {
            resume(w);
        }
    }
}

bool RoutineRunner::settled(const std::shared_ptr<RoutineState>& s) {
    if (s->done)
        return true;
    if (!s->owner->alive) {
        finish(s);
        return true;
    }
    return false;
}

void RoutineRunner::step(float dt) {
    const int64_t frame = _time.frameCount();
    const size_t n = _states.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineState> s = _states[i];
        if (settled(s))
            continue;
        if (s->waitingOn && s->waitingOn->done) {
            resume(s); // the routine it waited for was stopped
            continue;
        }
        switch (s->wait) {
        case RoutineWait::Seconds:
            if (frame > s->waitFrame) {
                s->remaining -= dt;
                if (s->remaining <= kWaitTolerance)
                    resume(s);
            }
            break;
        case RoutineWait::NextFrame:
            if (frame > s->waitFrame)
                resume(s);
            break;
        default:
            break;
        }
    }
    prune();
}

void RoutineRunner::endOfFrame() {
    const size_t n = _states.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineState> s = _states[i];
        if (settled(s))
            continue;
        if (s->wait == RoutineWait::EndOfFrame)
            resume(s);
    }
    prune();
}

void RoutineRunner::stopAll(const Object& owner) {
    for (auto& s : _states)
        if (s->owner == owner.lifeToken())
            s->done = true;
}

void RoutineRunner::prune() {
    // Frames are destroyed only here, never while one of them is running.
    std::erase_if(_states, [](const std::shared_ptr<RoutineState>& s) {
        if (!s->done)
            return false;
        if (s->handle) {
            s->handle.destroy();
            s->handle = {};
        }
        // A routine and the nested one it waited on point at each other; break the pair or both
        // states outlive the runner. Routines still waiting keep their own link and see `done`.
        s->waitingOn.reset();
        s->waiters.clear();
        return true;
    });
}

void RoutineRunner::clear() {
    for (auto& s : _states)
        s->done = true;
    prune();
}

} // namespace engine
