#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine::anim {

/// What an animator plays: states (each a clip at a speed), the bool parameters game code sets, and
/// the transitions between states. A transition leaves `from` (empty: any state) for `to` once its
/// conditions hold: its parameter has its value (no parameter: always), and with an exit time, the
/// state has played at least that share of its clip (1: to its end). Transitions are tried in the
/// order given, before and after each frame's advance, and never re-enter the state already playing.
/// `duration` blends from the pose at the moment of the transition into the new clip. Shared by every
/// animator that plays it; not changed once built.
class AnimatorController {
public:
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1.f;
    };
    struct Transition {
        std::string from; ///< empty: from any state
        std::string to;
        std::string parameter; ///< empty: no parameter condition
        bool value = true;
        float exitTime = -1.f; ///< share of the clip played first; below 0: none
        float duration = 0.f;  ///< seconds of blending
    };

    std::vector<State> states;
    std::vector<Transition> transitions;
    std::map<std::string, bool> parameters; ///< the bool parameters and their starting values
    std::string defaultState;               ///< empty: the first state

    /// Adds a state; returns the controller for chaining.
    AnimatorController& state(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.f);
    /// Adds a transition.
    AnimatorController& transition(Transition t);
    /// Declares a bool parameter with its starting value.
    AnimatorController& parameter(std::string name, bool initial = false);

    /// The state of a name, or null.
    const State* find(const std::string& name) const;
    /// The state an animator starts in (null without states).
    const State* entry() const;
};

} // namespace engine::anim
