/*
 * Plays the clips of a controller's states on a node and its descendants. Entering a state binds
 * the clip's tracks to nodes and records their present pose as the start of the blend. Each update
 * then tries the transitions, moves the clip time while firing the events it passes, writes the
 * blended pose and tries the transitions again. Events run in the middle of this and may change
 * the state or disable the animator, so an advance stops as soon as one does.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine::anim {
namespace {

// A looping clip shorter than this plays as if it did not loop (its passes would never end).
constexpr float kShortestLoop = 1e-3f;
// At most this many passes of a looping clip in one advance; a longer advance skips the rest.
constexpr int kMostPasses = 1000;

} // namespace

// The current state and the bindings are left out, because the bindings point at nodes of the
// original; the copy makes its own when it enters a state.
Animator::Animator(const Animator& other)
    : Behaviour(other), controller(other.controller), speed(other.speed), unscaledTime(other.unscaledTime),
      keepStateOnDisable(other.keepStateOnDisable), _params(other._params) {}

void Animator::onEnable() {
    if (!keepStateOnDisable || !_state)
        reset(true);
}

void Animator::update() {
    // With unscaledTime set, the animation keeps running while the time scale is 0.
    advance(unscaledTime ? scene().time().unscaledDeltaTime() : deltaTime());
}

void Animator::reset(bool resetParameters) {
    // The running controller is held apart from the public field, so assigning another one takes
    // effect at the next reset.
    _playing = controller;
    _state = nullptr;
    _bindings.clear();
    if (!_playing)
        return;
    // Without resetParameters only the missing values are filled in, which keeps those set before
    // the controller started.
    for (const auto& [name, initial] : _playing->parameters)
        if (resetParameters || !_params.count(name))
            _params[name] = initial;
    if (const AnimatorController::State* s = _playing->entry())
        enter(*s, 0.f);
}

void Animator::enter(const AnimatorController::State& state, float blend) {
    _state = &state;
    _time = 0.f;
    _passes = 0;
    _fresh = true;
    _blend = blend;
    _blendTime = 0.f;
    // Lets fire() notice that an event entered a state, even when it is the same state again.
    ++_entries;
    _bindings.clear();
    if (!state.clip)
        return;
    for (const AnimationClip::Track& t : state.clip->tracks()) {
        Binding b;
        b.track = &t;
        if (Node* n = AnimationClip::resolve(node(), t.path)) {
            b.node = n;
            // Whatever the node shows now is the start, so a blend cut short by another continues
            // without a jump.
            b.from = t.property == AnimationClip::Property::Position ? n->localPosition()
                     : t.property == AnimationClip::Property::Scale  ? n->localScale()
                                                                     : Vec3(0.f);
            b.fromRotation = n->localRotation();
        } else {
            Log::warning("animator on " + node().name() + ": clip '" + state.clip->name + "' animates '" +
                         t.path + "', which is not there");
        }
        // A track whose node was not found is kept as well; applyPose() passes over it.
        _bindings.push_back(b);
    }
}

float Animator::clipLength() const {
    return _state && _state->clip ? _state->clip->duration() : 0.f;
}

void Animator::setBool(const std::string& name, bool value) {
    if (_playing ? !_playing->parameters.count(name) : controller && !controller->parameters.count(name))
        Log::warning("animator on " + node().name() + ": no parameter named '" + name + "'");
    // Stored even after the warning, so a controller that starts later through reset(false) finds
    // the value.
    _params[name] = value;
}

bool Animator::getBool(const std::string& name) const {
    const auto it = _params.find(name);
    return it != _params.end() && it->second;
}

void Animator::play(const std::string& state) {
    if (!_playing)
        reset(false);
    const AnimatorController::State* s = _playing ? _playing->find(state) : nullptr;
    if (!s) {
        Log::warning("animator on " + node().name() + ": no state named '" + state + "'");
        return;
    }
    // Restarts the state even if it is already the current one, and does so without a blend.
    enter(*s, 0.f);
}

bool Animator::isPlaying() const {
    if (!isActiveAndEnabled() || !_state || !_state->clip)
        return false;
    // The same length test as in advance(): a loop too short to repeat counts as a clip that plays
    // once.
    return (_state->clip->loop && clipLength() >= kShortestLoop) || _time < clipLength();
}

bool Animator::isPlaying(const std::string& state) const {
    return isPlaying() && _state->name == state;
}

const std::string& Animator::currentState() const {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::string none;
    return _state ? _state->name : none;
}

float Animator::normalizedTime() const {
    const float length = clipLength();
    // Half way through the third pass gives 2.5. A state without a clip, or with one of no length,
    // counts as finished at 1, so an exit time of up to 1 does not hold it.
    return length > 0.f ? float(_passes) + _time / length : 1.f;
}

bool Animator::tryTransitions() {
    if (!_playing || !_state)
        return false;
    for (const AnimatorController::Transition& t : _playing->transitions) {
        // An empty from matches any state. Transitions into the current state are skipped;
        // otherwise one whose condition stays true would restart it at every try.
        if ((!t.from.empty() && t.from != _state->name) || t.to == _state->name)
            continue;
        if (!t.parameter.empty()) {
            const auto it = _params.find(t.parameter);
            // A parameter that was never set counts as false.
            if ((it != _params.end() && it->second) != t.value)
                continue;
        }
        // A negative exit time means there is no waiting.
        if (t.exitTime >= 0.f && normalizedTime() < t.exitTime)
            continue;
        if (const AnimatorController::State* to = _playing->find(t.to)) {
            enter(*to, std::max(t.duration, 0.f));
            return true;
        }
    }
    return false;
}

// Fires the events after from, up to and including to; from itself counts only with includeFrom.
// With steps 0 to 0.5 and 0.5 to 1, an event at 0.5 therefore fires once, in the first. Returns
// false when an event entered a state or disabled the animator; the caller must then return
// without touching _time, which may belong to the new state.
bool Animator::fire(float from, float to, bool includeFrom) {
    const uint64_t entry = _entries;
    for (const AnimationClip::Event& e : _state->clip->events()) {
        if (e.time > to)
            break;
        if (e.time < from || (e.time == from && !includeFrom) || !e.call)
            continue;
        try {
            e.call(node());
        } catch (const std::exception& ex) {
            Log::error("animation event '" + e.name + "' on " + node().name() + " failed: " + ex.what());
        }
        if (_entries != entry || !isActiveAndEnabled())
            return false;
    }
    return true;
}

void Animator::advance(float dt) {
    // Written as a negation so that NaN is caught too.
    if (!(dt >= 0.f) || !std::isfinite(dt))
        dt = 0.f;
    if (!_state) {
        // Enabled before it had a controller: it starts now, keeping parameters set meanwhile.
        if (!controller)
            return;
        reset(false);
        if (!_state)
            return;
    }
    // Parameters set since the last advance act before any time passes; the length and speed below
    // are then those of the new state.
    tryTransitions();
    const float length = clipLength();
    const float step = std::max(dt * speed * _state->speed, 0.f);
    // A state just entered goes through even with a zero step, so that its events at time 0 fire.
    if (_state->clip && (step > 0.f || _fresh)) {
        bool include = _fresh;
        _fresh = false;
        if (_state->clip->loop && length >= kShortestLoop) {
            float remaining = step;
            for (int pass = 0;; ++pass) {
                // With length 1, time 0.75 and step 1.5, this fires the rest of the first pass,
                // then a whole one, then the events up to 0.25, and adds 2 to _passes.
                const float end = _time + remaining;
                if (end < length) {
                    if (!fire(_time, end, include))
                        return;
                    _time = end;
                    break;
                }
                if (!fire(_time, length, include))
                    return;
                if (pass >= kMostPasses) {
                    // Drops the remaining whole passes but keeps the position within the clip.
                    _time = std::fmod(end, length);
                    break;
                }
                // The next pass starts where this one ended, with its events at time 0.
                remaining = end - length;
                _time = 0.f;
                ++_passes;
                include = true;
            }
        } else {
            const float end = std::min(_time + step, length);
            if (!fire(_time, end, include))
                return;
            _time = end;
        }
    }
    // Blends run on dt alone, not on the animator's or the state's speed.
    _blendTime += std::max(dt, 0.f);
    applyPose();
    // Catches exit times reached in this step. It follows applyPose() because enter() takes the
    // pose just written as the start of its blend.
    tryTransitions();
}

void Animator::applyPose() {
    // A blend of 0.2 s is at weight 0.25 after 0.05 s: a position going from 0 to 4 is then at 1.
    const float w = _blend > 0.f ? std::min(_blendTime / _blend, 1.f) : 1.f;
    for (const Binding& b : _bindings) {
        Node* n = b.node.get();
        if (!n)
            continue;
        const Vec3 v = AnimationClip::sample(*b.track, _time);
        switch (b.track->property) {
        case AnimationClip::Property::Position:
            n->setLocalPosition(b.from + (v - b.from) * w);
            break;
        case AnimationClip::Property::Scale:
            n->setLocalScale(b.from + (v - b.from) * w);
            break;
        case AnimationClip::Property::Rotation:
            // At full weight the key's angles are set directly; during a blend slerp turns along
            // the shorter arc from the recorded rotation.
            if (w >= 1.f)
                n->setLocalEulerAngles(v);
            else
                n->setLocalRotation(glm::slerp(b.fromRotation, vec::euler(v), w));
            break;
        case AnimationClip::Property::Active:
            // A flag cannot be blended, so it takes the clip's value from the first pose on,
            // whatever the weight.
            n->setActive(v.x > 0.5f);
            break;
        }
    }
}

} // namespace engine::anim
