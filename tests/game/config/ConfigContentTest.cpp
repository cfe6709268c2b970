#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "game/config/DecorationNames.h"
#include "game/config/GameConfig.h"

namespace {

using game::config::GameConfig;

// The shipped files, loaded once; a load failure fails every test with the loader's message.
const GameConfig& shipped() {
    static const GameConfig config = GameConfig::load();
    return config;
}

// CIE L*a*b* of an sRGB colour, to judge whether two creams can be told apart at a glance.
struct Lab {
    double L, a, b;
};

Lab toLab(const engine::Color& c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double distance(const Lab& p, const Lab& q) {
    return std::hypot(p.L - q.L, p.a - q.a, p.b - q.b);
}

int scoredTaps(const game::config::levelData& level) {
    return int(
        std::count_if(level.flavorTargets.begin(), level.flavorTargets.end(), [](int t) { return t >= 1; }));
}

TEST(ConfigContent, ShippedFilesLoadWithEnoughContent) {
    ASSERT_NO_THROW(shipped());
    EXPECT_GE(shipped().levels.levelData.size(), 30u);
    EXPECT_GE(shipped().flavors.flavorData.size(), 12u);
    EXPECT_GE(shipped().iceCreams.iceCreamData.size(), 6u);
}

TEST(ConfigContent, FlavoursStartWithTheClassicTrioAndHaveBothNames) {
    const auto& flavors = shipped().flavors.flavorData;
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
    }
}

TEST(ConfigContent, CreamsAreDistinctAndTapsAreDeeperThanTheirCream) {
    const auto& flavors = shipped().flavors.flavorData;
    for (size_t i = 0; i < flavors.size(); ++i) {
        const Lab cream = toLab(flavors[i].creamColor);
        EXPECT_LT(toLab(flavors[i].tapColor).L, cream.L) << flavors[i].flavorName;
        EXPECT_FLOAT_EQ(flavors[i].creamColor.a, 1.f) << flavors[i].flavorName;
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE(distance(cream, toLab(flavors[j].creamColor)), 12.0)
                << flavors[j].flavorName << " and " << flavors[i].flavorName << " creams look alike";
    }
}

TEST(ConfigContent, IceCreamTypesHaveDistinctShapesWithinTheSceneRange) {
    const auto& types = shipped().iceCreams.iceCreamData;
    for (size_t i = 0; i < types.size(); ++i) {
        const auto& radii = types[i].stackRadii;
        EXPECT_GE(radii.size(), 3u) << "type " << i;
        EXPECT_LE(radii.size(), 7u) << "type " << i;
        // the base turn sits on the cone's rim
        EXPECT_GE(radii.front(), 1.1f) << "type " << i;
        EXPECT_LE(radii.front(), 1.6f) << "type " << i;
        for (float r : radii) {
            EXPECT_GE(r, 0.6f) << "type " << i;
            EXPECT_LE(r, 2.0f) << "type " << i;
        }
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(radii, types[j].stackRadii) << "types " << j << " and " << i << " share a shape";
        for (const auto& name : types[i].decorations)
            EXPECT_TRUE(game::config::DecorationNames::isKnown(name));
    }
}

TEST(ConfigContent, LevelsFitComfortablyAndGrowInDifficulty) {
    const GameConfig& config = shipped();
    const auto& levels = config.levels.levelData;
    std::set<int> scoredCounts;
    for (size_t i = 0; i < levels.size(); ++i) {
        const double share =
            double(levels[i].targetTotal()) / GameConfig::portionCapacity(config.iceCreamOf(levels[i]));
        EXPECT_GE(share, 0.6) << "level " << i + 1 << " leaves most of its stack unscored";
        EXPECT_LE(share, 0.95) << "level " << i + 1 << " leaves no room for a slip";
        scoredCounts.insert(scoredTaps(levels[i]));
    }
    EXPECT_EQ(scoredCounts, (std::set<int>{1, 2, 3})) << "levels of one, two and three flavours";

    // the first levels are short and simple; the last third asks for more than the first third
    ASSERT_GE(levels.size(), 6u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_LE(config.iceCreamOf(levels[i]).turns(), 2) << "level " << i + 1;
        EXPECT_LE(scoredTaps(levels[i]), 2) << "level " << i + 1;
    }
    const size_t third = levels.size() / 3;
    long early = 0, late = 0;
    for (size_t i = 0; i < third; ++i) {
        early += levels[i].targetTotal();
        late += levels[levels.size() - 1 - i].targetTotal();
    }
    EXPECT_GT(late, early * 3 / 2);
}

} // namespace
