#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game::config {

/// One ice cream type: the arm radius at the start of every turn of the stack and the decorations that
/// suit it. N radii make N - 1 turns; the first radius is the base turn on the cone.
struct iceCreamData {
    std::vector<float> stackRadii;        ///< world units, each at least minStackRadius
    std::vector<std::string> decorations; ///< names of decoration templates of the scene (DecorationNames)

    /// Turns of cream in the stack: one fewer than the radii.
    int turns() const { return stackRadii.empty() ? 0 : int(stackRadii.size()) - 1; }
};

/// Every ice cream type; levels refer to them by index.
///
/// The dispenser arm starts every level at its scene radius and the stack only adds the differences
/// between consecutive radii, so the turns lie at the listed radii when the first radius equals the arm's
/// starting radius. The shipped types all begin at coneRimRadius.
///
/// File form (iceCreams.json): {"iceCreamData": [{"stackRadii": [1.3, 1.1, 0.85, 0.6],
/// "decorations": ["cherry", "wafer"]}, ...]}. The rules checked: at least one type; at least 2 radii,
/// each finite and at least minStackRadius (the tube mesh of the cream folds onto itself on tighter
/// turns), the last at least minLastStackRadius; at least one decoration, each a known name, none twice.
struct iceCreamConfig {
    /// Smallest arm radius the cream tube can be laid on, in world units.
    static constexpr float minStackRadius = 0.6f;
    /// Smallest last radius: the top turn may narrow a little further into a soft peak, as tight as the
    /// tube stays sound on every shipped stack (tests/cream/skin/LandedCreamTest.cpp).
    static constexpr float minLastStackRadius = 0.55f;
    /// Radius of the first turn of every shipped stack: the rim of the cone, and the radius at which the
    /// scene places the dispenser arm.
    static constexpr float coneRimRadius = 1.2f;

    std::vector<config::iceCreamData> iceCreamData; ///< indexed by levelData::iceCreamType

    /// Reads and checks an ice cream types file; throws ConfigError naming the file, entry and field.
    static iceCreamConfig load(const std::filesystem::path& path);
    /// Checks the text of an ice cream types file given its name for messages; throws ConfigError.
    static iceCreamConfig parse(std::string_view text, const std::string& file);
};

} // namespace game::config
