#pragma once

#include <functional>
#include <memory>

#include "engine/Ref.h"
#include "engine/Vec.h"
#include "engine/tween/Ease.h"

namespace engine {
class Node;
class Scene;
namespace ui {
class Image;
class Text;
class CanvasGroup;
} // namespace ui
} // namespace engine

namespace engine::tween {

struct TweenCore;

/// A running tween (or sequence) as handed back by the functions below; settings chain:
/// `tween::localMoveYTo(node, 0.f, 0.25f).ease(Ease::Linear).onComplete(fn);`
/// A tween joins its scene at once and is first advanced in the tween phase of the frame it was made
/// in (by that frame's whole delta); it reads its start values when its delay has passed, so tweens
/// made one after the other on the same target chain up in the order they were made. Tweens run on
/// scaled game time (a time scale of 0 freezes them), act on inactive nodes as on active ones, and
/// land exactly on their end values.
/// Tweens hold their targets weakly: a destroyed target ends its tween quietly, without on-complete.
/// An empty handle (default-made) ignores every call.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : _core(std::move(core)) {}

    /// The curve of each loop; without one the tween uses kDefaultEase (OutQuad).
    Tween& ease(Ease e);
    /// Waits this long (game time) before starting.
    Tween& delay(float seconds);
    /// Plays `count` times, restarting from the start each time (-1: for ever).
    Tween& loops(int count);
    /// Runs when the tween starts (after its delay), once.
    Tween& onStart(std::function<void()> fn);
    /// Runs after every update of the target.
    Tween& onUpdate(std::function<void()> fn);
    /// Runs once when the tween (all its loops) has completed; never for a killed tween or one whose
    /// target has gone. Inside a sequence it runs each time the sequence plays the part through.
    Tween& onComplete(std::function<void()> fn);
    /// Ends the tween quietly also when `owner` is destroyed (for callbacks that reach into it).
    Tween& link(const Object& owner);
    /// Stops the tween where it is, without completing it.
    void kill();
    /// True until the tween completes, is killed or loses its target.
    bool active() const;
    /// True once the tween has played through.
    bool completed() const;

    const std::shared_ptr<TweenCore>& core() const { return _core; }

private:
    std::shared_ptr<TweenCore> _core;
};

/// A tween made of tweens: append plays after what is there, join plays with the last appended,
/// interval waits, callback calls a function at its place in time. A tween given to a sequence is
/// played by it alone; its own delay counts inside the sequence and endless loops play once. Looping
/// a sequence plays every part again from its start values and runs every callback again.
class Sequence {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<TweenCore> core) : _core(std::move(core)) {}
    Sequence& append(const Tween& t);
    Sequence& join(const Tween& t);
    Sequence& interval(float seconds);
    Sequence& callback(std::function<void()> fn);
    /// The sequence as a tween (for delay, loops, callbacks, kill).
    Tween tween() const { return Tween(_core); }
    const std::shared_ptr<TweenCore>& core() const { return _core; }
    operator Tween() const { return tween(); }

private:
    std::shared_ptr<TweenCore> _core;
};

// Node tweens: world or local position (all axes or one; a one-axis move leaves the other axes to
// whatever else drives them), rotation to Euler angles in degrees along the shortest arc (350 to 10
// degrees turns by +20), local scale, punch scale.
Tween moveTo(Node& node, const Vec3& target, float duration);
Tween localMoveTo(Node& node, const Vec3& target, float duration);
Tween moveXTo(Node& node, float x, float duration);
Tween moveYTo(Node& node, float y, float duration);
Tween moveZTo(Node& node, float z, float duration);
Tween localMoveXTo(Node& node, float x, float duration);
Tween localMoveYTo(Node& node, float y, float duration);
Tween localMoveZTo(Node& node, float z, float duration);
Tween rotateTo(Node& node, const Vec3& eulerDegrees, float duration);
Tween localRotateTo(Node& node, const Vec3& eulerDegrees, float duration);
Tween scaleTo(Node& node, const Vec3& scale, float duration);
Tween scaleTo(Node& node, float scale, float duration);
/// Shakes the local scale by up to `punch` and back to exactly where it was: `vibrato` swings over the
/// duration, alternately outwards and back, each smaller than the last; elasticity 0..1 sets how far
/// each backward swing goes past the start (0: never, 1: as far as the outward swing before it).
Tween punchScale(Node& node, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.f);

// UI tweens: alpha of an image, a label or a canvas group, fill amount of an image; targets and shown
// values are kept inside 0..1.
Tween fadeTo(ui::Image& image, float alpha, float duration);
Tween fadeTo(ui::Text& text, float alpha, float duration);
Tween fadeTo(ui::CanvasGroup& group, float alpha, float duration);
Tween fillTo(ui::Image& image, float amount, float duration);

/// A float from `from` to `to`, handed to `setter` every update; the tween lives as long as `owner`.
Tween value(const Object& owner, Scene& scene, float from, float to, float duration,
            std::function<void(float)> setter);
/// An int from `from` to `to` (rounded), handed to `setter` every update.
Tween valueInt(const Object& owner, Scene& scene, int from, int to, float duration,
               std::function<void(int)> setter);

/// A new empty sequence owned by `owner`.
Sequence sequence(const Object& owner, Scene& scene);

/// Kills every tween whose target is `target` (a node or a component), without completing them, also
/// inside sequences; returns how many were killed.
int killTweensOf(const Object& target);

} // namespace engine::tween
