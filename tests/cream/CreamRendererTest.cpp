#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cream/CreamDispenser.h"
#include "cream/CreamParticle.h"
#include "cream/CreamRenderer.h"
#include "cream/QuietPour.h"
#include "cream/skin/CreamSkin.h"
#include "testsupport/PourHarness.h"

namespace {

using cream::PourHarness;
using cream::PourSetup;

using cream::testing::quietSetup;

std::vector<glm::vec3> positionsOf(const cream::CreamStrand& strand) {
    std::vector<glm::vec3> out;
    for (const auto& p : strand.Particles)
        out.push_back(p->node().position());
    return out;
}

void expectNear(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_LT(glm::length(a[i] - b[i]), 1e-5f) << "point " << i;
}

void emit(cream::CreamDispenser& d, int steps) {
    for (int i = 0; i < steps; ++i)
        d.generateCream();
}

TEST(CreamRenderer, EachSkinGetsItsStrandsPositionsOldestFirst) {
    PourHarness h(quietSetup());
    cream::CreamDispenser& d = h.dispenser();
    d.StartPouring(0);
    auto& skins = h.renderer().creamSkins;
    ASSERT_EQ(skins.size(), 1u);
    h.scene().step(0.f); // a frame of no time: no emission, the new strand is still empty
    EXPECT_TRUE(skins[0]->particles.empty());

    d.creamTap->setPosition(engine::Vec3(0.f, 2.5f, 1.f));
    d.generateCream();
    d.creamTap->setPosition(engine::Vec3(1.f, 2.5f, 0.f));
    d.generateCream();
    h.scene().step(0.f);
    ASSERT_EQ(skins[0]->particles.size(), 2u);
    EXPECT_EQ(skins[0]->particles[0], glm::vec3(0.f, 2.5f, 1.f));
    EXPECT_EQ(skins[0]->particles[1], glm::vec3(1.f, 2.5f, 0.f));
}

TEST(CreamRenderer, HandsOverFallingAndRestingParticlesAlike) {
    PourHarness h(quietSetup());
    cream::CreamDispenser& d = h.dispenser();
    h.press(0);
    h.step(60);
    h.press(1);
    h.step(10);
    const auto& strands = d.strands;
    ASSERT_EQ(strands.size(), 2u);
    bool resting = false;
    bool falling = false;
    for (const auto& p : strands[0].Particles)
        (p->falling() ? falling : resting) = true;
    for (const auto& p : strands[1].Particles)
        (p->falling() ? falling : resting) = true;
    EXPECT_TRUE(resting);
    EXPECT_TRUE(falling);
    // The hand-over may run before the particles' own step in a frame, so compare in a frame of no time.
    h.scene().step(0.f);
    for (size_t k = 0; k < strands.size(); ++k) {
        SCOPED_TRACE("strand " + std::to_string(k));
        expectNear(h.renderer().creamSkins[k]->particles, positionsOf(strands[k]));
    }
}

TEST(CreamRenderer, DestroyedSkinKeepsThePairingOfTheOthers) {
    PourHarness h(quietSetup());
    cream::CreamDispenser& d = h.dispenser();
    d.StartPouring(0);
    emit(d, 2);
    d.StartPouring(1);
    emit(d, 3);
    d.StartPouring(2);
    emit(d, 4);
    ASSERT_EQ(d.strands.size(), 3u);
    d.node().child(2 + 1).destroy(); // the middle strand's node, with its skin
    h.scene().step(0.f);
    auto& skins = h.renderer().creamSkins;
    ASSERT_EQ(skins.size(), 3u);
    EXPECT_FALSE(skins[1]);
    ASSERT_TRUE(skins[0]);
    ASSERT_TRUE(skins[2]);
    EXPECT_EQ(skins[0]->particles, positionsOf(d.strands[0]));
    EXPECT_EQ(skins[2]->particles, positionsOf(d.strands[2]));
    // Its four particles after the copy of the last one before it, where it joins on.
    EXPECT_EQ(skins[2]->particles.size(), 1u + 4u);
}

TEST(CreamRenderer, SettledStrandsStopRebuildingWhenAskedAndTheGrowingOneNever) {
    cream::PourSetup setup = quietSetup();
    setup.skins = true;
    PourHarness h(setup);
    cream::CreamRenderer& r = h.renderer();
    ASSERT_TRUE(r.freezeSettledStrands); // as the game's rig builds it
    h.press(0);
    h.step(30);
    h.press(1); // a second strand; the first one's cream still falls for a while
    h.step(2);
    auto& skins = r.creamSkins;
    ASSERT_EQ(skins.size(), 2u);
    EXPECT_FALSE(skins[0]->freeze);
    // Once all of the first strand has landed (about 0.4 s) and some frames have passed, it is frozen
    // with its mesh; the strand that grows keeps rebuilding.
    h.step(60);
    EXPECT_TRUE(skins[0]->freeze);
    EXPECT_TRUE(skins[0]->getComponent<engine::MeshFilter>()->mesh);
    EXPECT_FALSE(skins[1]->freeze);
    // Without the setting, nothing is frozen.
    PourHarness plain(setup);
    plain.renderer().freezeSettledStrands = false;
    plain.press(0);
    plain.step(30);
    plain.press(1);
    plain.step(62);
    EXPECT_FALSE(plain.renderer().creamSkins[0]->freeze);
}

} // namespace
