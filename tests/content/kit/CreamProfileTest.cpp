// The star nozzle's cross-section: eight rounded ridges with creases, in the order the outline rings use
// it, and the skin and material settings that go with it.

#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "content/kit/CreamProfile.h"
#include "cream/skin/CreamSkin.h"
#include "engine/Scene.h"

namespace {

using content::CreamProfile;

TEST(CreamProfile, EightRidgesOfTwoCrestPointsAndACreaseInTheOrderTheRingsKeep) {
    const auto outline = CreamProfile::outline();
    ASSERT_EQ(outline.size(), size_t(CreamProfile::kRidges * CreamProfile::kPointsPerRidge));
    for (size_t i = 0; i < outline.size(); ++i) {
        const float r = glm::length(outline[i]);
        const bool crease = i % 3 == 2;
        EXPECT_NEAR(r, crease ? CreamProfile::kCreaseRadius : 1.f, 1e-5f) << i;
        EXPECT_EQ(outline[i].z, 0.f);
    }
    // The skin keeps the order (it is already round the centre in the positive sense) and the centre.
    std::vector<engine::Vec3> sorted = outline;
    cream::CreamSkin::SortVertices(sorted);
    EXPECT_EQ(sorted, outline);
    EXPECT_LT(glm::length(cream::CreamSkin::GetHullCenter(outline)), 1e-5f);
    // Ridge k's crest middle sits at v = (k + 1/6) / 8, the material says so.
    const auto m = CreamProfile::material(engine::Color::white(), engine::Color::white());
    EXPECT_EQ(m->shader, "cream");
    EXPECT_EQ(m->getFloat("_Ridges"), float(CreamProfile::kRidges));
    const float middle = (0.5f) / float(outline.size()); // between points 0 and 1
    EXPECT_NEAR(middle * CreamProfile::kRidges, m->getFloat("_RidgeOffset"), 1e-6f);
}

TEST(CreamProfile, SkinsDrawTheOutlineAtTheirRadius) {
    engine::Scene scene;
    auto& skin = scene.createNode("strand").addComponent<cream::CreamSkin>();
    CreamProfile::applyTo(skin);
    skin.radius = 0.3f;
    skin.capHead = skin.capTail = false;
    skin.particles = {{0.f, 0.f, 0.f}, {0.5f, 0.f, 0.f}, {1.f, 0.f, 0.f}};
    const auto mesh = skin.Generate();
    ASSERT_TRUE(mesh);
    const size_t m = CreamProfile::outline().size() + 1;
    ASSERT_EQ(mesh->vertices().size(), 3 * m);
    float most = 0.f, least = 1.f;
    for (size_t k = m; k < 2 * m; ++k) {
        const engine::Vec3 v = mesh->vertices()[k] - engine::Vec3(0.5f, 0.f, 0.f);
        most = std::max(most, glm::length(v));
        least = std::min(least, glm::length(v));
    }
    EXPECT_NEAR(most, 0.3f, 1e-4f);
    EXPECT_NEAR(least, 0.3f * CreamProfile::kCreaseRadius, 1e-4f);
}

} // namespace
