#pragma once

#include <vector>

#include "content/props/ServingLayout.h"

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace game::config {
class GameConfig;
struct levelData;
} // namespace game::config

namespace content {

/// The target ice creams, one per configured level (the controller's `iceCreams`, indexed by level id):
/// templates standing at the origin, each the level's stack poured perfectly: the ideal swirl of its ice
/// cream type's stack radii, cut into one strand per tap slot with a target, in slot order, each taking
/// its target's share of the turning. A strand is a real cream tube (CreamSkin, its cross-section from
/// CreamProfile) in a cream material whose "_Color1" and "_Color2" are exactly the cream colour of its
/// flavour, so the recolouring of generated levels finds them by their 8-bit keys. The root carries a
/// TargetCream that builds the tubes when a clone wakes. Everything is on the target display's layer.
class TargetIceCreams {
public:
    /// How the models are drawn.
    struct Settings {
        float thickness = ServingLayout::creamThickness; ///< tube radius and rise per turn, as the pour's
        float ringSpacing = 0.12f;                       ///< skeleton spacing of the tubes
        float stepDegrees = 5.f;                         ///< path points, one per emission step's turn
        int layer = ServingLayout::targetLayer;
    };
    /// One strand of a level's target: the tap slot, its flavour and its stretch of the turning.
    struct Strand {
        int slot = 0;
        int flavor = 0;
        float fromDegrees = 0.f;
        float toDegrees = 0.f;
    };
    /// What build() made.
    struct Handles {
        std::vector<engine::Node*> iceCreams; ///< by level id: templates at the origin
    };

    /// Builds the target of every configured level.
    static Handles build(engine::Scene& scene, const game::config::GameConfig& config,
                         const Settings& settings);
    /// Builds the target of configured level `levelId` (0-based) as a template.
    static engine::Node& buildOne(engine::Scene& scene, const game::config::GameConfig& config, int levelId,
                                  const Settings& settings);
    /// The strands of a level over `totalDegrees` of turning: the slots with a target, in slot order, each
    /// a share of the turning equal to its share of the level's targets.
    static std::vector<Strand> plan(const game::config::levelData& level, float totalDegrees);
};

} // namespace content
