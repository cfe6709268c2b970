#pragma once

#include <cstdint>
#include <memory>

#include "engine/Mesh.h"

namespace content {

/// The meshes of the decoration pieces, each made once per run (MeshBank), with their colours in the
/// vertices (the pieces' materials are white unless a piece is tinted as a whole). Sizes are world
/// units for a soft serve whose top turn is about 0.7 across; every piece's origin is where it sits.
class DecorationMeshes {
public:
    /// A glossy red cherry with its stem, resting on its lowest point.
    static std::shared_ptr<engine::Mesh> cherry();
    /// A small rosette of whipped cream, piped through a star nozzle.
    static std::shared_ptr<engine::Mesh> dollop();
    /// A rolled wafer straw with its spiral of baked lines, its lower end at the origin.
    static std::shared_ptr<engine::Mesh> waferRoll();
    /// A fan-shaped wafer with its grid, standing on its point.
    static std::shared_ptr<engine::Mesh> waferFan();
    /// A biscuit stick dipped in chocolate, its biscuit end at the origin.
    static std::shared_ptr<engine::Mesh> chocolateStick();
    /// A little heap of chocolate curls.
    static std::shared_ptr<engine::Mesh> chocolateCurls();
    /// Half a strawberry, its cut face towards -z.
    static std::shared_ptr<engine::Mesh> strawberryHalf();
    /// A mint leaf with its vein, its stalk at the origin, lying in the x-y plane.
    static std::shared_ptr<engine::Mesh> mintLeaf();
    /// A chocolate-chip cookie facing -z.
    static std::shared_ptr<engine::Mesh> cookie();
    /// Cookie crumbs scattered round the top turn.
    static std::shared_ptr<engine::Mesh> crumbs();
    /// A rounded star candy facing -z (white, tinted by its material).
    static std::shared_ptr<engine::Mesh> starCandy();
    /// A big star lollipop on a stick, the stick's end at the origin.
    static std::shared_ptr<engine::Mesh> starPop();
    /// A patch of sprinkles over a sixth of the top turn (white, tinted by its material), laid round the
    /// +x direction at the turn's radius.
    static std::shared_ptr<engine::Mesh> sprinklePatch(uint32_t seed);
};

} // namespace content
