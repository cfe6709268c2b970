#pragma once

#include <cstdint>
#include <string>

#include "app/RunOptions.h"

namespace app {

/// The one seeding of the global random generator when a program starts: `--seed N` gives N, a
/// fixed-step run (`--fixed-dt`) without it the documented engine::Random::fixedSeed, so autoplay,
/// replays and tests repeat exactly; any other run takes its seed from the system's entropy, so every
/// install draws its own cohorts and rewards. The seed goes to the log, so a run can be repeated.
class StartSeed {
public:
    /// The seed a run with these options starts from, and where it came from ("--seed", "--fixed-dt",
    /// "the system").
    struct Choice {
        uint64_t seed = 0;
        std::string source;
    };

    /// Picks the seed for these options (drawing from the system's entropy when they fix none).
    static Choice choose(const RunOptions& options);
    /// Picks the seed, seeds the generator with it and logs it; returns the choice. Called once at start.
    static Choice apply(const RunOptions& options);
};

} // namespace app
