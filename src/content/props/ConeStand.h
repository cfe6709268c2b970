#pragma once

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace content {

/// The waffle cone in its holder on the counter, the rim just below where the cream lands (y = 0). The
/// cone and its holder make one shadow caster.
class ConeStand {
public:
    /// What build() made.
    struct Handles {
        engine::Node* cone = nullptr; ///< the cone; the rim and the holder are under it
    };

    /// Builds the cone for a stack whose first turn has radius `stackRadius`, of cream `creamThickness`
    /// thick, standing on the counter top at y = counterTop.
    static Handles build(engine::Scene& scene, float stackRadius, float creamThickness, float counterTop);
};

} // namespace content
