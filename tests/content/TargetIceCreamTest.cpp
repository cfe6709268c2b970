// The target ice creams: one template per configured level, painted with exactly the cream colours of
// the level's flavours, in the proportions of its targets, along the stack the level pours.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "content/kit/SceneKit.h"
#include "content/props/ServingLayout.h"
#include "content/props/TargetCream.h"
#include "content/props/TargetIceCreams.h"
#include "cream/skin/CreamSkin.h"
#include "engine/Material.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/config/GameConfig.h"

using content::ServingLayout;
using content::TargetIceCreams;

namespace {

// Reads the configuration from the source tree, so the tests check the levels as they are kept
// there.
game::config::GameConfig config() {
    return game::config::GameConfig::load(std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src/content/config");
}

/// The angle a path turns about the y axis, in degrees (unwrapped).
float turned(const std::vector<engine::Vec3>& path) {
    // The steps are summed with their sign, so turning back would cancel turning forward; only the
    // end result loses its sign. A path of fewer than two points gives 0.
    float total = 0.f;
    for (size_t i = 1; i < path.size(); ++i) {
        float d = std::atan2(path[i].x, path[i].z) - std::atan2(path[i - 1].x, path[i - 1].z);
        // atan2 jumps by a full turn at half a turn: a step from 179 to -179 degrees reads as -358
        // and becomes 2 here. This holds as long as neighbouring points lie less than half a turn
        // apart.
        while (d > 3.14159265f)
            d -= 6.2831853f;
        while (d < -3.14159265f)
            d += 6.2831853f;
        total += d;
    }
    // 57.2957795 is 180 / pi, from radians to degrees.
    return std::abs(total) * 57.2957795f;
}

// Members are initialised in the order they are declared, so cfg and scene must stay above h,
// which is built from both. Every test gets a fresh set.
struct Targets : testing::Test {
    game::config::GameConfig cfg = config();
    engine::Scene scene;
    TargetIceCreams::Handles h = TargetIceCreams::build(scene, cfg, {});
};

} // namespace

TEST_F(Targets, EachLevelsTargetWearsExactlyTheCreamColoursOfItsFlavoursInTheShareOfItsTargets) {
    ASSERT_EQ(h.iceCreams.size(), cfg.levels.levelData.size());
    for (size_t k = 0; k < h.iceCreams.size(); ++k) {
        const auto& level = cfg.levels.levelData[k];
        const engine::Node& root = *h.iceCreams[k];
        EXPECT_TRUE(root.isTemplate());
        EXPECT_EQ(root.position(), engine::Vec3(0.f));
        const auto* baker = root.getComponent<content::TargetCream>();
        ASSERT_NE(baker, nullptr);
        const auto renderers = root.getComponentsInChildren<engine::MeshRenderer>(true);
        // The loop below pairs renderer i with path i, so the counts must agree before it indexes
        // the paths.
        ASSERT_EQ(renderers.size(), baker->paths.size()) << "level " << k + 1 << ": nothing but the strands";

        // The colours the recolouring looks for: every strand's pair of colours is one flavour's cream.
        std::map<std::string, float> degreesOf;
        float total = 0.f;
        for (size_t i = 0; i < renderers.size(); ++i) {
            const engine::Material& m = *renderers[i]->material;
            EXPECT_EQ(m.shader, "cream");
            ASSERT_TRUE(m.hasColor("_Color1") && m.hasColor("_Color2"));
            EXPECT_EQ(m.getColor("_Color1").toHexKey(), m.getColor("_Color2").toHexKey());
            EXPECT_EQ(renderers[i]->node().layer(), ServingLayout::targetLayer);
            const float d = turned(baker->paths[i]);
            // The turning is gathered by colour, not by strand. Two targeted slots of one level
            // with the same cream colour would fall into one sum, and the share check below would
            // fail for them.
            degreesOf[m.getColor("_Color1").toHexKey()] += d;
            total += d;
        }
        std::set<std::string> wanted;
        for (int slot = 0; slot < 3; ++slot) {
            // A slot without a target pours nothing, so its colour is not wanted; if it turned up
            // all the same, the count after this loop would differ.
            if (level.flavorTargets[size_t(slot)] <= 0)
                continue;
            const auto& flavour = cfg.flavorOf(level, slot);
            const std::string key = flavour.creamColor.toHexKey();
            wanted.insert(key);
            ASSERT_TRUE(degreesOf.count(key)) << "level " << k + 1 << " lacks its slot " << slot << " cream";
            EXPECT_NEAR(degreesOf[key] / total,
                        float(level.flavorTargets[size_t(slot)]) / float(level.targetTotal()), 0.01f)
                << "level " << k + 1 << " slot " << slot;
        }
        // Each wanted colour was found above, so equal counts leave no room for an extra one.
        EXPECT_EQ(degreesOf.size(), wanted.size()) << "level " << k + 1 << ": a colour no flavour of it has";

        // The swirl the level's stack pours: from the first radius on the rim to the last on top.
        const auto& radii = cfg.iceCreamOf(level).stackRadii;
        // The paths follow one another in pouring order, so the whole swirl runs from the first
        // point of the first to the last point of the last.
        const engine::Vec3 first = baker->paths.front().front(), last = baker->paths.back().back();
        EXPECT_NEAR(std::hypot(first.x, first.z), radii.front(), 1e-4f);
        EXPECT_NEAR(std::hypot(last.x, last.z), radii.back(), 1e-4f);
        EXPECT_NEAR(first.y, 0.f, 1e-5f);
        // The radii mark the ends of the turns, so n radii make n - 1 turns, each rising by one
        // cream thickness: 5 radii give 4 turns and 1440 degrees.
        EXPECT_NEAR(last.y, ServingLayout::creamThickness * float(radii.size() - 1), 1e-4f);
        EXPECT_NEAR(total, 360.f * float(radii.size() - 1), 1.f);
        for (size_t i = 1; i < baker->paths.size(); ++i)
            EXPECT_EQ(baker->paths[i].front(), baker->paths[i - 1].back()) << "no gap between flavours";
    }
}

TEST_F(Targets, ATemplateClonedToTheTargetSpotBuildsItsTubesThereAndRecolouringItLeavesTheTemplateAlone) {
    const size_t k = 13; // three flavours
    engine::Node& clone =
        scene.instantiate(*h.iceCreams[k], ServingLayout::targetSpot, engine::Quat(1.f, 0.f, 0.f, 0.f));
    const auto filters = clone.getComponentsInChildren<engine::MeshFilter>(true);
    ASSERT_EQ(filters.size(), 3u);
    for (const auto* f : filters) {
        // No scene step has run since the clone was made, so the mesh has to come from instantiate
        // itself.
        ASSERT_TRUE(f->mesh) << "the clone's tubes are built when it wakes, before any frame";
        ASSERT_FALSE(f->mesh->vertices().empty());
        const auto [lo, hi] = f->mesh->bounds();
        // The bounds are in the mesh's own space; taken through the node they must land near the
        // target spot. Points placed twice, or not at all, would put the centre elsewhere.
        const engine::Vec3 centre = f->node().transformPoint((lo + hi) * 0.5f);
        EXPECT_NEAR(centre.x, ServingLayout::targetSpot.x, 1.f);
        EXPECT_NEAR(centre.z, ServingLayout::targetSpot.z, 1.f);
        // The tube has a thickness of its own, so it may reach below the path's start at height 0,
        // by one cream thickness at most and a little slack.
        EXPECT_GE(f->node().transformPoint(lo).y, -ServingLayout::creamThickness - 0.01f);
    }
    for (const auto* f : h.iceCreams[k]->getComponentsInChildren<engine::MeshFilter>(true))
        EXPECT_FALSE(f->mesh) << "templates keep no meshes: they cost nothing until shown";

    // Repaint the clone as a generated level does: the template keeps its colours.
    const std::string before = h.iceCreams[k]
                                   ->getComponentsInChildren<engine::MeshRenderer>(true)
                                   .front()
                                   ->material->getColor("_Color1")
                                   .toHexKey();
    // If the clone shared its materials with the template, this would repaint the template as
    // well, and the comparison below would show it.
    for (auto* r : clone.getComponentsInChildren<engine::MeshRenderer>(true))
        r->material->setColor("_Color1", engine::Color(0.1f, 0.9f, 0.1f, 1.f));
    EXPECT_EQ(h.iceCreams[k]
                  ->getComponentsInChildren<engine::MeshRenderer>(true)
                  .front()
                  ->material->getColor("_Color1")
                  .toHexKey(),
              before);

    // The skins rest once built: frames go by without rebuilding.
    const auto* mesh = filters.front()->mesh.get();
    for (int i = 0; i < 30; ++i)
        scene.step(1.f / 60.f);
    // Compares addresses: a rebuild that put a new mesh in place would change the pointer.
    EXPECT_EQ(filters.front()->mesh.get(), mesh);
    // The skin has switched itself off, which is what lets the frames pass without work.
    EXPECT_FALSE(clone.getComponentsInChildren<cream::CreamSkin>(true).front()->enabled());
}

TEST(TargetPlan, SlotsWithoutATargetPourNothingAndTheOthersShareTheTurningByTheirTargets) {
    struct Case {
        std::array<int, 3> targets;
        std::vector<std::pair<int, float>> strands; // slot, share of the turning
    };
    const Case cases[] = {
        {{90, 0, 0}, {{0, 1.f}}},
        {{0, 0, 95}, {{2, 1.f}}},
        {{70, 0, 70}, {{0, 0.5f}, {2, 0.5f}}},
        {{90, 60, 150}, {{0, 0.3f}, {1, 0.2f}, {2, 0.5f}}},
    };
    for (const Case& c : cases) {
        game::config::levelData level;
        // The flavour numbers differ from the slot numbers 0 to 2, so a plan that mixed up the two
        // would fail.
        level.flavors = {4, 7, 9};
        level.flavorTargets = c.targets;
        // 720 degrees are two turns, to be split by the targets. Targets of 90, 60 and 150 add up
        // to 300 and give 216, 144 and 360 degrees: 0 to 216, 216 to 360 and 360 to 720.
        const auto plan = TargetIceCreams::plan(level, 720.f);
        ASSERT_EQ(plan.size(), c.strands.size());
        float at = 0.f;
        for (size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].slot, c.strands[i].first);
            EXPECT_EQ(plan[i].flavor, level.flavors[size_t(c.strands[i].first)]);
            // Each strand has to start exactly where the one before ended, even when an empty slot
            // lies between them.
            EXPECT_FLOAT_EQ(plan[i].fromDegrees, at);
            EXPECT_NEAR(plan[i].toDegrees - plan[i].fromDegrees, 720.f * c.strands[i].second, 1e-3f);
            at = plan[i].toDegrees;
        }
        // The last strand must end at the full angle, so that rounding neither drops nor adds any
        // turning.
        EXPECT_FLOAT_EQ(at, 720.f);
    }
}
