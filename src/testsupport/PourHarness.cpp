/*
 * Pours ice cream without the game by driving the dispenser and machine in fixed steps. build puts
 * a recording controller, the rig and the tap buttons into the scene and steps one frame; after
 * that, presses and releases are queued with post and take effect when step runs the scene. run
 * and runUntilComplete repeat that pair for the frames of a plan, and report gathers the result
 * from the dispenser, the machine and the controller.
 */
#include "testsupport/PourHarness.h"

#include "content/props/DispenserRig.h"

#include <string>

#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "cream/CreamParticle.h"
#include "cream/CreamRenderer.h"
#include "testsupport/PourRecorder.h"

namespace cream {

namespace {

// Text that does not parse as a colour gives white.
engine::Color hex(const char* text) {
    return engine::Color::fromHex(text).value_or(engine::Color::white());
}

} // namespace

game::config::flavorConfig PourHarness::defaultFlavors() {
    game::config::flavorConfig table;
    table.flavorData.push_back({hex("#D9B56A"), hex("#F6E7C1"), hex("#FFD966"), "Vanilla", "香草"});
    table.flavorData.push_back({hex("#5A3522"), hex("#7B4A2E"), hex("#8B5A3C"), "Chocolate", "巧克力"});
    table.flavorData.push_back({hex("#D9607A"), hex("#F4A7B9"), hex("#FF8FA8"), "Strawberry", "草莓"});
    return table;
}

// _ownScene is declared before _scene, so it is already set when its pointer is taken; the order
// of the two members matters.
PourHarness::PourHarness(PourSetup setup)
    : _setup(std::move(setup)), _ownScene(std::make_unique<engine::Scene>()), _scene(_ownScene.get()) {
    build();
}

PourHarness::PourHarness(engine::Scene& scene, PourSetup setup) : _setup(std::move(setup)), _scene(&scene) {
    build();
}

engine::Node& PourHarness::dispenserNode() {
    return *_rig.dispenserNode;
}

void PourHarness::build() {
    engine::Scene& s = *_scene;
    if (!_setup.flavorTable)
        _ownFlavors = defaultFlavors();
    const game::config::flavorConfig* flavors = _setup.flavorTable ? _setup.flavorTable : &_ownFlavors;

    // The game controller stand-in.
    engine::Node& manager = s.createNode("manager");
    manager.setTag("manager");
    _controller = &manager.addComponent<PourRecorder>();
    _controller->flavors = _setup.flavors;

    // The machine's working parts and the bare tap buttons, built as the game builds them.
    content::DispenserRig::Settings rig = _setup;
    rig.radii = &_setup.stackRadii;
    rig.flavorTable = flavors;
    // The default radii start the arm at 1.2; an explicit armRadius wins, and an empty list falls
    // back to 1.
    rig.startRadius = _setup.armRadius.value_or(_setup.stackRadii.empty() ? 1.f : _setup.stackRadii.front());
    _rig = content::DispenserRig::build(s, rig);
    _buttons = content::TapButtonPanel::build(s);
    content::DispenserRig::connect(_rig, _buttons);

    // One frame with no input lets every component start (the renderer starts with an empty skin
    // list), so that the first press meets a running scene.
    s.step(_setup.dt);
}

PourHarness::~PourHarness() = default;

// Queues the tap instead of calling the dispenser directly, so that it happens in the input phase
// of the next step. The lambdas copy the slot because event may be a temporary, as it is in press
// and release.
void PourHarness::post(const PourEvent& event) {
    CreamDispenser* d = _rig.dispenser;
    const int slot = event.slot;
    if (event.kind == PourEvent::Kind::Press)
        _scene->postInput([d, slot] { d->StartPouring(slot); });
    else
        _scene->postInput([d, slot] { d->StopPouring(slot); });
}

void PourHarness::press(int slot) {
    post({0, PourEvent::Kind::Press, slot});
}

void PourHarness::release(int slot) {
    post({0, PourEvent::Kind::Release, slot});
}

void PourHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        _scene->step(_setup.dt);
        ++_frames;
    }
}

// Plan frames count from 0 in each call, while the reported total keeps growing: two runs of 60 on
// a new harness report 120. Events of one frame are posted in plan order, and those at or past
// `frames` are never posted.
PourReport PourHarness::run(const PourPlan& plan, int frames) {
    for (int f = 0; f < frames; ++f) {
        for (const PourEvent& e : plan)
            if (e.frame == f)
                post(e);
        step();
    }
    return report();
}

PourReport PourHarness::runUntilComplete(const PourPlan& plan, int maxFrames) {
    // Completion is tested before each frame, so a stack that is already complete steps no frame
    // and posts nothing.
    for (int f = 0; f < maxFrames && !_rig.machine->iceCreamCompleted; ++f) {
        for (const PourEvent& e : plan)
            if (e.frame == f)
                post(e);
        step();
    }
    return report();
}

std::string PourReport::summary() const {
    std::string s = "turns " + std::to_string(turns) + ", portions " + std::to_string(portions[0]) + "/" +
                    std::to_string(portions[1]) + "/" + std::to_string(portions[2]) + ", strands " +
                    std::to_string(strands) + ", particles " + std::to_string(particles) + " (" +
                    std::to_string(restingParticles) + " resting)";
    s += completed ? ", completed" : ", not completed";
    return s;
}

PourReport PourHarness::report() const {
    PourReport r;
    // Counts frames made through step(); the settling frame of build is not included.
    r.frames = _frames;
    r.turns = _rig.dispenser->dispenserRotations;
    // A pour whose controller has gone reports no portions and no level end.
    if (_controller)
        r.portions = _controller->portions;
    r.strands = int(_rig.dispenser->strands.size());
    r.joins = _rig.dispenser->strandJoins();
    for (const CreamStrand& strand : _rig.dispenser->strands) {
        for (const auto& p : strand.Particles) {
            // Counted before the null test, so an empty entry is a particle but never a resting
            // one.
            ++r.particles;
            if (p && !p->falling())
                ++r.restingParticles;
        }
    }
    r.completed = _rig.machine->iceCreamCompleted;
    if (_controller)
        r.levelCompletedStarts = _controller->levelCompletedStarts;
    r.armRadius = _rig.dispenser->armRadius;
    r.height = _rig.dispenser->height;
    return r;
}

} // namespace cream
