#pragma once

#include <memory>

#include "content/props/ConeCatalog.h"
#include "engine/Mesh.h"

namespace content {

/// The meshes of a cone design, each made once per run (MeshBank) and shared by every cone that has the
/// same shape: the body with its grid, ribs or facets (vertex colours carry the browning and baked
/// patterns; the material tints the rest), the rim, the tip that stands at the cone's base, the dip or
/// sleeve, and the small pieces on it. The cone's axis is the y axis; the rim's top lies at `rimY`.
class ConeShapes {
public:
    /// Where a cone's parts lie, in the cone's own space.
    struct Frame {
        float rimRadius = 1.34f; ///< outer radius of the rim
        float rimY = -0.135f;    ///< height of the rim's top
        float tipY = -3.12f;     ///< the cone's lowest point
        /// Top of the body (the rim covers the rest).
        float bodyTop() const { return rimY - 0.14f; }
    };

    explicit ConeShapes(Frame frame) : _frame(frame) {}

    const Frame& frame() const { return _frame; }
    /// The radius of the design's body at height y, before its grid or ribs press in.
    float radiusAt(const ConeCatalog::Design& design, float y) const;
    /// The height of the body's lowest point (the tip, or a cake cone's flat foot).
    float baseY(const ConeCatalog::Design& design) const;

    std::shared_ptr<engine::Mesh> body(const ConeCatalog::Design& design) const;
    std::shared_ptr<engine::Mesh> rim(const ConeCatalog::Design& design) const;
    /// The tip piece, in a space whose origin is the cone's base (so it stands on baseY).
    std::shared_ptr<engine::Mesh> tip(const ConeCatalog::Design& design) const;
    /// The dip or sleeve; none without a coat.
    std::shared_ptr<engine::Mesh> coat(const ConeCatalog::Design& design) const;
    /// The small pieces (sprinkles, nuts, flakes, gems, ...); none without a topping.
    std::shared_ptr<engine::Mesh> topping(const ConeCatalog::Design& design) const;

private:
    /// The key that tells the shapes of this frame apart.
    std::string key(const char* part, const ConeCatalog::Design& design) const;
    float dipBottom(const ConeCatalog::Design& design) const;

    Frame _frame;
};

} // namespace content
