#pragma once

#include <string>
#include <vector>

#include "content/props/ServingLayout.h"

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace content {

/// The shop upgrades the player buys with money, in purchase order (the controller's `bgElements`): each
/// a piece that dresses the shop where the shop's camera sees it, inactive until bought. In order: potted
/// plants on the counter, a poster on the wall, bunting across the top, a chalk menu board, pendant lamps,
/// a cash register, a bunch of balloons, a neon sign, a striped awning and a string of fairy lights.
/// Nothing of them moves; they may go on the still layer.
class ShopUpgrades {
public:
    /// What build() made.
    struct Handles {
        std::vector<engine::Node*> bgElements; ///< in purchase order, inactive
        std::vector<std::string> names;        ///< what each piece is, for tools and logs
    };

    /// Builds the pieces round a counter whose top is at `counterTop`, on `layer`.
    static Handles build(engine::Scene& scene, float counterTop = ServingLayout::counterTop, int layer = 0);
};

} // namespace content
