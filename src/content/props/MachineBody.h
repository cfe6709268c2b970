#pragma once

#include "content/props/DispenserRig.h"

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace content {

/// The looks of the soft-serve machine on its working parts: the rounded housing with its band, cap and
/// front panel, the hub on the dispenser's axis, and on each tap the valve that joins it to the panel (all
/// of which stand still); the round arm from the hub to the nozzle, the chrome star nozzle whose opening
/// is the cream's fluted cross-section, and on each tap pivot a mount and a lever whose knob shows the tap
/// colour.
class MachineBody {
public:
    /// What build() made.
    struct Handles {
        engine::Node* housing =
            nullptr; ///< the parts that stand still: housing, band, cap, panel, hub, valves
    };

    /// Builds the housing and dresses the rig's arm, nozzle and taps; the nozzle circles at nozzleHeight and
    /// its opening fits cream of `creamThickness` (the strands' radius).
    static Handles build(engine::Scene& scene, const DispenserRig::Handles& rig, float nozzleHeight,
                         float creamThickness);
};

} // namespace content
