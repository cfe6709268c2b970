#include "content/props/MachineBody.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/kit/CreamProfile.h"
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

namespace {

// The machine above a nozzle at height h (the first landing plane at 0): the hub on the dispenser's axis
// under the housing, the arm at the hub's foot, the taps on the housing's front panel.
constexpr float kHousingBottom = 0.66f; // above the nozzle
constexpr float kHousingHeight = 2.5f;
constexpr float kHousingDepth = 2.3f;
constexpr float kHousingWidth = 3.5f;
constexpr float kHousingZ = 0.55f; // centre; the front face at kHousingZ - depth / 2
constexpr float kArmY = 0.45f;     // above the nozzle
constexpr float kArmRadius = 0.11f;

/// The star nozzle round the point where cream appears (its origin): the opening's star is the cream's
/// fluted cross-section a little wider than the cream, a short fluted tip below the origin (which hides
/// the top of the stream, where the strand closes), rounding off into a round body with a collar where
/// the arm joins.
std::shared_ptr<engine::Mesh> starNozzle(float creamRadius) {
    const std::vector<Vec3> star = CreamProfile::outline();
    struct Ring {
        float y, radius, roundness; ///< roundness 0: the star, 1: a circle
    };
    const Ring rings[] = {{-0.32f, 1.1f, 0.f},  {-0.3f, 1.16f, 0.f},  {-0.05f, 1.2f, 0.05f},
                          {0.1f, 1.32f, 0.45f}, {0.22f, 1.3f, 0.85f}, {0.34f, 1.05f, 1.f},
                          {0.4f, 1.02f, 1.f},   {0.5f, 1.1f, 1.f},    {0.58f, 1.08f, 1.f},
                          {0.64f, 0.7f, 1.f}};
    std::vector<std::vector<Vec3>> loft;
    for (const Ring& r : rings) {
        std::vector<Vec3> ring;
        for (const Vec3& p : star) {
            // The profile's x-y plane laid flat (x, z), running counter-clockwise seen from above; the
            // metal's flutes a little deeper than the cream's, so that the star reads from afar.
            const float len = std::sqrt(p.x * p.x + p.y * p.y);
            const float deeper = 1.f - (1.f - len) * 1.5f;
            const float k =
                (1.f - r.roundness) * deeper / std::max(len, 1e-4f) + r.roundness / std::max(len, 1e-4f);
            ring.emplace_back(p.x * k * r.radius * creamRadius, r.y, -p.y * k * r.radius * creamRadius);
        }
        std::reverse(ring.begin(), ring.end());
        loft.push_back(std::move(ring));
    }
    return MeshShapes::loft(loft);
}

} // namespace

MachineBody::Handles MachineBody::build(engine::Scene& s, const DispenserRig::Handles& rig,
                                        float nozzleHeight, float creamThickness) {
    const Color body(0.98f, 0.95f, 0.9f, 1.f);
    const Color trim(0.95f, 0.5f, 0.58f, 1.f);
    const Color panel(0.9f, 0.86f, 0.82f, 1.f);
    auto bodyMat = SceneKit::material("standard", body, 0.45f);
    auto trimMat = SceneKit::material("standard", trim, 0.55f);
    auto panelMat = SceneKit::material("standard", panel, 0.35f);
    auto chrome = SceneKit::material("standard", Color(0.58f, 0.6f, 0.65f, 1.f), 0.95f);
    auto nozzleMetal = SceneKit::material("standard", Color(0.72f, 0.74f, 0.78f, 1.f), 0.98f);

    Node& machine = s.createNode("machine");
    const float bottom = nozzleHeight + kHousingBottom;
    const float front = kHousingZ - kHousingDepth * 0.5f;
    SceneKit::meshNode(s, "housing", &machine,
                       MeshShapes::roundedBox({kHousingWidth, kHousingHeight, kHousingDepth}, 0.42f), bodyMat,
                       {0.f, bottom + kHousingHeight * 0.5f, kHousingZ});
    // A pink band round the foot and a domed cap on top.
    SceneKit::meshNode(s, "housingBand", &machine,
                       MeshShapes::roundedBox({kHousingWidth + 0.1f, 0.36f, kHousingDepth + 0.1f}, 0.18f),
                       trimMat, {0.f, bottom + 0.2f, kHousingZ});
    SceneKit::meshNode(
        s, "housingCap", &machine,
        MeshShapes::lathe({{1.55f, -0.02f}, {1.55f, 0.12f}, {1.3f, 0.34f}, {0.7f, 0.46f}, {0.001f, 0.5f}},
                          48),
        trimMat, {0.f, bottom + kHousingHeight - 0.05f, kHousingZ});
    // The front panel that carries the taps.
    const float tapY = DispenserRig::tapOffset(0, nozzleHeight).y;
    SceneKit::meshNode(s, "frontPanel", &machine, MeshShapes::roundedBox({2.9f, 0.95f, 0.1f}, 0.05f),
                       panelMat, {0.f, bottom + 0.82f, front - 0.01f});
    // The hub on the dispenser's axis, under the housing, that the arm swings from.
    SceneKit::meshNode(s, "hub", &machine,
                       MeshShapes::lathe({{0.001f, -0.12f},
                                          {0.2f, -0.12f},
                                          {0.27f, -0.06f},
                                          {0.29f, 0.1f},
                                          {0.22f, 0.2f},
                                          {0.2f, 0.9f},
                                          {0.34f, 0.98f},
                                          {0.34f, 1.08f}},
                                         32),
                       chrome, {0.f, nozzleHeight + kArmY - 0.02f, 0.f});

    // The arm (the dispenser's second child): a round bar from the hub out to the nozzle (stretched to
    // the nozzle's reach by the scene), and the star nozzle (its first child, where cream appears).
    rig.arm->setLocalPosition({0.f, nozzleHeight + kArmY, 0.f});
    SceneKit::meshNode(s, "armBeam", rig.arm,
                       MeshShapes::tube({{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}}, kArmRadius, 20), chrome,
                       Vec3(0.f));
    SceneKit::addMesh(*rig.nozzle, starNozzle(creamThickness), nozzleMetal);
    // A pink collar where the arm meets the nozzle, in the machine's trim.
    SceneKit::meshNode(s, "nozzleCollar", rig.nozzle,
                       MeshShapes::lathe({{0.001f, -0.07f},
                                          {0.33f * creamThickness / 0.3f, -0.07f},
                                          {0.4f * creamThickness / 0.3f, 0.f},
                                          {0.33f * creamThickness / 0.3f, 0.07f},
                                          {0.001f, 0.07f}},
                                         32),
                       trimMat, {0.f, kArmY, 0.f});

    // Taps: a valve out of the front panel and a lever on each tap pivot with the knob in the flavour's
    // tap colour (the dispenser sets it on the first child's material).
    for (size_t k = 0; k < rig.taps.size(); ++k) {
        const DispenserRig::Tap& tap = rig.taps[k];
        if (auto* mf = tap.handle->getComponent<engine::MeshFilter>()) {
            std::vector<MeshShapes::ProfilePoint> knob;
            knob.push_back({0.001f, 0.f});
            knob.push_back({0.075f, 0.f});
            knob.push_back({0.06f, 0.36f});
            knob.push_back({0.1f, 0.42f});
            for (int i = 0; i <= 12; ++i) {
                const float a = 3.14159265f * (float(i) / 12.f - 0.5f);
                knob.push_back({0.001f + 0.19f * std::cos(a) * (1.f + 0.35f * (a > 0 ? 1.f : 0.f)),
                                0.6f + 0.22f * std::sin(a)});
            }
            mf->mesh = MeshShapes::lathe(knob, 24);
        }
        if (auto* mr = tap.handle->getComponent<engine::MeshRenderer>()) {
            mr->castShadows = false;
            if (mr->material)
                mr->ownMaterial().setFloat("_Glossiness", 0.75f);
        }
        SceneKit::meshNode(
            s, "tapMount", tap.pivot,
            MeshShapes::lathe(
                {{0.001f, -0.1f}, {0.15f, -0.1f}, {0.17f, -0.05f}, {0.17f, 0.06f}, {0.001f, 0.08f}}, 20),
            chrome, Vec3(0.f));
        const Vec3 at = tap.pivot->localPosition();
        const float x = at.x;
        SceneKit::meshNode(
            s, "tapValve", &machine,
            MeshShapes::tube({{x, tapY - 0.08f, front}, {x, tapY - 0.08f, at.z - 0.02f}}, 0.12f, 20), chrome,
            Vec3(0.f));
    }
    return {&machine};
}

} // namespace content
