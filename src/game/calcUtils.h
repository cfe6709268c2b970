#pragma once

#include <map>
#include <string>

namespace game {

/// The short number format of every money and gem amount on screen: three significant places at most
/// before a unit of thousands ("K", "M", "B", "T", then two letters "aa", "ab", ... from 10^15 on), at most
/// two decimals, truncated, never rounded up (999 999 shows "999.99K", not "1M").
class calcUtils {
public:
    /// The character code of "a", the first letter of the two-letter units.
    static constexpr int charA = 97;
    /// The units of the powers of 1000 below 10^15: none, thousands, millions, billions, trillions.
    inline static const std::map<int, std::string> units{{0, ""}, {1, "K"}, {2, "M"}, {3, "B"}, {4, "T"}};

    /// The amount written short: "0" below 1; the whole part below 1000; otherwise the amount in its
    /// power of 1000, truncated to hundredths with trailing zeros dropped and "." as the decimal separator,
    /// followed by the unit (1500 -> "1.5K", 123456 -> "123.45K", 10^15 -> "1aa"). Exact amounts keep their
    /// digits (1150 -> "1.15K"). A negative amount shows "0", as does NaN or an infinity, which no balance
    /// can hold.
    static std::string FormatNumber(double value);
};

} // namespace game
