#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/props/DispenserRig.h"
#include "engine/Material.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "game/config/flavorConfig.h"
#include "testsupport/PourRecorder.h"

namespace cream {

class CreamDispenser;
class CreamMachine;
class CreamRenderer;

/// The scene values of a pour without the game: the rig's values (position, height, thickness, ...;
/// a null flavour table uses three built-in flavours: vanilla, chocolate, strawberry) and the pour's own.
/// Defaults give a small cone-sized stack.
struct PourSetup : content::DispenserRig::Settings {
    std::vector<float> stackRadii{1.2f, 1.0f, 0.8f, 0.6f}; ///< arm radius at each turn boundary
    std::array<int, 3> flavors{0, 1, 2};                   ///< flavour index of each tap slot
    std::optional<float> armRadius; ///< starting arm radius; none starts at the first stack radius
    float dt = 1.f / 60.f;          ///< fixed frame step
};

/// A press or release of a tap button in the input phase of a given frame of a run.
struct PourEvent {
    enum class Kind { Press, Release };
    int frame = 0; ///< frames counted from the start of the run
    Kind kind = Kind::Press;
    int slot = 0;
};
using PourPlan = std::vector<PourEvent>;

/// What a pour produced so far.
struct PourReport {
    int frames = 0;                ///< frames stepped by the harness
    int turns = 0;                 ///< dispenser turns completed
    std::array<int, 3> portions{}; ///< portions reported per tap slot
    int strands = 0;               ///< strands created
    int particles = 0;             ///< particles in all strands
    int joins = 0;                 ///< of them, copies that start a strand where the one before ended
    int restingParticles = 0;      ///< particles that have landed
    bool completed = false;        ///< the machine completed the stack
    int levelCompletedStarts = 0;  ///< starts of the level-completed sequence
    float armRadius = 0.f;         ///< current arm radius
    float height = 0.f;            ///< current landing height below the nozzle

    /// One line for a console: "turns 2, portions 75/74/0, strands 3, particles 149 (149 resting),
    /// completed".
    std::string summary() const;
};

/// A headless pour: the machine's working parts and bare tap buttons from the game's own builders
/// (content::DispenserRig, content::TapButtonPanel) with a recording controller, in a scene of its own. It
/// runs a plan of presses and releases in fixed steps and reports the pour. Used by tests, benchmarks and the
/// sandbox.
class PourHarness {
public:
    /// Builds the pour in a scene of its own and steps one settling frame.
    explicit PourHarness(PourSetup setup = {});
    /// Builds the pour into an existing scene (which stays the caller's) and steps it one settling
    /// frame; for a scene that also holds a camera, lights and a cone.
    PourHarness(engine::Scene& scene, PourSetup setup);
    ~PourHarness();
    PourHarness(const PourHarness&) = delete;
    PourHarness& operator=(const PourHarness&) = delete;

    engine::Scene& scene() { return *_scene; }
    /// The dispenser's node; its first two children are the nozzle and the arm.
    engine::Node& dispenserNode();
    CreamDispenser& dispenser() { return *_rig.dispenser; }
    CreamMachine& machine() { return *_rig.machine; }
    CreamRenderer& renderer() { return *_rig.renderer; }
    PourRecorder& controller() { return *_controller; }
    engine::Node& particleTemplate() { return *_rig.particleTemplate; }
    engine::Node& strandTemplate() { return *_rig.strandTemplate; }
    /// The parts of the machine by name (nozzle, arm, tap pivots and handles, ...).
    const content::DispenserRig::Handles& rig() const { return _rig; }
    /// The bare on-screen tap buttons by name (panel, button, image, label of each slot).
    const content::TapButtonPanel::Handles& tapButtons() const { return _buttons; }
    const PourSetup& setup() const { return _setup; }

    /// Presses tap button `slot` in the input phase of the next frame.
    void press(int slot);
    /// Releases tap button `slot` in the input phase of the next frame.
    void release(int slot);
    /// Steps frames of the fixed duration.
    void step(int frames = 1);
    /// Runs `frames` frames, making each event of the plan in the input phase of its frame.
    PourReport run(const PourPlan& plan, int frames);
    /// Runs the plan until the stack completes or `maxFrames` have passed.
    PourReport runUntilComplete(const PourPlan& plan, int maxFrames);
    /// The pour so far.
    PourReport report() const;

    /// The three built-in flavours.
    static game::config::flavorConfig defaultFlavors();

private:
    void build();
    void post(const PourEvent& event);

    PourSetup _setup;
    game::config::flavorConfig _ownFlavors;
    std::unique_ptr<engine::Scene> _ownScene;
    engine::Scene* _scene = nullptr;
    content::DispenserRig::Handles _rig;
    content::TapButtonPanel::Handles _buttons;
    engine::Ref<PourRecorder> _controller; ///< weak: a test may take the controller away
    int _frames = 0;
};

} // namespace cream
