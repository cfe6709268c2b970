#pragma once

#include <array>
#include <cstdint>

#include "engine/Vec.h"

namespace engine {

/// The global random generator: xoshiro128** with our own mapping to ranges, so a given seed gives the
/// same sequence with any standard library. Its whole state can be saved and restored. Before anything
/// seeds it, it holds the state of `fixedSeed`; the programs seed it once at start (app::StartSeed),
/// from the system's entropy unless a run asks for a fixed seed, so every install draws its own cohorts
/// and rewards. Code that needs a given sequence (tests, seeded level choices) seeds it itself.
class Random {
public:
    using State = std::array<uint32_t, 4>;

    /// The seed of the start-up state and of fixed-step runs that name none (1592614637).
    static constexpr uint64_t fixedSeed = 0x5EED5EEDull;

    /// Seeds the generator (the state is expanded from the seed with splitmix64).
    static void initState(uint64_t seed);
    /// 64 bits from the operating system's entropy source (std::random_device, which reads getrandom or
    /// /dev/urandom); when the system has none, a mix of the clock and the process id, logged as such.
    static uint64_t entropySeed();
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
