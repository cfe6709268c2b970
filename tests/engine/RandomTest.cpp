#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "engine/Random.h"

using engine::Random;

// Expected values come from the published xoshiro128** and splitmix64 algorithms run on their own: the
// seed feeds splitmix64, whose first two outputs fill the four 32-bit words, low half first.
TEST(RandomGenerator, SeedGivesTheXoshiroSequence) {
    struct Case {
        uint64_t seed;
        Random::State state;
        uint32_t first[6];
    };
    const Case cases[] = {
        {0,
         {0x7b1dcdafu, 0xe220a839u, 0xa1b965f4u, 0x6e789e6au},
         {0xdec9045du, 0x9a089d75u, 0xab77d362u, 0xc3e16405u, 0x5c95a8dau, 0x60dea056u}},
        {42,
         {0x2feb6e95u, 0xbdd73226u, 0xb266f103u, 0x28efe333u},
         {0x69e85a2au, 0xf843fad0u, 0x0105185fu, 0x8a1f1ea6u, 0xa66be2a9u, 0x9844904eu}},
        {12345,
         {0xa9d111a0u, 0x22118258u, 0xf713f8edu, 0x346edce5u},
         {0x89f4befdu, 0x94e95a78u, 0x7a8293bcu, 0xf0f3ccf8u, 0x4b9122d4u, 0x1e0a0912u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        Random::initState(c.seed);
        EXPECT_EQ(Random::state(), c.state);
        for (uint32_t want : c.first)
            EXPECT_EQ(Random::next(), want);
    }
    // The mapping to ranges is ours too: multiply-shift with rejection.
    Random::initState(42);
    std::vector<int> draws;
    for (int i = 0; i < 10; ++i)
        draws.push_back(Random::range(0, 10));
    EXPECT_EQ(draws, (std::vector<int>{4, 9, 0, 5, 6, 5, 6, 5, 8, 6}));
    Random::initState(7);
    EXPECT_NEAR(Random::value(), 0.4193505298704225, 1e-7);
    EXPECT_NEAR(Random::value(), 0.36189468871919445, 1e-7);
}

TEST(RandomGenerator, StateSavesAndRestores) {
    Random::initState(99);
    Random::next();
    const Random::State saved = Random::state();
    std::vector<uint32_t> a, b;
    for (int i = 0; i < 20; ++i)
        a.push_back(Random::next());
    Random::setState(saved);
    for (int i = 0; i < 20; ++i)
        b.push_back(Random::next());
    EXPECT_EQ(a, b);
    // An all-zero state would give zeros for ever; it is replaced by a working one.
    Random::setState({0, 0, 0, 0});
    EXPECT_NE(Random::state(), (Random::State{0, 0, 0, 0}));
    uint32_t orTogether = 0;
    for (int i = 0; i < 4; ++i)
        orTogether |= Random::next();
    EXPECT_NE(orTogether, 0u);
}

TEST(RandomGenerator, IntegerRangesExcludeTheUpperBound) {
    Random::initState(1);
    struct Case {
        int lo, hi;
    };
    for (const Case& c :
         {Case{0, 3}, Case{-5, 5}, Case{7, 8}, Case{-2147483647 - 1, 2147483647}, Case{0, 1000}}) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int v = Random::range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seen.insert(v);
        }
        if (int64_t(c.hi) - c.lo <= 1000) {
            EXPECT_EQ(int64_t(seen.size()), int64_t(c.hi) - c.lo); // every value comes up
        }
    }
    // Empty or reversed ranges give the lower argument and draw nothing.
    const Random::State before = Random::state();
    EXPECT_EQ(Random::range(4, 4), 4);
    EXPECT_EQ(Random::range(9, 2), 9);
    EXPECT_EQ(Random::state(), before);
}

TEST(RandomGenerator, FloatRangesIncludeBothBounds) {
    // value() maps 24 bits onto [0, 1] so that 0 and 1 both come out. A second word of 0 makes the next
    // raw draw 0; 0x831C71C7 makes it 0xFFFFFFFF (solved from the output function backwards).
    Random::setState({1, 0, 0, 0});
    EXPECT_EQ(Random::value(), 0.f);
    Random::setState({1, 0x831C71C7u, 0, 0});
    EXPECT_EQ(Random::value(), 1.f);
    Random::setState({1, 0, 0, 0});
    EXPECT_EQ(Random::range(-2.f, 5.f), -2.f);
    Random::setState({1, 0x831C71C7u, 0, 0});
    EXPECT_EQ(Random::range(-2.f, 5.f), 5.f);
    Random::setState({1, 0x831C71C7u, 0, 0});
    EXPECT_EQ(Random::range(0, 10), 9); // the top draw still stays below the upper bound
    Random::initState(3);
    for (int i = 0; i < 100000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
    }
    // Reversed bounds: still inside.
    for (int i = 0; i < 1000; ++i) {
        const float v = Random::range(3.f, -1.f);
        ASSERT_GE(v, -1.f);
        ASSERT_LE(v, 3.f);
    }
    EXPECT_EQ(Random::range(2.5f, 2.5f), 2.5f);
}

TEST(RandomGenerator, InsideUnitCircleFillsTheDisc) {
    Random::initState(5);
    int quadrant[4] = {0, 0, 0, 0};
    int inner = 0;
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
        const engine::Vec2 p = Random::insideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.f);
        ++quadrant[(p.x >= 0.f ? 1 : 0) + (p.y >= 0.f ? 2 : 0)];
        inner += (p.x * p.x + p.y * p.y <= 0.25f) ? 1 : 0;
    }
    for (int q : quadrant)
        EXPECT_NEAR(q, n / 4, n / 40);
    // Uniform by area: a quarter of the points lie within half the radius.
    EXPECT_NEAR(inner, n / 4, n / 40);
}
