#pragma once

#include <string_view>
#include <vector>

#include "content/props/ServingLayout.h"

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace game::config {
struct iceCreamData;
}

namespace content {

/// The eight decorations of the game (game::config::DecorationNames, in that order): cherry, wafer,
/// sprinkles, chocolateStick, strawberryHalf, mintLeaf, cookie, starCandy. Each is a template named by
/// its decoration name (the controller finds an ice cream type's decorations by that name) whose root
/// carries a `presentation::decoration` (the pieces drop in one after another) and a DecorationFit (the
/// decoration seats itself on the cream below when its clone wakes); its children are the pieces,
/// inactive, placed where they land on top of a soft serve. The same templates serve every ice cream
/// type that lists them and the controller's `decorations` array.
class DecorationModels {
public:
    /// How the decorations are made.
    struct Settings {
        int layer = ServingLayout::servingLayer;
        /// Seconds a piece's fall takes: every piece has landed well before the photo, which the
        /// controller takes (pieces) x 0.24 + 0.5 s after the decoration appears.
        float speed = 0.3f;
    };
    /// What build() made.
    struct Handles {
        std::vector<engine::Node*> decorations; ///< in DecorationNames order

        /// The template of a name, or null for a name the game does not know.
        engine::Node* byName(std::string_view name) const;
        /// The templates an ice cream type lists, in its order (null for an unknown name).
        std::vector<engine::Node*> forType(const game::config::iceCreamData& type) const;
    };

    /// Builds the eight decoration templates.
    static Handles build(engine::Scene& scene, const Settings& settings);
};

} // namespace content
