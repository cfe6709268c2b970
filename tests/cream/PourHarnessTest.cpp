#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cream/CreamDispenser.h"
#include "cream/CreamParticle.h"
#include "cream/CreamRenderer.h"
#include "cream/skin/CreamSkin.h"
#include "engine/MeshFilter.h"
#include "testsupport/PourHarness.h"

namespace {

using cream::PourEvent;
using cream::PourHarness;
using cream::PourSetup;

constexpr PourEvent::Kind kPress = PourEvent::Kind::Press;
constexpr PourEvent::Kind kRelease = PourEvent::Kind::Release;

TEST(PourHarness, PoursAPlanToTheEndOfTheStack) {
    PourSetup s;
    s.skins = false;
    s.stackRadii = {1.0f, 0.8f, 0.6f};
    PourHarness h(s);
    // One tap, then two, then the second alone: three strands.
    const cream::PourReport r =
        h.runUntilComplete({{0, kPress, 0}, {60, kPress, 1}, {120, kRelease, 0}}, 2000);
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.turns, 2);
    EXPECT_EQ(r.strands, 3);
    EXPECT_EQ(r.levelCompletedStarts, 1);
    // One particle per emission step; one portion per step, two taps sharing theirs. The two later
    // strands each start on a copy of the last particle before them, which is no portion.
    const int portions = r.portions[0] + r.portions[1] + r.portions[2];
    EXPECT_EQ(r.joins, 2);
    EXPECT_LE(std::abs(portions - (r.particles - r.joins)), 1);
    EXPECT_EQ(r.portions[2], 0);
    // Tap 0: 50 steps alone and 50 shared (one portion every second step).
    EXPECT_NEAR(r.portions[0], 50 + 25, 2);
    // Two turns at 250 degrees per second make about 2.9 s of pouring: 50 steps a second.
    EXPECT_NEAR(r.particles, 2 * 72, 8);
    EXPECT_NEAR(r.armRadius, 0.6f, 0.01f);
    EXPECT_LT(r.height, s.height);

    EXPECT_EQ(r.summary(), "turns 2, portions " + std::to_string(r.portions[0]) + "/" +
                               std::to_string(r.portions[1]) + "/0, strands 3, particles " +
                               std::to_string(r.particles) + " (" + std::to_string(r.restingParticles) +
                               " resting), completed");
    h.step(60);
    const cream::PourReport rested = h.report();
    EXPECT_EQ(rested.restingParticles, rested.particles);
    EXPECT_EQ(rested.particles, r.particles);
    EXPECT_EQ(rested.frames, r.frames + 60);
}

TEST(PourHarness, RunsAFixedNumberOfFramesWithoutTheStackEnding) {
    PourSetup s;
    s.skins = false;
    s.stackRadii = std::vector<float>(20, 1.f);
    PourHarness h(s);
    const cream::PourReport r = h.run({{0, kPress, 2}, {100, kRelease, 2}}, 150);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.frames, 150);
    EXPECT_EQ(r.strands, 1);
    // Held for frames 0 to 99: 100 frames of 1/60 s make 83 steps of 0.02 s.
    EXPECT_NEAR(r.portions[2], 83, 1);
    EXPECT_EQ(r.particles, r.portions[2]);
    EXPECT_FALSE(h.dispenser().IsPouring());
}

TEST(PourHarness, BuildsIntoAGivenSceneAroundTheDispenserPosition) {
    engine::Scene scene;
    PourSetup s;
    s.skins = false;
    s.position = engine::Vec3(2.f, 0.5f, -1.f);
    s.stackRadii = std::vector<float>(20, 1.1f);
    PourHarness h(scene, s);
    EXPECT_EQ(&h.scene(), &scene);
    EXPECT_EQ(h.dispenser().creamTap->position(), engine::Vec3(2.f, 0.5f + s.height, -1.f + 1.1f));
    h.run({{0, kPress, 0}}, 120);
    h.release(0);
    h.step(60);
    const auto& particles = h.dispenser().strands[0].Particles;
    ASSERT_GT(particles.size(), 50u);
    float lowest = 1e9f;
    for (const auto& p : particles) {
        const engine::Vec3 at = p->node().position();
        EXPECT_NEAR(std::hypot(at.x - 2.f, at.z + 1.f), 1.1f, 1e-4f);
        lowest = std::min(lowest, at.y);
    }
    EXPECT_EQ(lowest, 0.5f); // the first landing plane is the dispenser's own height
}

TEST(PourHarness, StrandSkinsReceiveTheirStrandsAndBuildTubes) {
    PourSetup s; // skins on, as the sandbox uses them
    s.stackRadii = {1.0f, 0.8f};
    PourHarness h(s);
    h.runUntilComplete({{0, kPress, 0}, {30, kPress, 1}}, 1000);
    h.step(30); // the stream lands and every skin rebuilds at least once more
    const auto& skins = h.renderer().creamSkins;
    const auto& strands = h.dispenser().strands;
    ASSERT_EQ(skins.size(), 2u);
    for (size_t k = 0; k < skins.size(); ++k) {
        SCOPED_TRACE("strand " + std::to_string(k));
        cream::CreamSkin* skin = skins[k].get();
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->radius, s.thickness);
        EXPECT_EQ(skin->particles.size(), strands[k].Particles.size());
        const auto& mesh = skin->getComponent<engine::MeshFilter>()->mesh;
        ASSERT_TRUE(mesh);
        EXPECT_FALSE(mesh->vertices().empty());
    }
}

} // namespace
