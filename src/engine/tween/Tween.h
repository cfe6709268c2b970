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
/// Tweens hold their targets weakly: a destroyed target ends its tween quietly, without on-complete.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : _core(std::move(core)) {}

    Tween& ease(Ease e);
    /// Waits this long (game time) before starting.
    Tween& delay(float seconds);
    /// Plays `count` times, restarting from the start each time (-1: for ever).
    Tween& loops(int count);
    /// Runs when the tween starts (after its delay), once.
    Tween& onStart(std::function<void()> fn);
    /// Runs after every update of the target.
    Tween& onUpdate(std::function<void()> fn);
    /// Runs once when the tween (all its loops) has completed.
    Tween& onComplete(std::function<void()> fn);
    /// Stops the tween where it is, without completing it.
    void kill();
    /// True until the tween completes or is killed.
    bool active() const;

    const std::shared_ptr<TweenCore>& core() const { return _core; }

private:
    std::shared_ptr<TweenCore> _core;
};

/// A tween made of tweens: append plays after what is there, join plays with the last appended,
/// interval waits, callback calls a function at its place in time.
class Sequence {
public:
    explicit Sequence(std::shared_ptr<TweenCore> core) : _core(std::move(core)) {}
    Sequence& append(const Tween& t);
    Sequence& join(const Tween& t);
    Sequence& interval(float seconds);
    Sequence& callback(std::function<void()> fn);
    /// The sequence as a tween (for delay, loops, callbacks, kill).
    Tween tween() const { return Tween(_core); }
    operator Tween() const { return tween(); }

private:
    std::shared_ptr<TweenCore> _core;
};

// Node tweens: world or local position (all axes or one), world rotation to Euler angles the shortest
// way, local scale, punch scale.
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
/// Shakes the local scale by up to `punch` and back to where it was: `vibrato` oscillations over the
/// duration; elasticity 0..1 sets how far each swing goes back past the start.
Tween punchScale(Node& node, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.f);

// UI tweens.
Tween fadeTo(ui::Image& image, float alpha, float duration);
Tween fadeTo(ui::Text& text, float alpha, float duration);
Tween fadeTo(ui::CanvasGroup& group, float alpha, float duration);
Tween fillTo(ui::Image& image, float amount, float duration);

/// A float from `from` to `to`, handed to `setter` every update; the tween lives as long as `owner`.
Tween value(const Object& owner, Scene& scene, float from, float to, float duration, std::function<void(float)> setter);
/// An int from `from` to `to` (rounded), handed to `setter` every update.
Tween valueInt(const Object& owner, Scene& scene, int from, int to, float duration, std::function<void(int)> setter);

/// A new empty sequence owned by `owner`.
Sequence sequence(const Object& owner, Scene& scene);

/// Kills every tween whose target is `target` (a node or a component), without completing them.
int killTweensOf(const Object& target);

} // namespace engine::tween
