#include "game/calcUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game {

std::string calcUtils::FormatNumber(double value) {
    if (!(value >= 1.0) || std::isinf(value))
        return "0";

    // The logarithm can land a hair below a whole power (999.9999999999999 gives 1, 1000^5 gives 4.99...),
    // so n is settled by comparing with the powers themselves: 1000^n <= value < 1000^(n+1).
    int n = static_cast<int>(std::log(value) / std::log(1000.0));
    while (n > 0 && value < std::pow(1000.0, n))
        --n;
    while (value >= std::pow(1000.0, n + 1))
        ++n;

    std::string unit;
    if (n < static_cast<int>(units.size())) {
        unit = units.at(n);
    } else {
        unit += static_cast<char>(charA + (n - 5) / 26);
        unit += static_cast<char>(charA + (n - 5) % 26);
    }

    if (n == 0)
        return std::to_string(static_cast<int>(std::floor(value))) + unit;

    // Hundredths of the unit. Multiplying before dividing keeps exact amounts exact (1150 x 100 / 1000 is
    // 115, while 1150 / 1000 x 100 is 114.99...); only amounts so large that x 100 would overflow divide
    // first.
    const double d = std::pow(1000.0, n);
    const double scaled = value * 100.0;
    const double hundredths = std::isinf(scaled) ? value / d * 100.0 : scaled / d;
    // value < 1000 d, so the true quotient is below 100000; rounding of the operands must not make
    // 999.999... read as 1000.
    const int64_t q = std::clamp<int64_t>(static_cast<int64_t>(std::floor(hundredths)), 100, 99999);

    std::string text = std::to_string(q / 100);
    const int64_t cents = q % 100;
    if (cents != 0) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0)
            text += static_cast<char>('0' + cents % 10);
    }
    return text + unit;
}

} // namespace game
