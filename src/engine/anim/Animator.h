#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/anim/AnimatorController.h"

namespace engine::anim {

/// Plays a controller's states on its node and the nodes below it (customers reaching for the cone,
/// the mystery box opening). It starts in the controller's default state when it is enabled (again
/// from the start at every enabling unless `keepStateOnDisable`), advances by the frame's game time
/// (real time with `unscaledTime`) times `speed`, and writes the clip's pose every frame. Bool
/// parameters start the controller's transitions. Clip events fire exactly once each time the clip's
/// time passes them, in time order, however long the frame: a frame that covers several passes of a
/// looping clip fires each pass's events; events at time 0 fire on entering a state. An event that
/// changes the state (play, or a transition it causes) ends that frame's events. A disabled animator
/// does nothing: it holds its pose. Runs every frame while active and enabled.
class Animator final : public Behaviour {
public:
    std::shared_ptr<const AnimatorController> controller; ///< scene; shared by clones
    float speed = 1.f;                                    ///< scene; multiplies every state's speed
    bool unscaledTime = false;                            ///< scene; runs on real time, through pauses
    bool keepStateOnDisable = false;                      ///< scene; an enabling carries on where it stopped

    Animator() = default;
    Animator(const Animator& other);

    /// Sets a bool parameter; transitions that wait for it start on the next advance.
    void setBool(const std::string& name, bool value);
    /// A bool parameter's value (false when unknown).
    bool getBool(const std::string& name) const;
    /// Starts a state from its beginning at once (unknown names are logged and ignored).
    void play(const std::string& state);

    /// True while enabled and in a state whose clip loops or has not reached its end.
    bool isPlaying() const;
    /// True while the state of that name is playing.
    bool isPlaying(const std::string& state) const;
    /// Name of the current state (empty before the first).
    const std::string& currentState() const;
    /// Seconds into the current state's clip (within the pass for a looping clip).
    float stateTime() const { return _time; }
    /// Passes played through the current state's clip: 0.5 half way through the first, 2.25 a quarter
    /// into the third.
    float normalizedTime() const;

    /// Advances by `dt` seconds of animator time (update does it with the frame's time); a negative or
    /// non-finite time counts as 0.
    void advance(float dt);

    void onEnable() override;
    void update() override;

private:
    struct Binding {
        Ref<Node> node;
        const AnimationClip::Track* track = nullptr;
        Vec3 from{0.f};
        Quat fromRotation{1.f, 0.f, 0.f, 0.f};
    };
    void reset(bool resetParameters);
    void enter(const AnimatorController::State& state, float blend);
    bool tryTransitions();
    /// Fires the events in (from, to], and at `from` too with `includeFrom`; false when an event
    /// changed the state or switched the animator off.
    bool fire(float from, float to, bool includeFrom);
    void applyPose();
    float clipLength() const;

    std::shared_ptr<const AnimatorController> _playing; // keeps the states below alive
    const AnimatorController::State* _state = nullptr;
    std::map<std::string, bool> _params;
    std::vector<Binding> _bindings;
    float _time = 0.f;
    int _passes = 0;
    bool _fresh = true; // the entry's events at time 0 are still due
    float _blend = 0.f;
    float _blendTime = 0.f;
    uint64_t _entries = 0;
};

} // namespace engine::anim
