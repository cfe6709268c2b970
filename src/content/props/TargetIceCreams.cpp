/*
 * Builds one template per configured level, with a child node for each tap slot whose target is
 * above zero. plan() divides the swirl's turning among those slots; buildOne() samples each
 * stretch into path points and hands skin and points to the root's TargetCream. The mesh update is
 * left to that component's bake, which needs the placement of the node it runs on.
 */
#include "content/props/TargetIceCreams.h"

#include <memory>
#include <string>

#include "content/kit/CreamProfile.h"
#include "content/kit/SceneKit.h"
#include "content/props/IdealSwirl.h"
#include "content/props/TargetCream.h"
#include "cream/skin/CreamSkin.h"
#include "engine/Material.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/config/GameConfig.h"

namespace content {

std::vector<TargetIceCreams::Strand> TargetIceCreams::plan(const game::config::levelData& level,
                                                           float totalDegrees) {
    std::vector<Strand> out;
    const int total = level.targetTotal();
    // Keeps the divisions below from a zero total. Such a level gets no strands, and its template
    // is a root without children.
    if (total <= 0)
        return out;
    int poured = 0;
    for (int slot = 0; slot < 3; ++slot) {
        const int target = level.flavorTargets[size_t(slot)];
        if (target <= 0)
            continue;
        Strand s;
        s.slot = slot;
        s.flavor = level.flavors[size_t(slot)];
        // Both ends come from the running sum, so a strand starts at exactly the angle where the
        // one before it ended. With targets 50, 0 and 150, a total of 200 and 1440 degrees, slot 0
        // runs from 0 to 360 and slot 2 from 360 to 1440.
        s.fromDegrees = totalDegrees * float(poured) / float(total);
        poured += target;
        s.toDegrees = totalDegrees * float(poured) / float(total);
        out.push_back(s);
    }
    return out;
}

engine::Node& TargetIceCreams::buildOne(engine::Scene& s, const game::config::GameConfig& config, int levelId,
                                        const Settings& settings) {
    // An id outside the configured levels throws here, before any node is created.
    const auto& level = config.levels.levelData.at(size_t(levelId));
    const IdealSwirl swirl(config.iceCreamOf(level).stackRadii, settings.thickness);
    engine::Node& root = s.createTemplate("targetIceCream" + std::to_string(levelId + 1));
    auto& baker = root.addComponent<TargetCream>();
    for (const Strand& strand : plan(level, swirl.totalDegrees())) {
        const auto& flavor = config.flavors.flavorData.at(size_t(strand.flavor));
        engine::Node& n = s.createNode("strand" + std::to_string(strand.slot), &root);
        n.setLayer(settings.layer);
        auto& skin = n.addComponent<cream::CreamSkin>();
        // The same fluted cross-section and cream material as the poured cream, so the target reads as
        // the ice cream the player is asked to pour.
        skin.radius = settings.thickness;
        CreamProfile::applyTo(skin);
        skin.longitudinalResolution = settings.ringSpacing;
        n.addComponent<engine::MeshFilter>();
        auto& renderer = n.addComponent<engine::MeshRenderer>();
        renderer.castShadows = false;
        renderer.material = CreamProfile::material(flavor.creamColor, flavor.creamColor);
        // Skin and path are added in the same step because TargetCream matches them by index.
        baker.strands.emplace_back(&skin);
        baker.paths.push_back(swirl.points(strand.fromDegrees, strand.toDegrees, settings.stepDegrees));
    }
    root.setLayer(settings.layer);
    return root;
}

TargetIceCreams::Handles TargetIceCreams::build(engine::Scene& s, const game::config::GameConfig& config,
                                                const Settings& settings) {
    Handles h;
    for (size_t k = 0; k < config.levels.levelData.size(); ++k)
        h.iceCreams.push_back(&buildOne(s, config, int(k), settings));
    return h;
}

} // namespace content
