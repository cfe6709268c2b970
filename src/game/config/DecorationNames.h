#pragma once

#include <string_view>
#include <vector>

namespace game::config {

/// The decorations the game knows by name. An ice cream type lists the ones that suit it; the scene
/// provides one decoration template of each name (gameManager.decorations), and the configuration refuses
/// any other name so that a typo cannot leave an ice cream without its decoration.
///
/// The names, in this order: "cherry", "wafer", "sprinkles", "chocolateStick", "strawberryHalf",
/// "mintLeaf", "cookie", "starCandy". The order is the natural order of the scene's template array.
class DecorationNames {
public:
    /// Every known name in the order above.
    static const std::vector<std::string_view>& all();
    /// Whether the name is one of the known names (exact, case-sensitive).
    static bool isKnown(std::string_view name);
    /// Position of the name in all(), or -1 when it is not known.
    static int indexOf(std::string_view name);
};

} // namespace game::config
