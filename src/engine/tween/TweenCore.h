#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Object.h"
#include "engine/tween/Ease.h"

namespace engine::tween {

/// The shared state of one tween or sequence: its settings, its clock and its weak hold on the
/// target. The handle Tween points at one; the scene's TweenManager steps the top-level ones and a
/// sequence steps the ones it holds. Subclasses say what the tween drives.
///
/// Clock rules: the local clock runs from 0; nothing happens before `delay` has passed; then the
/// start values are read (once), on-start runs (once), and every advance renders the position within
/// the current loop and runs on-update. A loop that ends starts the next one from the same start
/// values. When the last loop ends the end value is rendered exactly and on-complete runs. A killed
/// tween, or one whose target or link has gone, stops where it is and runs nothing more.
class TweenCore {
public:
    /// `target` is the object the tween acts on (held weakly); `duration` the length of one loop.
    TweenCore(const Object& target, float duration);
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    Ease ease = kDefaultEase;         ///< curve applied to the progress of each loop
    float delay = 0.f;                ///< seconds of game time before the start
    int loops = 1;                    ///< number of plays; -1 plays for ever
    std::function<void()> onStart;    ///< once, when the delay has passed
    std::function<void()> onUpdate;   ///< after every render
    std::function<void()> onComplete; ///< once, after the last loop

    /// Length of one loop.
    float duration() const { return static_cast<float>(_duration); }
    /// Delay plus every loop: the time the tween takes inside a sequence (endless loops count once).
    double span() const;

    /// Advances the clock of a top-level tween by dt; false once it has ended.
    bool step(float dt) { return advanceTo(_elapsed + static_cast<double>(dt)); }
    /// Moves the local clock forward to t and renders; false once the tween has ended.
    bool advanceTo(double t);
    /// Ends the tween where it is, with no further callbacks.
    virtual void kill();
    /// Also ends the tween quietly when `owner` is destroyed.
    void link(const Object& owner) { _link = owner.lifeToken(); }
    /// Puts the clock back to 0 for another play inside a sequence; start values are kept.
    virtual void rewind();

    /// True until the tween has completed or was killed or lost its target.
    bool active() const { return !_done; }
    bool completed() const { return _completed; }
    bool started() const { return _started; }
    /// Seconds on the local clock (delay included).
    double elapsed() const { return _elapsed; }
    /// True while target (and link, if any) exist.
    bool targetAlive() const { return _target->alive && (!_link || _link->alive); }
    /// True when the tween acts on the object with this life token.
    bool targets(const LifeToken* token) const { return _target.get() == token; }
    /// True once a sequence has taken the tween over; the manager then leaves it to the sequence.
    bool nested() const { return _nested; }
    void setNested() { _nested = true; }
    /// Kills this tween (and, for a sequence, its parts) if it acts on the token; returns the count.
    virtual int killTarget(const LifeToken* token);

protected:
    /// Reads the start values from the target; called once, when the delay first passes.
    virtual void begin() {}
    /// Shows the tween at time t within its current loop (0 to duration()).
    virtual void render(double loopTime);
    /// Shows the eased progress e (exactly 1 at the end of a loop); used by the default render.
    virtual void apply(float /*eased*/) {}
    /// Called when a loop ends and another follows (sequences finish their loop here).
    virtual void endLoop() {}
    /// Changes the length of one loop (a sequence grows as parts are added).
    void setDuration(double seconds) { _duration = seconds < 0.0 ? 0.0 : seconds; }

    bool _done = false;

private:
    std::shared_ptr<LifeToken> _target;
    std::shared_ptr<LifeToken> _link;
    double _duration;
    double _elapsed = 0.0;
    int64_t _loop = 0;
    bool _begun = false;
    bool _started = false;
    bool _startFired = false;
    bool _completed = false;
    bool _nested = false;
};

/// Linear interpolation that gives exactly a at e = 0 and exactly b at e = 1.
inline float lerpExact(float a, float b, float e) {
    return a * (1.f - e) + b * e;
}

} // namespace engine::tween
