// The soft peak of a finished ice cream: laid once, when the stack is complete and at rest, on the end of
// the last strand with cream, in that strand's material.

#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "content/props/CreamPeak.h"
#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "cream/CreamParticle.h"
#include "cream/skin/CreamSkin.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "testsupport/PourHarness.h"

namespace {

using Kind = cream::PourEvent::Kind;

/// A pour of a three-radius stack with a peak waiting on it, and the peak's node once it is laid.
struct PeakPour {
    cream::PourSetup setup;
    std::unique_ptr<cream::PourHarness> pour;
    content::CreamPeak* peak = nullptr;

    explicit PeakPour(bool skins) {
        setup.stackRadii = {1.2f, 0.9f, 0.55f};
        setup.thickness = 0.3f;
        setup.skins = skins;
        pour = std::make_unique<cream::PourHarness>(setup);
        peak = &pour->scene().createNode("peak").addComponent<content::CreamPeak>();
        peak->dispenser = &pour->dispenser();
        peak->machine = &pour->machine();
        peak->thickness = setup.thickness;
    }
    /// Every laid peak's node: each with the strands under the dispenser (where the customer's hand takes
    /// them along with the cone), none left at the root.
    std::vector<engine::Node*> peaks() {
        std::vector<engine::Node*> out;
        for (engine::Node* root : pour->scene().roots())
            EXPECT_NE(root->name(), "creamPeak") << "a peak left behind at the root";
        engine::Node& d = pour->dispenser().node();
        for (int i = 0; i < d.childCount(); ++i)
            if (d.child(i).name() == "creamPeak")
                out.push_back(&d.child(i));
        return out;
    }
};

TEST(CreamPeak, LaidOnceOnTheRestingEndOfTheLastStrand) {
    PeakPour f(false);
    cream::PourHarness& pour = *f.pour;
    content::CreamPeak& peak = *f.peak;
    const cream::PourSetup& setup = f.setup;

    // Half a stack: nothing yet.
    pour.run({{0, Kind::Press, 0}, {60, Kind::Press, 1}}, 120);
    EXPECT_FALSE(peak.laid());
    // Complete, with the stream still in the air: still nothing.
    pour.runUntilComplete({}, 60 * 60);
    ASSERT_TRUE(pour.machine().iceCreamCompleted);
    pour.step(1);
    EXPECT_FALSE(peak.laid()) << "the end of the stream is still falling";
    // Letting go after the end starts an empty strand; the peak goes on the last one with cream.
    pour.release(0);
    pour.release(1);
    pour.step(90);
    ASSERT_TRUE(peak.laid());
    pour.step(30);
    EXPECT_EQ(f.peaks().size(), 1u);

    const auto& strands = pour.dispenser().strands;
    ASSERT_GE(strands.size(), 2u);
    EXPECT_TRUE(strands.back().Particles.empty());
    const size_t k = strands.size() - 2;
    const engine::Vec3 end = strands[k].Particles.back()->node().position();
    ASSERT_EQ(f.peaks().size(), 1u);
    engine::Node* node = f.peaks().front();
    const auto& mesh = node->getComponent<engine::MeshFilter>()->mesh;
    ASSERT_TRUE(mesh);
    // The curl starts round the end and rises above it to a point.
    float highest = -1e9f, nearest = 1e9f;
    for (const engine::Vec3& v : mesh->vertices()) {
        highest = std::max(highest, v.y);
        nearest = std::min(nearest, glm::length(v - end));
    }
    EXPECT_LT(nearest, setup.thickness * 1.05f);
    EXPECT_GT(highest, end.y + setup.thickness);
    EXPECT_LT(highest, end.y + 3.f * setup.thickness);
    // In the material of that strand's tube (its node is the dispenser's child 2 + k).
    EXPECT_EQ(node->getComponent<engine::MeshRenderer>()->material,
              pour.dispenser().node().child(int(2 + k)).getComponent<engine::MeshRenderer>()->material);
}

TEST(CreamPeak, GoesOnFromTheTubesLastRingWithItsFlavours) {
    PeakPour f(true);
    cream::PourHarness& pour = *f.pour;
    content::CreamPeak& peak = *f.peak;
    const cream::PourSetup& setup = f.setup;
    pour.press(0);
    pour.runUntilComplete({}, 60 * 60);
    pour.step(120);
    ASSERT_TRUE(peak.laid());
    ASSERT_EQ(f.peaks().size(), 1u);
    engine::Node* node = f.peaks().front();
    const auto& curl = *node->getComponent<engine::MeshFilter>()->mesh;
    // The strand's tube: its last full ring (before the closing cap) is the curl's first ring, point for
    // point and with the same texture coordinates, so the ridges and flavours go on without a seam.
    const engine::Node& strand = pour.dispenser().node().child(2);
    const auto& tube = *strand.getComponent<engine::MeshFilter>()->mesh;
    const size_t m = strand.getComponent<cream::CreamSkin>()->outlineMeshVertices->size() + 1;
    const size_t base = tube.vertices().size() / m - 2;
    const glm::mat4 toWorld = strand.localToWorld();
    for (size_t i = 0; i < m; ++i) {
        const engine::Vec3 expected(toWorld * glm::vec4(tube.vertices()[base * m + i], 1.f));
        EXPECT_LT(glm::length(curl.vertices()[i] - expected), 1e-5f) << i;
        EXPECT_EQ(curl.uv0()[i], tube.uv0()[base * m + i]) << i;
    }
    // Further on, texture u keeps growing along the curl, which ends above where it starts.
    EXPECT_GT(curl.uv0().back().x, curl.uv0().front().x);
    const auto centre = [&curl, m](size_t ring) {
        engine::Vec3 c(0.f);
        for (size_t i = 0; i + 1 < m; ++i)
            c += curl.vertices()[ring * m + i];
        return c / float(m - 1);
    };
    const size_t rings = curl.vertices().size() / m;
    EXPECT_GT(centre(rings - 1).y, centre(0).y + setup.thickness);
}

} // namespace
