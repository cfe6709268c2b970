// The autoplay's pour plan, poured the way the dispenser reports portions: one tap a portion a step, two
// taps a portion of each on every second step. Every target is met, neighbouring flavours swirl, and what
// is left over goes to the last flavour.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/PourPlan.h"

namespace {

struct Poured {
    std::array<int, 3> portions{};
    int swirlSteps = 0; // steps with two taps held
    std::vector<std::array<bool, 3>> holds;
};

/// Pours `steps` emission steps following the plan, with the taps the plan asked for one step late (the
/// press reaches the game in the next frame's input).
Poured pour(app::PourPlan plan, int steps) {
    Poured p;
    std::array<bool, 3> held{};
    bool alternate = false;
    for (int i = 0; i < steps; ++i) {
        const std::array<bool, 3> next = plan.holdFor(p.portions);
        std::vector<int> on;
        for (int k = 0; k < 3; ++k)
            if (held[size_t(k)])
                on.push_back(k);
        if (on.size() == 1) {
            ++p.portions[size_t(on[0])];
        } else if (on.size() == 2) {
            ++p.swirlSteps;
            if (!alternate) {
                ++p.portions[size_t(on[0])];
                ++p.portions[size_t(on[1])];
            }
            alternate = !alternate;
        }
        if (p.holds.empty() || p.holds.back() != next)
            p.holds.push_back(next);
        held = next;
    }
    return p;
}

TEST(PourPlan, MeetsEveryTargetAndSwirlsNeighbours) {
    struct Case {
        std::array<int, 3> targets;
        int steps;   // the stack's pour time in emission steps
        bool swirls; // two neighbouring targets
    };
    const Case cases[] = {
        {{90, 0, 0}, 216, false},     {{0, 0, 95}, 216, false},  {{70, 0, 70}, 288, true},
        {{75, 75, 0}, 288, true},     {{50, 50, 50}, 288, true}, {{110, 140, 60}, 504, true},
        {{160, 150, 160}, 576, true}, {{3, 1, 0}, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.targets[0] << "/" << c.targets[1] << "/" << c.targets[2]);
        const Poured p = pour(app::PourPlan(app::PourPlan::forTargets(c.targets)), c.steps);
        for (size_t s = 0; s < 3; ++s) {
            EXPECT_GE(p.portions[s], c.targets[s]) << "slot " << s;
            if (c.targets[s] == 0) {
                EXPECT_EQ(p.portions[s], 0) << "a slot without a target stays dry";
            }
        }
        // Nothing but the last flavour goes far past its target.
        int last = 2;
        while (last > 0 && c.targets[size_t(last)] == 0)
            --last;
        for (int s = 0; s < last; ++s)
            EXPECT_LE(p.portions[size_t(s)], c.targets[size_t(s)] + 2) << "slot " << s;
        EXPECT_EQ(p.swirlSteps > 0, c.swirls);
        // Never more than two taps at once.
        for (const auto& h : p.holds)
            EXPECT_LE(int(h[0]) + int(h[1]) + int(h[2]), 2);
    }
}

TEST(PourPlan, ALevelWithoutTargetsHoldsTheFirstTapToTheEnd) {
    app::PourPlan plan(app::PourPlan::forTargets(std::array<int, 3>{0, 0, 0}));
    const std::array<int, 3> poured{500, 0, 0};
    EXPECT_EQ(plan.holdFor(poured), (std::array<bool, 3>{true, false, false}));
}

} // namespace
