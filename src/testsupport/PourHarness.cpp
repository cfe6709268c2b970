#include "testsupport/PourHarness.h"

#include <string>

#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "cream/CreamParticle.h"
#include "cream/CreamRenderer.h"
#include "cream/skin/CreamSkin.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "testsupport/PourRecorder.h"

namespace cream {

namespace {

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

PourHarness::PourHarness(PourSetup setup)
    : _setup(std::move(setup)), _ownScene(std::make_unique<engine::Scene>()), _scene(_ownScene.get()) {
    build();
}

PourHarness::PourHarness(engine::Scene& scene, PourSetup setup) : _setup(std::move(setup)), _scene(&scene) {
    build();
}

engine::Node& PourHarness::dispenserNode() {
    return _dispenser->node();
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

    // Templates: a particle, and a strand with its skin and mesh.
    _particleTemplate = &s.createTemplate("creamParticle");
    _particleTemplate->addComponent<CreamParticle>().followDispenser = _setup.followDispenser;
    _strandTemplate = &s.createTemplate("creamStrand");
    CreamSkin& skin = _strandTemplate->addComponent<CreamSkin>();
    skin.setEnabled(_setup.skins);
    skin.longitudinalResolution = _setup.longitudinalResolution;
    _strandTemplate->addComponent<engine::MeshFilter>();
    _strandTemplate->addComponent<engine::MeshRenderer>();

    // The dispenser with its two fixed children: the nozzle and the arm that carries it.
    engine::Node& dispenserNode = s.createNode("creamDispenser");
    dispenserNode.setPosition(_setup.position);
    engine::Node& nozzle = s.createNode("creamTap", &dispenserNode);
    s.createNode("dispenserArm", &dispenserNode);
    _dispenser = &dispenserNode.addComponent<CreamDispenser>();

    engine::Node& machineNode = s.createNode("creamMachine");
    _machine = &machineNode.addComponent<CreamMachine>();
    _machine->dispenser = _dispenser;
    _machine->stackRadii = &_setup.stackRadii;

    engine::Node& rendererNode = s.createNode("creamRenderer");
    _renderer = &rendererNode.addComponent<CreamRenderer>();
    _renderer->dispenser = _dispenser;

    // Tap handles (child 0 shows the tap colour) and on-screen buttons (child 0 is the tinted image;
    // child 1 of the button's parent is its label).
    engine::Node& tapsNode = s.createNode("taps");
    engine::Node& canvas = s.createNode("tapButtons");
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k);
        engine::Node& tap = s.createNode("tap" + n, &tapsNode);
        tap.setLocalPosition(_setup.position + engine::Vec3(float(k - 1) * 0.8f, _setup.height + 1.f, -1.5f));
        engine::Node& handle = s.createNode("tapHandle" + n, &tap);
        handle.addComponent<engine::MeshFilter>();
        handle.addComponent<engine::MeshRenderer>().material = std::make_shared<engine::Material>("standard");

        engine::Node& panel = s.createNode("tapButtonPanel" + n, &canvas);
        engine::Node& button = s.createNode("tapButton" + n, &panel);
        button.setLocalPosition(engine::Vec3(0.f, 12.5f, 0.f));
        s.createNode("tapButtonImage" + n, &button).addComponent<engine::ui::Image>();
        s.createNode("tapButtonLabel" + n, &panel).addComponent<engine::ui::Text>();

        _dispenser->taps[size_t(k)] = &tap;
        _dispenser->tapBtns[size_t(k)] = &button;
    }

    CreamDispenser& d = *_dispenser;
    d.creamTap = &nozzle;
    d.creamParticleTemplate = _particleTemplate;
    d.creamStrandTemplate = _strandTemplate;
    d.creamRenderer = _renderer;
    d.creamMachineScript = _machine;
    d._flavorConfig = flavors;
    d.flavorMat = std::make_shared<engine::Material>("cream");
    d.flavorMat->setColor("_Color1", engine::Color::white());
    d.flavorMat->setColor("_Color2", engine::Color::white());
    d.allowRotation = _setup.allowRotation;
    d.height = _setup.height;
    d.thickness = _setup.thickness;
    d.rotationSpeed = _setup.rotationSpeed;
    d.pourGravity = _setup.pourGravity;
    d.pourInitialSpeed = _setup.pourInitialSpeed;
    d.armRadius = _setup.armRadius.value_or(_setup.stackRadii.empty() ? 1.f : _setup.stackRadii.front());
    d.init();

    // One frame with no input lets every component start (the renderer starts with an empty skin
    // list), so that the first press meets a running scene.
    s.step(_setup.dt);
}

PourHarness::~PourHarness() = default;

void PourHarness::post(const PourEvent& event) {
    CreamDispenser* d = _dispenser;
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
    for (int f = 0; f < maxFrames && !_machine->iceCreamCompleted; ++f) {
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
    r.frames = _frames;
    r.turns = _dispenser->dispenserRotations;
    // A pour whose controller has gone reports no portions and no level end.
    if (_controller)
        r.portions = _controller->portions;
    r.strands = int(_dispenser->strands.size());
    for (const CreamStrand& strand : _dispenser->strands) {
        for (const auto& p : strand.Particles) {
            ++r.particles;
            if (p && !p->falling())
                ++r.restingParticles;
        }
    }
    r.completed = _machine->iceCreamCompleted;
    if (_controller)
        r.levelCompletedStarts = _controller->levelCompletedStarts;
    r.armRadius = _dispenser->armRadius;
    r.height = _dispenser->height;
    return r;
}

} // namespace cream
