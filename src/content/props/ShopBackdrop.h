#pragma once

namespace engine {
class MeshRenderer;
class Node;
class Scene;
} // namespace engine

namespace content {

/// The shop behind the machine: a warm wall with wallpaper stripes, a wainscot and rail, shelves with jars
/// of toppings, and the counter (a marble top over a pastel front with panels). Nothing of it moves.
class ShopBackdrop {
public:
    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr;           ///< everything of the backdrop is under it
        engine::MeshRenderer* ground = nullptr; ///< the counter's top, where the cone stands
    };

    /// Builds the backdrop with the counter's top at y = counterTop.
    static Handles build(engine::Scene& scene, float counterTop);
};

} // namespace content
