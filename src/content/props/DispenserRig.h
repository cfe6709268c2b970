#pragma once

#include <array>
#include <vector>

#include "content/panels/TapButtonPanel.h"
#include "engine/Vec.h"

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace game::config {
struct flavorConfig;
}

namespace cream {
class CreamDispenser;
class CreamMachine;
class CreamRenderer;
} // namespace cream

namespace content {

/// The soft-serve machine's working parts without their looks: the particle and strand templates, the
/// dispenser with its two fixed children (child 0 the nozzle where cream appears, child 1 the arm that
/// carries it), the machine that shapes the stack, the strand renderer and the three tap pivots, whose
/// child 0 is the handle that shows the tap colour. The dispenser finds those children by index, so the
/// builder makes exactly that shape.
class DispenserRig {
public:
    /// The scene values of the rig.
    struct Settings {
        engine::Vec3 position{0.f};                ///< the dispenser's axis, where the stack stands
        const std::vector<float>* radii = nullptr; ///< arm radius at each turn; outlives the rig
        const game::config::flavorConfig* flavorTable = nullptr; ///< the flavours; outlives the rig
        float startRadius = 1.f; ///< the nozzle's first distance from the axis
        float height = 2.5f;     ///< nozzle above the first landing plane
        float thickness = 0.2f;  ///< tube radius and rise scale
        /// Spacing of the strands' skeleton points: at 0.1 the rings of landed cream stay apart on the
        /// tightest turns of a 0.6 stack, where 0.05 lets neighbouring rings swap and fold inwards.
        float longitudinalResolution = 0.1f;
        float rotationSpeed = 0.f;    ///< orbit speed before the first press
        float pourGravity = -12.f;    ///< fall acceleration of the particles
        float pourInitialSpeed = 4.f; ///< fall speed at the nozzle
        bool allowRotation = false;   ///< the nozzle waits for the first landing
        bool followDispenser = true;  ///< particles turn with the stream
        bool skins = true;            ///< strands rebuild their tube meshes
        /// Strands drawn with the star nozzle's fluted cross-section (content::CreamProfile); false
        /// draws round tubes of the skin's `sides`.
        bool fluted = true;
        /// A change of the held taps while cream flows continues the last strand (the dispenser's
        /// bridgeTapChanges): the cream reads as one flow across flavours.
        bool joinStrands = true;
        /// Strands whose cream has all come to rest stop rebuilding (the renderer's
        /// freezeSettledStrands), so that the moving cream can rebuild every frame.
        bool freezeSettled = true;
    };

    /// One tap: the pivot the dispenser tilts and its handle.
    struct Tap {
        engine::Node* pivot = nullptr;
        engine::Node* handle = nullptr; ///< child 0 of the pivot; its material shows the tap colour
    };

    /// What build() made.
    struct Handles {
        engine::Node* particleTemplate = nullptr; ///< a CreamParticle, cloned once per particle
        engine::Node* strandTemplate = nullptr;   ///< a CreamSkin with its mesh, cloned once per strand
        engine::Node* dispenserNode = nullptr;
        engine::Node* nozzle = nullptr; ///< child 0 of the dispenser
        engine::Node* arm = nullptr;    ///< child 1 of the dispenser
        cream::CreamDispenser* dispenser = nullptr;
        cream::CreamMachine* machine = nullptr;
        cream::CreamRenderer* renderer = nullptr;
        std::array<Tap, 3> taps{};
    };

    /// Where tap pivot `slot` (0..2) stands from the dispenser's position for a nozzle `height` above the
    /// first landing plane: on the machine's front, where MachineBody mounts it.
    static engine::Vec3 tapOffset(int slot, float height);
    /// Builds the parts and sets the dispenser's scene values; the dispenser starts in connect().
    static Handles build(engine::Scene& scene, const Settings& settings);
    /// Hands the dispenser its tap buttons and starts it (it finds the game controller, places the nozzle
    /// and colours and labels the taps).
    static void connect(const Handles& rig, const TapButtonPanel::Handles& buttons);
};

} // namespace content
