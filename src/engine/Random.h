#pragma once

#include <array>
#include <cstdint>

#include "engine/Vec.h"

namespace engine {

/// The global random generator: xoshiro128** with our own mapping to ranges, so a given seed gives the
/// same sequence with any standard library. Its whole state can be saved and restored.
class Random {
public:
    using State = std::array<uint32_t, 4>;

    /// Seeds the generator (the state is expanded from the seed with splitmix64).
    static void initState(uint64_t seed);
    /// The current state.
    static State state();
    /// Restores a state saved earlier; an all-zero state (which would stick) is replaced by seed 0's.
    static void setState(const State& state);

    /// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive], both ends reachable; the bounds may come in either order.
    static float range(float minInclusive, float maxInclusive);
    /// Float in [0, 1], both ends included.
    static float value();
    /// A point inside the unit disc (rejection sampling, uniform by area).
    static Vec2 insideUnitCircle();

    /// Next raw 32-bit draw.
    static uint32_t next();
};

} // namespace engine
