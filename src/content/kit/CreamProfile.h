#pragma once

#include <memory>
#include <vector>

#include "engine/Color.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Vec.h"

namespace cream {
class CreamSkin;
}

namespace content {

/// The look of soft serve from a star nozzle, in one place for the pour, the target ice creams and the
/// shop pieces: the fluted cross-section of the cream (eight rounded ridges with creases between them),
/// the skin settings that draw strands with it, and the cream material that shades the ridges and
/// twists two flavours round them.
class CreamProfile {
public:
    /// Ridges round the strand.
    static constexpr int kRidges = 8;
    /// Profile points per ridge: two on its rounded crest and one in the crease after it.
    static constexpr int kPointsPerRidge = 3;
    /// Distance of the creases from the centre, as a share of the crests' distance (1).
    static constexpr float kCreaseRadius = 0.8f;

    /// The cross-section in the x-y plane round the origin, in the positive sense about +z, crests at
    /// distance 1: the first point is the start of the first crest. Point i has texture v = i / count on
    /// every ring of a strand, so ridge k spans v from k / kRidges on (its crest's middle at
    /// (k + 1/6) / kRidges, its crease at (k + 2/3) / kRidges).
    static std::vector<engine::Vec3> outline();
    /// The cross-section as the profile mesh of the cream skin's outline mode (vertices only).
    static std::shared_ptr<engine::Mesh> outlineMesh();
    /// Draws a skin's strands with the fluted cross-section (the outline mode and the profile); the
    /// skin's `radius` stays the crests' distance from the strand's middle.
    static void applyTo(cream::CreamSkin& skin);

    /// A cream material of two flavours ("_Color1", "_Color2"; one flavour: the same colour twice) with
    /// the ridge count and twist of this profile.
    static std::shared_ptr<engine::Material> material(engine::Color color1, engine::Color color2);
    /// The same material settings on an existing material (its colours are left as they are).
    static void dress(engine::Material& material);
};

} // namespace content
