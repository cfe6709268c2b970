#pragma once

#include <array>
#include <span>
#include <vector>

namespace app {

/// How the game's autoplay pours a level to its targets: the slots with a target, in slot order, one
/// after another, each pair of neighbours overlapping in a two-flavour swirl. One tap pours a portion per
/// emission step; two taps one portion of each on every second step (cream::CreamDispenser), so a swirl
/// of 2k steps gives k portions to each. The plan is closed-loop: a phase holds its taps until a slot's
/// poured portions reach a count, so frame timing never makes it miss; the last phase holds its tap
/// until the machine completes the stack (what is poured beyond a target does not lower the match).
class PourPlan {
public:
    /// One phase: hold exactly the taps marked, until slot `slot` has `until` portions (-1: until the
    /// stack is complete).
    struct Phase {
        std::array<bool, 3> hold{};
        int slot = 0;
        int until = -1;
    };

    /// The plan for the level's targets (portions per tap slot). Neighbouring slots swirl over a quarter
    /// of the smaller target; a level without targets holds tap 0 to the end.
    static std::vector<Phase> forTargets(std::span<const int> targets);

    explicit PourPlan(std::vector<Phase> phases) : _phases(std::move(phases)) {}

    /// The taps to hold now, given the portions poured per slot; moves on past every phase that is done.
    std::array<bool, 3> holdFor(std::span<const int> poured);
    /// The phase being poured (phases().size() once every counted phase is done).
    size_t phase() const { return _at; }
    const std::vector<Phase>& phases() const { return _phases; }

private:
    std::vector<Phase> _phases;
    size_t _at = 0;
};

} // namespace app
