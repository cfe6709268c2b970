// The cones of the shop: one scene cone and one template per cone id, each a shop::cone whose ground
// piece stands at the height of its base, sharing meshes so that all of them cost little to build.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/kit/SceneKit.h"
#include "content/props/ConeCatalog.h"
#include "content/props/ConeLineup.h"
#include "content/props/ServingLayout.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "shop/cone.h"

using content::ConeLineup;
using content::ServingLayout;

namespace {

/// The lowest world height of any mesh below `root`.
float lowestPoint(const engine::Node& root) {
    float low = 1e9f;
    for (const auto* f : root.getComponentsInChildren<engine::MeshFilter>(true)) {
        if (!f->mesh)
            continue;
        for (const auto& v : f->mesh->vertices())
            low = std::min(low, f->node().transformPoint(v).y);
    }
    return low;
}

/// Every node below `root` is on `layer`.
bool allOnLayer(const engine::Node& root, int layer) {
    if (root.layer() != layer)
        return false;
    for (int i = 0; i < root.childCount(); ++i)
        if (!allOnLayer(root.child(i), layer))
            return false;
    return true;
}

struct Cones : testing::Test {
    engine::Scene scene;
    ConeLineup::Handles h = ConeLineup::build(scene, ServingLayout::coneSettings());
};

} // namespace

TEST_F(Cones, EveryConeIdHasAHiddenSceneConeAndATemplateWithItsConeComponent) {
    ASSERT_EQ(content::ConeCatalog::all().size(), 36u);
    ASSERT_EQ(h.cones.size(), 36u);
    ASSERT_EQ(h.coneTemplates.size(), 36u);
    std::set<std::string> names;
    for (size_t c = 0; c < 36; ++c) {
        names.insert(content::ConeCatalog::all()[c].name);
        for (engine::Node* n : {h.cones[c], h.coneTemplates[c]}) {
            const auto* cone = n->getComponent<shop::cone>();
            ASSERT_NE(cone, nullptr) << n->name();
            ASSERT_TRUE(cone->baseT) << n->name();
            ASSERT_FALSE(cone->ground.empty()) << n->name();
            EXPECT_TRUE(cone->baseT->isChildOf(*n));
            EXPECT_GT(cone->holdingOffset, 0.f);
            EXPECT_EQ(n->position(), ServingLayout::servingSpot);
        }
        EXPECT_FALSE(h.cones[c]->activeSelf()) << "scene cones wait until the level shows one";
        EXPECT_FALSE(h.cones[c]->isTemplate());
        EXPECT_TRUE(h.coneTemplates[c]->isTemplate());
        EXPECT_TRUE(allOnLayer(*h.cones[c], ServingLayout::servingLayer)) << c;
        EXPECT_TRUE(allOnLayer(*h.coneTemplates[c], ServingLayout::targetLayer)) << c;
    }
    EXPECT_EQ(names.size(), 36u) << "every cone has a name of its own";
}

TEST_F(Cones, TheBaseMarksTheLowestPointAndTheGroundStandsOnItInTheSceneAndInAClone) {
    std::vector<engine::Node*> clones;
    for (size_t c = 0; c < 36; ++c) {
        h.cones[c]->setActive(true);
        // The target display's clone: placed before it wakes, moved off to the side.
        clones.push_back(&scene.instantiate(*h.coneTemplates[c], ServingLayout::targetSpot,
                                            engine::Quat(1.f, 0.f, 0.f, 0.f)));
    }
    scene.step(1.f / 60.f);
    for (size_t c = 0; c < 36; ++c) {
        for (engine::Node* n : {h.cones[c], clones[c]}) {
            const auto* cone = n->getComponent<shop::cone>();
            EXPECT_NEAR(cone->baseT->position().y, lowestPoint(*n), 0.02f)
                << content::ConeCatalog::all()[c].name;
            for (const auto& piece : cone->ground)
                EXPECT_FLOAT_EQ(piece->position().y, cone->baseT->position().y)
                    << content::ConeCatalog::all()[c].name;
        }
        // The rim sits just under where the first turn of cream lands (y = 0), wide enough to hold it.
        const auto* rim = h.cones[c]->findChild("rim")->getComponent<engine::MeshFilter>();
        const auto [lo, hi] = rim->mesh->bounds();
        EXPECT_LT(hi.y, 0.f);
        EXPECT_GT(hi.y, -0.3f);
        EXPECT_GE(hi.x, ServingLayout::coneRimRadius);
    }
}

TEST_F(Cones, ConesOfOneShapeShareTheirMeshesAndAConeSharesEverythingWithItsTemplate) {
    std::set<const engine::Mesh*> bodies;
    for (size_t c = 0; c < 36; ++c) {
        const auto meshesOf = [](const engine::Node& n) {
            std::vector<const engine::Mesh*> out;
            for (const auto* f : n.getComponentsInChildren<engine::MeshFilter>(true))
                out.push_back(f->mesh.get());
            return out;
        };
        EXPECT_EQ(meshesOf(*h.cones[c]), meshesOf(*h.coneTemplates[c]));
        bodies.insert(h.cones[c]->findChild("body")->getComponent<engine::MeshFilter>()->mesh.get());
    }
    EXPECT_LT(bodies.size(), 36u);
    // A second build (the next level's load) makes no new meshes.
    engine::Scene again;
    const auto second = ConeLineup::build(again, ServingLayout::coneSettings());
    EXPECT_EQ(second.cones[5]->findChild("body")->getComponent<engine::MeshFilter>()->mesh,
              h.cones[5]->findChild("body")->getComponent<engine::MeshFilter>()->mesh);
}
