#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "game/calcUtils.h"

using game::calcUtils;

namespace {

// The short text of `hundredths` / 100 units: whole part, then up to two decimals without trailing zeros.
std::string shortText(int64_t hundredths, const std::string& unit) {
    std::string text = std::to_string(hundredths / 100);
    const int64_t cents = hundredths % 100;
    if (cents != 0)
        text += cents % 10 == 0 ? "." + std::to_string(cents / 10)
                                : (cents < 10 ? ".0" : ".") + std::to_string(cents);
    return text + unit;
}

} // namespace

TEST(FormatNumber, ShortTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.5, "0"},
        {0.0, "0"},
        {0.9999999, "0"},
        {1.0, "1"},
        {999.0, "999"},
        {999.99, "999"},
        {999.9999999999999, "999"}, // the logarithm says 1, the amount is still below a thousand
        {1000.0, "1K"},
        {1001.0, "1K"},
        {1010.0, "1.01K"},
        {1150.0, "1.15K"},
        {1500.0, "1.5K"},
        {4100.0, "4.1K"},
        {123456.0, "123.45K"},
        {999999.0, "999.99K"},
        {999999.9999999999, "999.99K"}, // never rounded up to 1000K or 1M
        {1e6, "1M"},
        {2500000.0, "2.5M"},
        {1e9, "1B"},
        {1.23e12, "1.23T"},
        {1e15, "1aa"},
        {4.1e15, "4.1aa"},
        {1e18, "1ab"},
        {1e21, "1ac"},
        {1e93, "1ba"}, // after "az"
        {std::numeric_limits<double>::max(), "179.76dt"},
        // No balance is negative or not a number; such a value shows nothing rather than nonsense.
        {-1.0, "0"},
        {-1e300, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {inf, "0"},
        {-inf, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(calcUtils::FormatNumber(c.value), c.text) << "value " << c.value;
}

TEST(FormatNumber, EveryWholeAmountKeepsItsDigits) {
    // Whole amounts are what the game pays and prices, so each must show its own leading digits, truncated:
    // every amount from 1000 to 999 999, and amounts spread over millions to trillions.
    for (int64_t v = 1000; v < 1000000; ++v)
        ASSERT_EQ(calcUtils::FormatNumber(static_cast<double>(v)), shortText(v / 10, "K")) << v;
    const char* units[] = {"M", "B", "T"};
    int64_t scale = 1000;
    for (const char* unit : units) {
        for (int64_t v = 1000; v < 1000000; v += 7)
            ASSERT_EQ(calcUtils::FormatNumber(static_cast<double>(v * scale)), shortText(v / 10, unit))
                << v << " x " << scale;
        scale *= 1000;
    }
}

TEST(FormatNumber, UpgradePricesAsShown) {
    // The shop upgrade prices, 200 x 1.2^k with the single-precision 1.2.
    const char* shown[] = {"200", "240", "288", "345",   "414",   "497",
                           "597", "716", "859", "1.03K", "1.23K", "1.48K"};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(calcUtils::FormatNumber(200.0 * std::pow(static_cast<double>(1.2f), k)), shown[k])
            << "k " << k;
}
