#pragma once

#include <cstdint>

namespace engine {

/// Game time of a scene. The frame delta is the real frame time clamped to maximumDeltaTime and
/// multiplied by the time scale; everything that runs on game time (updates' dt, timers, routine
/// waits, tweens) reads it, so a time scale of 0 freezes them all. The focus pause is separate: while
/// it is set the scene does not step at all.
class Time {
public:
    /// Duration of the current frame in scaled game time.
    float deltaTime() const { return _deltaTime; }
    /// Duration of the current frame in real time (clamped, not scaled).
    float unscaledDeltaTime() const { return _unscaledDeltaTime; }
    /// Scaled game time since the scene started, in seconds.
    double time() const { return _time; }
    /// Real time since the scene started (sum of clamped frame times), in seconds.
    double unscaledTime() const { return _unscaledTime; }
    /// Frames stepped so far; the first frame is 1.
    int64_t frameCount() const { return _frameCount; }

    float timeScale() const { return _timeScale; }
    /// Sets the multiplier of game time; 0 pauses everything on game time. Negative values count as 0.
    void setTimeScale(float scale) { _timeScale = scale < 0.f ? 0.f : scale; }

    /// Frames per second the frame loop aims for (the window caps to it).
    int targetFrameRate() const { return _targetFrameRate; }
    void setTargetFrameRate(int fps) { _targetFrameRate = fps; }

    /// Longest frame that counts in full; longer frames are clamped to it.
    float maximumDeltaTime() const { return _maximumDeltaTime; }
    void setMaximumDeltaTime(float seconds) { _maximumDeltaTime = seconds; }

    /// Focus-loss pause: while set, the frame loop does not step the scene.
    bool focusPaused() const { return _focusPaused; }
    void setFocusPaused(bool paused) { _focusPaused = paused; }

    /// Starts a frame of the given real duration (called by the scene's step); a negative or NaN
    /// duration counts as 0.
    void beginFrame(float realDt);

private:
    float _deltaTime = 0.f;
    float _unscaledDeltaTime = 0.f;
    double _time = 0.0;
    double _unscaledTime = 0.0;
    int64_t _frameCount = 0;
    float _timeScale = 1.f;
    int _targetFrameRate = 60;
    float _maximumDeltaTime = 1.f / 3.f;
    bool _focusPaused = false;
};

} // namespace engine
