/*
 * Holds the shipped configuration to content rules: colours that can be told apart, ice cream
 * shapes that differ, targets that fit their stack, and a difficulty that rises. The colour rules
 * turn engine colours into Lab and measure the distance between them, and that formula is itself
 * checked against known pairs, so the thresholds rest on a tested measure. The tests share one
 * GameConfig that is loaded on first use and only read afterwards, so they can run in any order.
 * An edit to the content files alone can make them fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "game/config/DecorationNames.h"
#include "game/config/GameConfig.h"

namespace {

using game::config::GameConfig;
using game::config::iceCreamConfig;
using game::config::levelData;

// The shipped files, loaded once; a load failure fails every test with the loader's message.
const GameConfig& shipped() {
    // A local static whose initialiser throws stays uninitialised, so the next call loads again
    // and throws again; that is how later tests get the message too. At namespace scope the
    // exception would end the program before a test ran.
    static const GameConfig config =
        GameConfig::load(std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src" / "content" / "config");
    return config;
}

// CIE L*a*b* of an sRGB colour (D65).
struct Lab {
    double L, a, b;
};

// Alpha plays no part, so colours that differ only in opacity get the same Lab and a difference of
// 0.
Lab toLab(const engine::Color& c) {
    // Undoes the sRGB gamma first, because the weights below hold only for linear light: 0.5
    // becomes about 0.214.
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    // The divisors are the white point, so white gives x, y and z of about 1 and hence a and b
    // near 0. The weights of y already add up to 1.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) {
        // The straight piece meets the cube root without a step: at 216/24389 both give 6/29. At t
        // = 0 it gives 16/116, which makes L exactly 0 for black.
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// CIEDE2000 colour difference: about 1 is the smallest visible step, above 10 two colours read as
// different at a glance, above 20 they stand clearly apart side by side.
double colorDifference(const Lab& p, const Lab& q) {
    const double deg = std::numbers::pi / 180.0;
    const double pow25_7 = std::pow(25.0, 7.0);
    const double cBar = (std::hypot(p.a, p.b) + std::hypot(q.a, q.b)) / 2.0;
    // Stretches the a axis for weak colours: two greys give g = 0.5, a mean chroma of 25 gives
    // about 0.146, and vivid colours give almost 0.
    const double g = 0.5 * (1.0 - std::sqrt(std::pow(cBar, 7.0) / (std::pow(cBar, 7.0) + pow25_7)));
    const double a1 = (1.0 + g) * p.a, a2 = (1.0 + g) * q.a;
    const double C1 = std::hypot(a1, p.b), C2 = std::hypot(a2, q.b);
    auto hue = [&](double a, double b) {
        const double h = std::atan2(b, a) / deg;
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(a1, p.b), h2 = hue(a2, q.b);
    double dh = 0.0;
    // A grey has no hue, so dh stays 0 when either chroma is 0.
    if (C1 * C2 != 0.0) {
        dh = h2 - h1;
        // Takes the short way round the circle: from 350 to 10 degrees the raw -340 becomes 20.
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dL = q.L - p.L, dC = C2 - C1;
    const double dH = 2.0 * std::sqrt(C1 * C2) * std::sin(dh / 2.0 * deg);
    const double LBar = (p.L + q.L) / 2.0, CBar = (C1 + C2) / 2.0;
    double hBar = h1 + h2;
    // With a grey in the pair the sum stands as it is: the grey's hue is 0, so the sum is the
    // other colour's hue. Otherwise the mean must lie on the short arc: 350 and 30 give (380 -
    // 360) / 2 = 10, where a plain mean would give 190.
    if (C1 * C2 != 0.0) {
        if (std::fabs(h1 - h2) <= 180.0)
            hBar = (h1 + h2) / 2.0;
        else
            hBar = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
    }
    const double T = 1.0 - 0.17 * std::cos((hBar - 30.0) * deg) + 0.24 * std::cos(2.0 * hBar * deg) +
                     0.32 * std::cos((3.0 * hBar + 6.0) * deg) - 0.20 * std::cos((4.0 * hBar - 63.0) * deg);
    // Peaks at a hue of 275, in the blues, and fades within a few multiples of 25 degrees, so the
    // cross term Rt matters only there.
    const double dTheta = 30.0 * std::exp(-std::pow((hBar - 275.0) / 25.0, 2.0));
    const double Rc = 2.0 * std::sqrt(std::pow(CBar, 7.0) / (std::pow(CBar, 7.0) + pow25_7));
    const double Sl = 1.0 + 0.015 * std::pow(LBar - 50.0, 2.0) / std::sqrt(20.0 + std::pow(LBar - 50.0, 2.0));
    const double Sc = 1.0 + 0.045 * CBar;
    const double Sh = 1.0 + 0.015 * CBar * T;
    const double Rt = -std::sin(2.0 * dTheta * deg) * Rc;
    // Swapping the colours flips the signs of both dC and dH, so their product and the result stay
    // the same.
    return std::sqrt(std::pow(dL / Sl, 2.0) + std::pow(dC / Sc, 2.0) + std::pow(dH / Sh, 2.0) +
                     Rt * (dC / Sc) * (dH / Sh));
}

double colorDifference(const engine::Color& c1, const engine::Color& c2) {
    return colorDifference(toLab(c1), toLab(c2));
}

int scoredTaps(const levelData& level) {
    return int(
        std::count_if(level.flavorTargets.begin(), level.flavorTargets.end(), [](int t) { return t >= 1; }));
}

// The cast comes before the division; whole numbers would give 0 below a full stack. 108 portions
// asked of 144 give 0.75.
double share(const GameConfig& config, const levelData& level) {
    return double(level.targetTotal()) / GameConfig::portionCapacity(config.iceCreamOf(level));
}

TEST(ConfigContent, ColorDifferenceMatchesPublishedPairs) {
    // pairs 1, 7, 17 and 25 of the CIEDE2000 test data of Sharma, Wu and Dalal
    struct Pair {
        Lab p, q;
        double expected;
    };
    // The pairs reach different branches: the first lies in the blues where Rt counts, the second
    // has a grey without hue, and the third spans the 0/360 seam, with hues of 0 and about 332
    // degrees. The last is a close pair of greens.
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const Pair& pair : pairs) {
        EXPECT_NEAR(colorDifference(pair.p, pair.q), pair.expected, 1e-4);
        EXPECT_NEAR(colorDifference(pair.q, pair.p), pair.expected, 1e-4);
    }
    // At a mean lightness of 50 the divisor Sl is 1, so the result is the plain lightness gap. The
    // wider tolerance leaves room for the rounded matrix, which gives white a trace of colour.
    EXPECT_NEAR(colorDifference(engine::Color::black(), engine::Color::white()), 100.0, 0.5);
}

TEST(ConfigContent, ShippedFilesLoadWithEnoughContent) {
    ASSERT_NO_THROW(shipped());
    EXPECT_GE(shipped().levels.levelData.size(), 30u);
    EXPECT_GE(shipped().flavors.flavorData.size(), 12u);
    EXPECT_GE(shipped().iceCreams.iceCreamData.size(), 6u);
}

TEST(ConfigContent, FlavoursStartWithTheClassicTrioAndHaveBothNames) {
    const auto& flavors = shipped().flavors.flavorData;
    // Levels refer to flavours by their index in this list, so the order matters as well as the
    // names. Stops here if the entries read below do not exist.
    ASSERT_GE(flavors.size(), 3u);
    EXPECT_EQ(flavors[0].flavorName, "Vanilla");
    EXPECT_EQ(flavors[1].flavorName, "Chocolate");
    EXPECT_EQ(flavors[2].flavorName, "Strawberry");
    EXPECT_EQ(flavors[0].flavorNameCN, "香草");
    EXPECT_EQ(flavors[1].flavorNameCN, "巧克力");
    EXPECT_EQ(flavors[2].flavorNameCN, "草莓");

    std::set<std::string> names, namesCN;
    for (const auto& f : flavors) {
        EXPECT_TRUE(names.insert(f.flavorName).second) << "two flavours called " << f.flavorName;
        EXPECT_TRUE(namesCN.insert(f.flavorNameCN).second) << "two flavours called " << f.flavorNameCN;
        // a Chinese button text is made of CJK characters (three UTF-8 bytes each), not a copy of the English
        EXPECT_TRUE(std::all_of(f.flavorNameCN.begin(), f.flavorNameCN.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            << f.flavorName << ": " << f.flavorNameCN;
        // The size counts bytes: 巧克力 has three characters and 9 bytes, just at the limit.
        EXPECT_LE(f.flavorNameCN.size(), 9u) << f.flavorName << ": at most three characters fit the button";
        EXPECT_LE(f.flavorName.size(), 12u) << f.flavorName << " is too long for the button";
    }
}

TEST(ConfigContent, FlavourColoursStandApart) {
    const auto& flavors = shipped().flavors.flavorData;
    for (size_t i = 0; i < flavors.size(); ++i) {
        const auto& f = flavors[i];
        // the handle is the deeper shade of its cream, and creams are opaque
        EXPECT_LT(toLab(f.tapColor).L, toLab(f.creamColor).L) << f.flavorName;
        // Opacity needs its own check, since the Lab comparison ignores it.
        EXPECT_FLOAT_EQ(f.creamColor.a, 1.f) << f.flavorName;
        EXPECT_FLOAT_EQ(f.tapBtnColor.a, 1.f) << f.flavorName;
        // generated levels may put any three flavours together
        for (size_t j = 0; j < i; ++j) {
            const auto& g = flavors[j];
            EXPECT_GE(colorDifference(f.creamColor, g.creamColor), 13.0)
                << g.flavorName << " and " << f.flavorName << " creams look alike";
            EXPECT_GE(colorDifference(f.tapBtnColor, g.tapBtnColor), 11.0)
                << g.flavorName << " and " << f.flavorName << " buttons look alike";
        }
    }
}

TEST(ConfigContent, IceCreamTypesHaveClearlyDifferentShapes) {
    const auto& types = shipped().iceCreams.iceCreamData;
    std::set<std::string> decorationsUsed;
    for (size_t i = 0; i < types.size(); ++i) {
        const auto& radii = types[i].stackRadii;
        EXPECT_GE(radii.size(), 3u) << "type " << i;
        EXPECT_LE(radii.size(), 8u) << "type " << i << " is taller than the camera frames";
        // every stack begins where the dispenser arm starts, so the turns lie at the listed radii
        EXPECT_EQ(radii.front(), iceCreamConfig::coneRimRadius) << "type " << i;
        for (size_t k = 0; k < radii.size(); ++k) {
            const float r = radii[k];
            // Only the last radius gets the separate lower limit, as the loader also has it.
            EXPECT_GE(r, k + 1 == radii.size() ? iceCreamConfig::minLastStackRadius
                                               : iceCreamConfig::minStackRadius)
                << "type " << i;
            EXPECT_LE(r, 1.6f) << "type " << i << " is wider than the camera frames";
        }
        // profiles compared turn by turn, a missing turn counting as no cream: two types must differ by a
        // fifth of a unit somewhere, in width or in height
        for (size_t j = 0; j < i; ++j) {
            const auto& other = types[j].stackRadii;
            float apart = 0.f;
            // Runs to the longer profile, so an extra turn is enough to tell types apart: {1.2,
            // 0.9} and {1.2, 0.9, 0.6} are 0.6 apart.
            for (size_t k = 0; k < std::max(radii.size(), other.size()); ++k) {
                const float a = k < radii.size() ? radii[k] : 0.f;
                const float b = k < other.size() ? other[k] : 0.f;
                apart = std::max(apart, std::fabs(a - b));
            }
            EXPECT_GE(apart, 0.2f) << "types " << j << " and " << i << " share a shape";
        }
        decorationsUsed.insert(types[i].decorations.begin(), types[i].decorations.end());
    }
    // shapes of each kind: a short one, a wide one, a tall thin one and one that narrows and widens again
    auto any = [&](auto pred) { return std::any_of(types.begin(), types.end(), pred); };
    EXPECT_TRUE(any([](const auto& t) { return t.turns() <= 2; }));
    EXPECT_TRUE(any(
        [](const auto& t) { return *std::max_element(t.stackRadii.begin(), t.stackRadii.end()) >= 1.5f; }));
    EXPECT_TRUE(any([](const auto& t) {
        // Seven turns need eight radii, the most allowed above. The first radius is skipped
        // because it is the cone rim shared by the types.
        return t.turns() >= 7 &&
               std::all_of(t.stackRadii.begin() + 1, t.stackRadii.end(), [](float r) { return r <= 0.9f; });
    }));
    EXPECT_TRUE(any([](const auto& t) {
        const auto& r = t.stackRadii;
        // Leaves out the last radius, so that something can follow the waist. {1.2, 0.7, 1.1, 0.6}
        // passes: the waist is 0.7 and the stack widens again by 0.4.
        const auto narrowest = std::min_element(r.begin(), r.end() - 1);
        return narrowest != r.begin() && std::max_element(narrowest, r.end()) != narrowest &&
               *std::max_element(narrowest, r.end()) - *narrowest >= 0.3f;
    }));
    // every decoration template of the scene shows up on some ice cream
    for (std::string_view name : game::config::DecorationNames::all())
        EXPECT_TRUE(decorationsUsed.contains(std::string(name))) << name << " is never used";
}

TEST(ConfigContent, LevelsFitTheirStackAndVaryTheirTaps) {
    const GameConfig& config = shipped();
    const auto& levels = config.levels.levelData;
    const auto& flavors = config.flavors.flavorData;
    std::set<int> scoredCounts, typesUsed, flavorsUsed;
    int blends = 0, idleTaps = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const levelData& level = levels[i];
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_LE(level.targetTotal(), GameConfig::portionCapacity(config.iceCreamOf(level)));
        // With a capacity of 144 the two bounds allow totals from 87 to 136.
        EXPECT_GE(share(config, level), 0.6) << "most of the stack unscored";
        EXPECT_LE(share(config, level), 0.95) << "no room for a slip";
        scoredCounts.insert(scoredTaps(level));
        typesUsed.insert(level.iceCreamType);
        for (size_t s = 0; s < 3; ++s) {
            flavorsUsed.insert(level.flavors[s]);
            idleTaps += level.flavorTargets[s] == 0;
            // the three taps and their creams stand side by side
            for (size_t t = 0; t < s; ++t) {
                const auto& a = flavors[size_t(level.flavors[t])];
                const auto& b = flavors[size_t(level.flavors[s])];
                EXPECT_GE(colorDifference(a.creamColor, b.creamColor), 20.0)
                    << a.flavorName << ", " << b.flavorName;
                EXPECT_GE(colorDifference(a.tapBtnColor, b.tapBtnColor), 20.0)
                    << a.flavorName << ", " << b.flavorName;
            }
        }
        // a blend: exactly two scored taps asking for the same amount, poured together as a twist
        const auto& t = level.flavorTargets;
        // {60, 60, 0} counts and {60, 40, 0} does not. {60, 0, 0} has two equal entries too, but
        // they are the idle taps, so the count of scored taps rules it out.
        blends += scoredTaps(level) == 2 && (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) &&
                  std::count(t.begin(), t.end(), 0) == 1;
    }
    EXPECT_EQ(scoredCounts, (std::set<int>{1, 2, 3})) << "levels of one, two and three flavours";
    EXPECT_GE(blends, 4);
    EXPECT_GE(idleTaps, 10) << "levels with a tap that is not asked for";
    // Comparing sizes is enough, because the loader refuses an index outside the list.
    EXPECT_EQ(typesUsed.size(), config.iceCreams.iceCreamData.size()) << "an ice cream type no level uses";
    EXPECT_EQ(flavorsUsed.size(), flavors.size()) << "a flavour no configured level uses";
}

TEST(ConfigContent, DifficultyRampsUp) {
    const GameConfig& config = shipped();
    const auto& levels = config.levels.levelData;
    // Six levels make a third of at least two, and keep the indexes below in range.
    ASSERT_GE(levels.size(), 6u);
    // the first levels are short and ask for one flavour
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_LE(config.iceCreamOf(levels[i]).turns(), 2) << "level " << i + 1;
        EXPECT_EQ(scoredTaps(levels[i]), 1) << "level " << i + 1;
    }
    // the last third asks for more, in more flavours, with less room to spare than the first third
    const size_t third = levels.size() / 3;
    double earlyShare = 0, lateShare = 0;
    long early = 0, late = 0, earlyTaps = 0, lateTaps = 0;
    for (size_t i = 0; i < third; ++i) {
        const levelData& first = levels[i];
        // Counts back from the end; a third from either side can never overlap, and the middle is
        // not compared.
        const levelData& last = levels[levels.size() - 1 - i];
        early += first.targetTotal();
        late += last.targetTotal();
        earlyShare += share(config, first);
        lateShare += share(config, last);
        earlyTaps += scoredTaps(first);
        lateTaps += scoredTaps(last);
    }
    EXPECT_GT(late, early * 2);
    // These are sums, so the margin is a tenth per level: with ten levels in a third, 7.0 must
    // rise above 8.0.
    EXPECT_GT(lateShare, earlyShare + 0.1 * double(third));
    EXPECT_GT(lateTaps, earlyTaps);
}

} // namespace
