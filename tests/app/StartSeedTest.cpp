// The one seeding of the random generator at start: every install its own draws, fixed-step runs and
// --seed runs the same draws every time.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/Main.h"
#include "app/StartSeed.h"
#include "engine/Random.h"
#include "platform/TempDir.h"

using app::RunOptions;
using app::StartSeed;

namespace {

/// What a first launch draws: ten cohort-like numbers from 1 to 10.
std::vector<int> cohorts() {
    std::vector<int> out;
    for (int i = 0; i < 10; ++i)
        out.push_back(engine::Random::range(1, 11));
    return out;
}

RunOptions options(bool fixedDt, std::optional<uint64_t> seed) {
    RunOptions o;
    o.fixedDt = fixedDt;
    o.seed = seed;
    return o;
}

} // namespace

TEST(StartSeed, FreshRunsDrawTheirOwnSequencesFixedRunsTheSame) {
    struct Case {
        const char* name;
        RunOptions options;
        bool repeats;
        std::optional<uint64_t> seed; ///< the seed the run must use, when it is fixed
    };
    const Case cases[] = {
        {"fresh", options(false, std::nullopt), false, std::nullopt},
        {"fixed-dt", options(true, std::nullopt), true, engine::Random::fixedSeed},
        {"seed", options(false, 77), true, 77},
        {"seed beats fixed-dt", options(true, 123456789012345ull), true, 123456789012345ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartSeed::Choice a = StartSeed::apply(c.options);
        const std::vector<int> first = cohorts();
        const StartSeed::Choice b = StartSeed::apply(c.options);
        const std::vector<int> second = cohorts();
        EXPECT_EQ(first == second, c.repeats);
        EXPECT_EQ(a.seed == b.seed, c.repeats);
        if (c.seed) {
            EXPECT_EQ(a.seed, *c.seed);
            engine::Random::initState(*c.seed);
            EXPECT_EQ(cohorts(), first) << "the run draws what its seed gives";
        }
    }
}

// The program seeds once at start: after two fresh runs the generator is somewhere else each time, after
// two fixed-step (or --seed) runs at the same place.
TEST(StartSeed, TheProgramSeedsAtStart) {
    const testing_support::TempDir dir;
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(),
                    {"--data-dir", dir.path().string(), "--headless", "--frames", "2", "--size", "40x80"});
        std::ostringstream out, err;
        EXPECT_EQ(app::Main::run(args, out, err), 0) << err.str();
        return cohorts();
    };
    EXPECT_NE(run({}), run({}));
    EXPECT_EQ(run({"--fixed-dt"}), run({"--fixed-dt"}));
    EXPECT_EQ(run({"--seed", "5"}), run({"--seed", "5"}));
}
