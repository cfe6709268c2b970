/*
 * Builds the state graph through calls that each return the controller for chaining, and finds
 * states by linear name search.
 */
#include "engine/anim/AnimatorController.h"

namespace engine::anim {

AnimatorController& AnimatorController::state(std::string name, std::shared_ptr<const AnimationClip> clip,
                                              float speed) {
    states.push_back({std::move(name), std::move(clip), speed});
    return *this;
}

AnimatorController& AnimatorController::transition(Transition t) {
    transitions.push_back(std::move(t));
    return *this;
}

AnimatorController& AnimatorController::parameter(std::string name, bool initial) {
    parameters[std::move(name)] = initial;
    return *this;
}

// The result points into states, so adding a state afterwards can leave it dangling.
const AnimatorController::State* AnimatorController::find(const std::string& name) const {
    for (const State& s : states)
        if (s.name == name)
            return &s;
    return nullptr;
}

const AnimatorController::State* AnimatorController::entry() const {
    // A default name that matches no state falls back to the first state.
    if (const State* s = defaultState.empty() ? nullptr : find(defaultState))
        return s;
    return states.empty() ? nullptr : &states.front();
}

} // namespace engine::anim
