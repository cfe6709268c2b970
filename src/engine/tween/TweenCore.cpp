#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

namespace engine::tween {

namespace {
// Clock tolerance: frames that sum to a loop's length up to rounding still end the loop.
constexpr double kClockEps = 1e-6;
// A frame longer than this many whole loops skips the loops in between instead of playing each.
constexpr int64_t kMaxLoopsPerAdvance = 1000;
} // namespace

TweenCore::TweenCore(const Object& target, float duration)
    : _target(target.lifeToken()), _duration(std::max(0.f, duration)) {}

double TweenCore::span() const {
    const int plays = loops < 0 ? 1 : std::max(1, loops);
    return static_cast<double>(std::max(0.f, delay)) + _duration * plays;
}

void TweenCore::kill() {
    _done = true;
}

int TweenCore::killTarget(const LifeToken* token) {
    if (_done || !targets(token))
        return 0;
    kill();
    return 1;
}

void TweenCore::rewind() {
    if (!targetAlive() || (_done && !_completed))
        return; // killed or orphaned parts stay ended
    _done = false;
    _completed = false;
    _started = false;
    _elapsed = 0.0;
    _loop = 0;
}

void TweenCore::render(double loopTime) {
    const float p = _duration > 0.0 ? static_cast<float>(loopTime / _duration) : 1.f;
    apply(evaluate(ease, p));
}

bool TweenCore::advanceTo(double t) {
    if (_done)
        return false;
    if (!targetAlive()) {
        _done = true;
        return false;
    }
    _elapsed = std::max(_elapsed, t);
    const double wait = std::max(0.f, delay);
    if (_elapsed + kClockEps < wait)
        return true;
    if (!_started) {
        _started = true;
        if (!_begun) {
            _begun = true;
            begin();
        }
        if (!_startFired) {
            _startFired = true;
            if (onStart)
                onStart();
        }
        if (_done || !targetAlive()) {
            _done = true;
            return false;
        }
    }

    const double length = _duration;
    const double local = std::max(0.0, _elapsed - wait);
    bool finished = false;
    if (length <= 0.0) {
        // A zero-length tween ends at once; an endless one plays one loop per advance.
        if (loops < 0) {
            if (_loop > 0)
                endLoop();
            ++_loop;
        } else {
            finished = true;
        }
        if (!_done)
            render(0.0);
    } else {
        int64_t loop = static_cast<int64_t>(std::floor((local + kClockEps) / length));
        if (loops >= 0 && loop >= std::max(1, loops)) {
            loop = std::max(1, loops) - 1;
            finished = true;
        }
        if (loop - _loop > kMaxLoopsPerAdvance)
            _loop = loop - kMaxLoopsPerAdvance;
        while (_loop < loop && !_done) {
            endLoop();
            ++_loop;
        }
        if (!_done)
            render(finished ? length : std::clamp(local - static_cast<double>(loop) * length, 0.0, length));
    }
    if (_done)
        return false; // killed from inside a part of a sequence
    if (onUpdate)
        onUpdate();
    if (_done)
        return false;
    if (finished) {
        _done = true;
        _completed = true;
        if (onComplete)
            onComplete();
    }
    return !_done;
}

} // namespace engine::tween
