#pragma once

#include <array>
#include <vector>

#include "engine/Vec.h"
#include "render/Event.h"

namespace app {

/// A scripted pour that plays the sandbox by itself: it lays fingers on the on-screen tap buttons and
/// lifts them at set game times, through the same input path as a player's touches, one tap and two
/// taps together, and then holds on until the stack is complete.
class Autoplay {
public:
    /// One touch of the plan: at `time` seconds of game time a finger goes down on (or up from) the tap
    /// button of `slot`.
    struct Step {
        double time;
        bool press;
        int slot;
    };

    /// The plan: vanilla alone, then a two-colour swirl of the first two taps, the second alone, a swirl
    /// of the second and third, held to the end.
    static std::vector<Step> defaultPlan();

    explicit Autoplay(std::vector<Step> plan = defaultPlan()) : _plan(std::move(plan)) {}

    /// The finger events due once game time has reached `time`, each at the centre of its button
    /// (`buttonCentres`, screen pixels). Each step is given out once.
    std::vector<render::Event> due(double time, const std::array<engine::Vec2, 3>& buttonCentres);
    /// Finger-up events for every finger still down (the run is over).
    std::vector<render::Event> liftAll(const std::array<engine::Vec2, 3>& buttonCentres);
    /// Finger id the plan uses for a tap slot.
    static int64_t fingerFor(int slot) { return 1001 + slot; }

private:
    std::vector<Step> _plan;
    size_t _next = 0;
    std::array<bool, 3> _down{};
};

} // namespace app
