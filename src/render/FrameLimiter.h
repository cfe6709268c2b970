#pragma once

#include <chrono>

namespace render {

/// A software frame cap: wait() sleeps until the next frame is due at the target rate (vsync is not
/// available everywhere, and the offscreen context has none). A frame that ran late starts the next
/// interval from now rather than rushing to catch up.
class FrameLimiter {
public:
    /// Frames per second to hold; 0 or less means no cap.
    explicit FrameLimiter(int framesPerSecond = 60) { setRate(framesPerSecond); }

    void setRate(int framesPerSecond);
    int rate() const { return _fps; }

    /// Sleeps until the next frame is due; returns the real time since the previous call, in seconds.
    double wait();

private:
    using Clock = std::chrono::steady_clock;
    int _fps = 60;
    Clock::duration _interval{};
    Clock::time_point _next{};
    Clock::time_point _last{};
    bool _started = false;
};

} // namespace render
