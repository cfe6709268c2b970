/*
 * Keeps the one fixed list of names, which indexOf scans from the front and isKnown queries
 * through indexOf.
 */
#include "game/config/DecorationNames.h"

#include <algorithm>

namespace game::config {

const std::vector<std::string_view>& DecorationNames::all() {
    // Built on the first call and then shared; the views point at string literals, which outlive
    // them.
    static const std::vector<std::string_view> names = {
        "cherry", "wafer", "sprinkles", "chocolateStick", "strawberryHalf", "mintLeaf", "cookie", "starCandy",
    };
    return names;
}

bool DecorationNames::isKnown(std::string_view name) {
    return indexOf(name) >= 0;
}

int DecorationNames::indexOf(std::string_view name) {
    const auto& names = all();
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}

} // namespace game::config
