#pragma once

#include <vector>

#include "content/props/ConeShapes.h"
#include "engine/Vec.h"

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace shop {
class cone;
}

namespace content {

/// The 36 cones of the shop (ConeCatalog), twice: the cones standing at the serving spot, one shown per
/// level, and the templates the target display is cloned from. Each cone is a root node carrying a
/// `shop::cone` (its ground piece, the tip, stands at the height of its base, marked by `baseT`; the
/// sideways offset at which a hand holds it), with its body, rim, coat, toppings and tip below. Meshes
/// are shared by every cone of the same shape (MeshBank), materials by a cone and its template.
class ConeLineup {
public:
    /// Where the cones stand and which layers they are drawn on.
    struct Settings {
        ConeShapes::Frame frame;     ///< the cone's proportions round the point where the cream lands
        engine::Vec3 spot{0.f};      ///< where the scene cones stand (the dispenser's axis, cream at y = 0)
        int sceneLayer = 0;          ///< layer of the scene cones
        int templateLayer = 0;       ///< layer of the templates (the target display's)
        float holdingOffset = 0.22f; ///< how far a held cone slides sideways into the hand
        engine::Node* parent = nullptr; ///< parent of the scene cones (none: the root)
    };

    /// The parts of one cone.
    struct Cone {
        engine::Node* root = nullptr;
        shop::cone* component = nullptr;
        engine::Node* body = nullptr;
        engine::Node* tip = nullptr;  ///< the ground piece
        engine::Node* base = nullptr; ///< baseT: the cone's lowest point
    };

    /// What build() made.
    struct Handles {
        std::vector<engine::Node*> cones;         ///< by cone id, inactive, at the serving spot
        std::vector<engine::Node*> coneTemplates; ///< by cone id, templates at the same local placement
        std::vector<Cone> parts;                  ///< the scene cones' parts, by cone id
    };

    /// Builds the 36 scene cones (inactive) and their templates.
    static Handles build(engine::Scene& scene, const Settings& settings);
    /// Builds the cone of design `id` under `parent` (a template when the parent is one, or the root when
    /// none) at its local origin, active.
    static Cone buildCone(engine::Scene& scene, int id, engine::Node* parent, const Settings& settings);
};

} // namespace content
