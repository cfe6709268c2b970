/*
 * Paces a loop by sleeping to an absolute deadline, and measures the real time from one wait() to
 * the next.
 */
#include "render/FrameLimiter.h"

#include <thread>

namespace render {

void FrameLimiter::setRate(int framesPerSecond) {
    _fps = framesPerSecond;
    _interval = _fps > 0
                    ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / _fps))
                    : Clock::duration::zero();
}

double FrameLimiter::wait() {
    const auto now = Clock::now();
    if (!_started) {
        _started = true;
        _last = now;
        _next = now + _interval;
        return 0.0;
    }
    if (_fps > 0 && now < _next) {
        std::this_thread::sleep_until(_next);
        // Steps from the old deadline, not from the wake-up, so oversleep does not add up: at 50
        // per second the deadlines stay 20 ms apart even if one sleep ends 1 ms late.
        _next += _interval;
    } else {
        // Late (or uncapped): the next interval starts now.
        _next = now + _interval;
    }
    const auto end = Clock::now();
    const double dt = std::chrono::duration<double>(end - _last).count();
    _last = end;
    return dt;
}

} // namespace render
