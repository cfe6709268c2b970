/*
 * Builds tweens and gives callers chainable handles to them. A maker creates a core of the fitting
 * kind, adds it to the scene's tween manager and returns a handle to that same core. Settings are
 * written straight into the core, which reads ease, delay and loops as it advances, so a late
 * change still acts on what follows. Sequence handles work alike and pass parts on by their shared
 * cores.
 */
#include "engine/tween/Tween.h"

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/tween/NodeTween.h"
#include "engine/tween/PunchTween.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/UiTween.h"
#include "engine/tween/ValueTween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::tween {

// --- handle ------------------------------------------------------------------------------------

Tween& Tween::ease(Ease e) {
    if (_core)
        _core->ease = e;
    return *this;
}

Tween& Tween::delay(float seconds) {
    if (_core)
        _core->delay = seconds < 0.f ? 0.f : seconds;
    return *this;
}

Tween& Tween::loops(int count) {
    // Any negative count is stored as -1, endless; 0 becomes 1, so the tween still plays once.
    if (_core)
        _core->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    return *this;
}

Tween& Tween::onStart(std::function<void()> fn) {
    // One function is kept per event, so a second call replaces the first.
    if (_core)
        _core->onStart = std::move(fn);
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
    if (_core)
        _core->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (_core)
        _core->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::link(const Object& owner) {
    if (_core)
        _core->link(owner);
    return *this;
}

void Tween::kill() {
    // The call is virtual, so killing a sequence through its handle also kills its parts.
    if (_core)
        _core->kill();
}

bool Tween::active() const {
    // The core notices a lost target only when it next advances, so the target is asked about here
    // as well.
    return _core && _core->active() && _core->targetAlive();
}

bool Tween::completed() const {
    // Stays false for a tween killed before its end, and turns false again when a looping sequence
    // rewinds the part.
    return _core && _core->completed();
}

// --- sequence ----------------------------------------------------------------------------------

namespace {
// The cast is unchecked: the core in a Sequence handle must be a SequenceCore, as it is when
// sequence() made it.
SequenceCore* seq(const std::shared_ptr<TweenCore>& core) {
    return static_cast<SequenceCore*>(core.get());
}
} // namespace

// An empty `t` adds nothing, but the join point still moves to the current end.
Sequence& Sequence::append(const Tween& t) {
    if (_core)
        seq(_core)->append(t.core());
    return *this;
}

// Before any append, the part starts at 0. A longer part moves the end: joining 3 s to a first
// part of 2 s makes the next append start at 3.
Sequence& Sequence::join(const Tween& t) {
    if (_core)
        seq(_core)->join(t.core());
    return *this;
}

// Moves the end but not the join point, so a later join still starts with the last appended part.
Sequence& Sequence::interval(float seconds) {
    if (_core)
        seq(_core)->interval(seconds);
    return *this;
}

// Takes no time on the timeline and leaves the join point alone.
Sequence& Sequence::callback(std::function<void()> fn) {
    if (_core)
        seq(_core)->callback(std::move(fn));
    return *this;
}

// --- makers ------------------------------------------------------------------------------------

namespace {
template <class T, class... Args>
Tween make(Scene& scene, Args&&... args) {
    // The arguments choose T's constructor. The core is registered before the caller has set
    // anything, which works because start values and settings are read only once it advances.
    auto core = std::make_shared<T>(std::forward<Args>(args)...);
    scene.tweens().add(core);
    return Tween(std::move(core));
}

// For the kinds that use a vector; rotations need the constructor that takes a Quat.
Tween nodeMove(Node& node, NodeTween::Kind kind, const Vec3& to, float duration, uint8_t axes) {
    return make<NodeTween>(node.scene(), node, kind, to, duration, axes);
}
} // namespace

Tween moveTo(Node& node, const Vec3& target, float duration) {
    return nodeMove(node, NodeTween::Kind::Position, target, duration, NodeTween::All);
}
Tween localMoveTo(Node& node, const Vec3& target, float duration) {
    return nodeMove(node, NodeTween::Kind::LocalPosition, target, duration, NodeTween::All);
}
// The zeros are never written to the node: the axis mask makes apply() skip them. The same holds
// for the other one-axis moves.
Tween moveXTo(Node& node, float x, float duration) {
    return nodeMove(node, NodeTween::Kind::Position, Vec3(x, 0.f, 0.f), duration, NodeTween::X);
}
Tween moveYTo(Node& node, float y, float duration) {
    return nodeMove(node, NodeTween::Kind::Position, Vec3(0.f, y, 0.f), duration, NodeTween::Y);
}
Tween moveZTo(Node& node, float z, float duration) {
    return nodeMove(node, NodeTween::Kind::Position, Vec3(0.f, 0.f, z), duration, NodeTween::Z);
}
Tween localMoveXTo(Node& node, float x, float duration) {
    return nodeMove(node, NodeTween::Kind::LocalPosition, Vec3(x, 0.f, 0.f), duration, NodeTween::X);
}
Tween localMoveYTo(Node& node, float y, float duration) {
    return nodeMove(node, NodeTween::Kind::LocalPosition, Vec3(0.f, y, 0.f), duration, NodeTween::Y);
}
Tween localMoveZTo(Node& node, float z, float duration) {
    return nodeMove(node, NodeTween::Kind::LocalPosition, Vec3(0.f, 0.f, z), duration, NodeTween::Z);
}

// Only the final orientation survives the conversion to a quaternion, not the number of turns:
// from 0, a target of 270 turns back by 90 and one of 360 doesn't turn.
Tween rotateTo(Node& node, const Vec3& eulerDegrees, float duration) {
    return make<NodeTween>(node.scene(), node, NodeTween::Kind::Rotation, vec::euler(eulerDegrees), duration);
}
Tween localRotateTo(Node& node, const Vec3& eulerDegrees, float duration) {
    return make<NodeTween>(node.scene(), node, NodeTween::Kind::LocalRotation, vec::euler(eulerDegrees),
                           duration);
}

Tween scaleTo(Node& node, const Vec3& scale, float duration) {
    return nodeMove(node, NodeTween::Kind::LocalScale, scale, duration, NodeTween::All);
}
Tween scaleTo(Node& node, float scale, float duration) {
    return scaleTo(node, Vec3(scale), duration);
}

// The punch is added, not multiplied: a scale of 1 with a punch of 0.2 peaks at 1.2.
Tween punchScale(Node& node, const Vec3& punch, float duration, int vibrato, float elasticity) {
    return make<PunchTween>(node.scene(), node, punch, duration, vibrato, elasticity);
}

// Passed as a Graphic, so images and labels share one UiTween constructor.
Tween fadeTo(ui::Image& image, float alpha, float duration) {
    return make<UiTween>(image.scene(), static_cast<ui::Graphic&>(image), alpha, duration);
}
Tween fadeTo(ui::Text& text, float alpha, float duration) {
    return make<UiTween>(text.scene(), static_cast<ui::Graphic&>(text), alpha, duration);
}
Tween fadeTo(ui::CanvasGroup& group, float alpha, float duration) {
    return make<UiTween>(group.scene(), group, alpha, duration);
}
Tween fillTo(ui::Image& image, float amount, float duration) {
    return make<UiTween>(image.scene(), image, amount, duration, true);
}

// The scene is a parameter because `owner` may be an Object that is neither node nor component and
// so has no scene to ask for.
Tween value(const Object& owner, Scene& scene, float from, float to, float duration,
            std::function<void(float)> setter) {
    return make<ValueTween>(scene, owner, from, to, duration, std::move(setter));
}
Tween valueInt(const Object& owner, Scene& scene, int from, int to, float duration,
               std::function<void(int)> setter) {
    return make<ValueTween>(scene, owner, from, to, duration, std::move(setter));
}

// Starts with length 0. Unless it loops endlessly, an empty sequence completes at its first
// advance after any delay, and parts added after that don't play.
Sequence sequence(const Object& owner, Scene& scene) {
    auto core = std::make_shared<SequenceCore>(owner);
    scene.tweens().add(core);
    return Sequence(std::move(core));
}

int killTweensOf(const Object& target) {
    // Only nodes and components lead to a scene; for another Object the result is 0, even if it
    // owns tweens. Just that one scene is asked, so a value() tween placed in a different scene
    // isn't counted.
    Scene* scene = nullptr;
    if (const auto* node = dynamic_cast<const Node*>(&target))
        scene = &node->scene();
    else if (const auto* component = dynamic_cast<const Component*>(&target))
        scene = &component->scene();
    return scene ? scene->tweens().killTweensOf(target.lifeToken().get()) : 0;
}

} // namespace engine::tween
