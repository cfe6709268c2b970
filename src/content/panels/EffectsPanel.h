#pragma once

#include <vector>

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace content {

/// The celebrations over the game, each a node the controller shows (and that hides itself a few seconds
/// later, so the next showing plays it again): confetti when the stack is complete, one of three
/// decoration celebrations (a confetti rain, a fountain of glints, a flutter of hearts) and the money
/// paid at the level's end (a burst of coins, and a second, bigger one for triple money).
class EffectsPanel {
public:
    static constexpr int sortOrder = 35;

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr;           ///< the canvas; always up
        engine::Node* levelCompleted = nullptr; ///< levelCompletedFx; hidden
        std::vector<engine::Node*> decorate;    ///< decorateFx; hidden
        std::vector<engine::Node*> money;       ///< moneyFxs: [0] always, [1] for triple money; hidden
    };

    static Handles build(engine::Scene& scene);
};

} // namespace content
