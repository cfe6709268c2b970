/*
 * Turns a level's targets into a list of phases, then walks that list by the portions actually
 * poured. The position only moves forward, so a finished phase is not poured again.
 */
#include "app/PourPlan.h"

#include <algorithm>

namespace app {

std::vector<PourPlan::Phase> PourPlan::forTargets(std::span<const int> targets) {
    std::vector<int> slots;
    for (size_t s = 0; s < targets.size() && s < 3; ++s)
        if (targets[s] > 0)
            slots.push_back(int(s));
    std::vector<Phase> phases;
    if (slots.empty()) {
        Phase p;
        p.hold[0] = true;
        phases.push_back(p);
        return phases;
    }
    const auto target = [&](int slot) { return targets[size_t(slot)]; };
    // Targets {40, 0, 20} use slots 0 and 2 with an overlap of 20 / 4 = 5: slot 0 alone until 35,
    // both until slot 0 has 40, then slot 2 to the end. A smaller target below 4 gives overlap 0
    // and no swirl.
    for (size_t i = 0; i < slots.size(); ++i) {
        const int s = slots[i];
        const bool last = i + 1 == slots.size();
        // The swirl into the next flavour: a quarter of the smaller target of the two.
        const int overlap = last ? 0 : std::min(target(s), target(slots[i + 1])) / 4;
        Phase alone;
        alone.hold[size_t(s)] = true;
        alone.slot = s;
        alone.until = last ? -1 : target(s) - overlap;
        phases.push_back(alone);
        if (!last && overlap > 0) {
            Phase swirl;
            swirl.hold[size_t(s)] = true;
            swirl.hold[size_t(slots[i + 1])] = true;
            swirl.slot = s;
            swirl.until = target(s);
            phases.push_back(swirl);
        }
    }
    return phases;
}

std::array<bool, 3> PourPlan::holdFor(std::span<const int> poured) {
    const auto count = [&](int slot) { return size_t(slot) < poured.size() ? poured[size_t(slot)] : 0; };
    // One call can pass several phases; an until of -1 stops the walk, and a slot missing from
    // `poured` counts as 0.
    while (_at < _phases.size() && _phases[_at].until >= 0 && count(_phases[_at].slot) >= _phases[_at].until)
        ++_at;
    if (_at >= _phases.size())
        return _phases.empty() ? std::array<bool, 3>{} : _phases.back().hold;
    return _phases[_at].hold;
}

} // namespace app
