/*
 * Chooses a run's seed by precedence, then seeds the global generator and logs the number with its
 * source.
 */
#include "app/StartSeed.h"

#include "engine/Log.h"
#include "engine/Random.h"

namespace app {

StartSeed::Choice StartSeed::choose(const RunOptions& options) {
    // An explicit seed wins even when a fixed step is also given.
    if (options.seed)
        return {*options.seed, "--seed"};
    if (options.fixedDt)
        return {engine::Random::fixedSeed, "--fixed-dt"};
    return {engine::Random::entropySeed(), "the system"};
}

StartSeed::Choice StartSeed::apply(const RunOptions& options) {
    const Choice c = choose(options);
    engine::Random::initState(c.seed);
    engine::Log::info("random: seed " + std::to_string(c.seed) + " (from " + c.source + "; --seed " +
                      std::to_string(c.seed) + " repeats it)");
    return c;
}

} // namespace app
