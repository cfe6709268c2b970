/*
 * Dresses an already built DispenserRig with meshes. The standing parts go under a new "machine"
 * node, while the arm, nozzle and tap meshes are attached to the rig's own nodes and so follow
 * their movement. The rig must therefore be complete first: its arm, nozzle and every tap's pivot
 * and handle are dereferenced without a null check.
 */
#include "content/props/MachineBody.h"

#include <cmath>
#include <vector>

#include "content/kit/MeshShapes.h"
#include "content/kit/SceneKit.h"
#include "engine/Material.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::Vec3;

MachineBody::Handles MachineBody::build(engine::Scene& s, const DispenserRig::Handles& rig,
                                        float nozzleHeight) {
    const Color body(0.97f, 0.95f, 0.92f, 1.f);
    const Color trim(0.95f, 0.5f, 0.58f, 1.f);
    auto bodyMat = SceneKit::material("standard", body, 0.55f);
    auto trimMat = SceneKit::material("standard", trim, 0.6f);
    auto chrome = SceneKit::material("standard", Color(0.8f, 0.82f, 0.86f, 1.f), 0.95f);

    Node& machine = s.createNode("machine");
    // Underside of the housing, from which the housing, band and cap are stacked. With a nozzle
    // height of 2.5 it is 3.25, the housing reaches 6.25 and the cap ends at 6.75. The hub runs
    // from 2.68 to 3.78, so it enters the housing without a gap.
    const float baseY = nozzleHeight + 0.75f;
    SceneKit::meshNode(s, "housing", &machine,
                       MeshShapes::box({3.6f, 3.f, 2.4f}, SceneKit::rgb(1.f, 1.f, 1.f)), bodyMat,
                       {0.f, baseY + 1.5f, 0.4f});
    // The band is 0.1 larger than the housing in width and depth, so its faces stand 0.05 proud
    // and don't coincide with the housing's.
    SceneKit::meshNode(s, "housingBand", &machine,
                       MeshShapes::box({3.7f, 0.32f, 2.5f}, SceneKit::rgb(1.f, 1.f, 1.f)), trimMat,
                       {0.f, baseY + 0.25f, 0.4f});
    SceneKit::meshNode(s, "housingCap", &machine,
                       MeshShapes::lathe({{1.9f, 0.f}, {1.9f, 0.18f}, {1.6f, 0.42f}, {0.001f, 0.5f}}, 48),
                       trimMat, {0.f, baseY + 3.f, 0.4f});
    // The hub on the dispenser's axis that the arm swings from.
    SceneKit::meshNode(
        s, "hub", &machine,
        MeshShapes::lathe({{0.001f, -0.1f}, {0.28f, -0.1f}, {0.3f, 0.f}, {0.3f, 0.9f}, {0.4f, 1.f}}, 32),
        chrome, {0.f, nozzleHeight + 0.28f, 0.f});

    // The arm (the dispenser's second child) and the star nozzle (its first child, where cream appears).
    rig.arm->setLocalPosition({0.f, nozzleHeight + 0.42f, 0.f});
    // The beam is one unit long and centred at x = 0.5, so it starts at the arm's origin and
    // extends to x = 1. Turning or stretching the arm node then leaves the hub end in place.
    SceneKit::meshNode(s, "armBeam", rig.arm,
                       MeshShapes::box({1.f, 0.16f, 0.26f}, SceneKit::rgb(1.f, 1.f, 1.f)), chrome,
                       {0.5f, 0.f, 0.f});
    SceneKit::addMesh(
        *rig.nozzle,
        MeshShapes::lathe(
            {{0.06f, -0.02f}, {0.12f, 0.02f}, {0.2f, 0.22f}, {0.2f, 0.3f}, {0.24f, 0.34f}, {0.24f, 0.5f}}, 8),
        chrome);

    // Tap handles: a lever on each tap pivot, the knob in the flavour's tap colour (set by the dispenser on
    // the first child's material).
    for (const DispenserRig::Tap& tap : rig.taps) {
        // The lever replaces the mesh in the handle's existing filter, keeping the handle node
        // itself as the pivot's first child.
        if (auto* mf = tap.handle->getComponent<engine::MeshFilter>()) {
            std::vector<MeshShapes::ProfilePoint> knob;
            for (int i = 0; i <= 12; ++i) {
                // Sweeps from -90 to 90 degrees, from the knob's bottom at 0.38 to its top at
                // 0.86. The upper half is 1.4 times as wide: the radius is 0.201 at the middle (i
                // = 6) and about 0.271 one step higher.
                const float a = 3.14159265f * (float(i) / 12.f - 0.5f);
                knob.push_back({0.001f + 0.2f * std::cos(a) * (1.f + 0.4f * (a > 0 ? 1.f : 0.f)),
                                0.62f + 0.24f * std::sin(a)});
            }
            // The stem goes in front of the knob's points so that one lathe profile makes both. It
            // ends at 0.46, above the knob's bottom, so the two overlap.
            knob.insert(knob.begin(), {{0.001f, 0.f}, {0.09f, 0.f}, {0.07f, 0.4f}, {0.12f, 0.46f}});
            mf->mesh = MeshShapes::lathe(knob, 24);
        }
        if (auto* mr = tap.handle->getComponent<engine::MeshRenderer>()) {
            mr->castShadows = false;
            if (mr->material)
                mr->ownMaterial().setFloat("_Glossiness", 0.75f);
        }
        SceneKit::meshNode(
            s, "tapMount", tap.pivot,
            MeshShapes::lathe({{0.001f, -0.12f}, {0.2f, -0.12f}, {0.2f, 0.1f}, {0.001f, 0.1f}}, 20), chrome,
            Vec3(0.f));
        SceneKit::meshNode(
            s, "tapSpout", tap.pivot,
            MeshShapes::lathe({{0.001f, -0.55f}, {0.1f, -0.55f}, {0.09f, -0.1f}, {0.001f, -0.1f}}, 16),
            chrome, Vec3(0.f));
    }
    return {&machine};
}

} // namespace content
