#pragma once

#include "content/props/DispenserRig.h"

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace content {

/// The looks of the soft-serve machine on its working parts: the housing with its band and cap and the
/// hub on the dispenser's axis (which stand still), the arm beam from the hub to the nozzle, the chrome star
/// nozzle, and on each tap a mount, a spout and a lever whose knob shows the tap colour.
class MachineBody {
public:
    /// What build() made.
    struct Handles {
        engine::Node* housing = nullptr; ///< the parts that stand still: housing, band, cap and hub
    };

    /// Builds the housing and dresses the rig's arm, nozzle and taps; the nozzle circles at nozzleHeight.
    static Handles build(engine::Scene& scene, const DispenserRig::Handles& rig, float nozzleHeight);
};

} // namespace content
