/*
 * Builds the nodes and components that pour the cream and wires them to each other. The templates
 * come first, then the dispenser, machine, renderer and taps, and the dispenser's own fields last,
 * because it points at all the others while the machine and renderer point back at it. connect()
 * is the second step: it needs a rig from build() and the finished button panel.
 */
#include "content/props/DispenserRig.h"

#include <string>

#include "content/kit/CreamProfile.h"
#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "cream/CreamParticle.h"
#include "cream/CreamRenderer.h"
#include "cream/skin/CreamSkin.h"
#include "engine/Material.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace content {

// Slots 0, 1 and 2 land at x -0.85, 0 and 0.85.
engine::Vec3 DispenserRig::tapOffset(int slot, float height) {
    // On the machine's front panel, just above the arm, side by side.
    return {float(slot - 1) * 0.85f, height + 1.1f, -0.86f};
}

DispenserRig::Handles DispenserRig::build(engine::Scene& s, const Settings& settings) {
    Handles h;
    // Templates: a particle, and a strand with its skin and mesh.
    h.particleTemplate = &s.createTemplate("creamParticle");
    h.particleTemplate->addComponent<cream::CreamParticle>().followDispenser = settings.followDispenser;
    h.strandTemplate = &s.createTemplate("creamStrand");
    auto& skin = h.strandTemplate->addComponent<cream::CreamSkin>();
    // Set on the template's skin, before a strand is cloned from it, as are the resolution and the
    // fluted profile.
    skin.setEnabled(settings.skins);
    skin.longitudinalResolution = settings.longitudinalResolution;
    if (settings.fluted)
        CreamProfile::applyTo(skin);
    h.strandTemplate->addComponent<engine::MeshFilter>();
    h.strandTemplate->addComponent<engine::MeshRenderer>();

    h.dispenserNode = &s.createNode("creamDispenser");
    h.dispenserNode->setPosition(settings.position);
    h.nozzle = &s.createNode("creamTap", h.dispenserNode);
    h.arm = &s.createNode("dispenserArm", h.dispenserNode);
    h.dispenser = &h.dispenserNode->addComponent<cream::CreamDispenser>();

    h.machine = &s.createNode("creamMachine").addComponent<cream::CreamMachine>();
    h.machine->dispenser = h.dispenser;
    h.machine->stackRadii = settings.radii;

    h.renderer = &s.createNode("creamRenderer").addComponent<cream::CreamRenderer>();
    h.renderer->dispenser = h.dispenser;
    h.renderer->freezeSettledStrands = settings.freezeSettled;

    engine::Node& tapsNode = s.createNode("taps");
    for (size_t k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k);
        Tap& tap = h.taps[k];
        tap.pivot = &s.createNode("tap" + n, &tapsNode);
        // The taps hang under their own node, not under the dispenser's, so the dispenser's
        // position is added by hand. Moving the dispenser node later does not carry them along.
        tap.pivot->setLocalPosition(settings.position + tapOffset(int(k), settings.height));
        tap.handle = &s.createNode("tapHandle" + n, tap.pivot);
        tap.handle->addComponent<engine::MeshFilter>();
        // Each handle gets a material object of its own, so recolouring one leaves the other two
        // alone.
        tap.handle->addComponent<engine::MeshRenderer>().material =
            std::make_shared<engine::Material>("standard");
    }

    // Filled in only now because these fields need the nozzle, templates, machine, renderer and
    // tap pivots made above.
    cream::CreamDispenser& d = *h.dispenser;
    d.creamTap = h.nozzle;
    d.creamParticleTemplate = h.particleTemplate;
    d.creamStrandTemplate = h.strandTemplate;
    d.creamRenderer = h.renderer;
    d.creamMachineScript = h.machine;
    d._flavorConfig = settings.flavorTable;
    d.flavorMat = CreamProfile::material(engine::Color::white(), engine::Color::white());
    d.allowRotation = settings.allowRotation;
    d.bridgeTapChanges = settings.joinStrands;
    d.height = settings.height;
    d.thickness = settings.thickness;
    d.rotationSpeed = settings.rotationSpeed;
    d.pourGravity = settings.pourGravity;
    d.pourInitialSpeed = settings.pourInitialSpeed;
    d.armRadius = settings.startRadius;
    for (size_t k = 0; k < 3; ++k)
        d.taps[k] = h.taps[k].pivot;
    return h;
}

void DispenserRig::connect(const Handles& rig, const TapButtonPanel::Handles& buttons) {
    for (size_t k = 0; k < 3; ++k)
        rig.dispenser->tapBtns[k] = buttons.keys[k].button;
    // Comes after the loop so that all three buttons are in place when the dispenser initialises.
    rig.dispenser->init();
}

} // namespace content
