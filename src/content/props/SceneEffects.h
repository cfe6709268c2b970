#pragma once

#include <vector>

#include "engine/Vec.h"

namespace engine {
class Node;
class ParticleEmitter;
class Scene;
} // namespace engine

namespace content {

/// The scene's particle effects (engine::ParticleEmitter), each a node that is inactive until the game
/// shows it: a burst plays when it is activated, and a `presentation::timedDisabler` switches the world
/// effects off again once their particles are gone, so each can be shown again. The world effects stand
/// round the serving spot in front of the counter; the UI effects are built under a panel's node.
class SceneEffects {
public:
    /// What build() made.
    struct Handles {
        /// The money effects: element 0 a fountain of coins (every pay-out), element 1 a shower of coins,
        /// notes and sparkles on top of it (triple money).
        std::vector<engine::Node*> moneyFxs;
        /// Confetti from both lower corners and a sparkle burst round the ice cream.
        engine::Node* levelCompletedFx = nullptr;
        /// The decoration effects, one shown at random: sparkles round the top, hearts rising, a star
        /// burst and a rain of confetti.
        std::vector<engine::Node*> decorateFx;
    };

    /// Builds the world effects for an ice cream standing at `spot`.
    static Handles build(engine::Scene& scene, engine::Vec3 spot = engine::Vec3(0.f));

    /// A burst of little stars and sparkles round a UI star `size` units across, for the game and match
    /// panels' star effects: built active under `parent` (a UI node below a canvas), it plays each time
    /// its parent is shown.
    static engine::Node& uiStarBurst(engine::Scene& scene, engine::Node& parent, float size);
    /// Confetti for the cone shop's prize: built inactive under `parent` (a UI node below a canvas); it
    /// bursts where it stands each time it is activated.
    static engine::Node& uiConfetti(engine::Scene& scene, engine::Node& parent);
};

} // namespace content
