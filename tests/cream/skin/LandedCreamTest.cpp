// The tube of poured cream faces outward: stacks of every configured ice cream type are poured, and
// every quad of the strands is checked against the strand's axis, on landed cream and where the
// falling stream meets the stack.

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "cream/CreamRenderer.h"
#include "cream/skin/SkinFixture.h"
#include "game/config/iceCreamConfig.h"
#include "testsupport/PourHarness.h"

namespace cream {
namespace {

using engine::Vec3;

/// Skeleton spacing of the strand template: the value the scene gives `longitudinalResolution`.
/// With 0.1 the landed turns of every configured stack and the corner under the nozzle stay clear
/// of the in/out flip of the ring centres; 0.05 leaves a few flipped rings where the arm changes
/// radius quickly.
constexpr float kStrandResolution = 0.1f;

/// Bend radius of the skeleton at bone i (through its neighbours); infinite at the ends and on
/// straight runs.
float bendRadius(const std::vector<Vec3>& skeleton, int i) {
    if (i <= 0 || i + 1 >= int(skeleton.size()))
        return INFINITY;
    const Vec3 a = skeleton[size_t(i)] - skeleton[size_t(i - 1)],
               b = skeleton[size_t(i + 1)] - skeleton[size_t(i)];
    const float twiceArea = engine::vec::length(engine::vec::cross(a, b));
    if (twiceArea < 1e-12f)
        return INFINITY;
    return engine::vec::length(a) * engine::vec::length(b) * engine::vec::length(a + b) / (2.f * twiceArea);
}

struct Facing {
    int quads = 0;                ///< quads checked
    int inward = 0;               ///< quads facing the axis
    std::vector<int> inwardRings; ///< rings with an inward quad
    std::vector<int> foldRings;   ///< rings skipped: the path bends tighter than the tube radius there
};

/// Checks the quads that start on the ordinary rings of a skin's current tube (head and tail cap
/// segments excluded). A quad faces outward when its face normal points away from the mean of the
/// two ring centres it joins. The zero-width quads closing rings whose last point lies on the first
/// are skipped, and so are quads next to a bone where the path itself bends tighter than the tube
/// radius: there any tube folds on the inside of the bend.
Facing checkFacing(CreamSkin& skin, const engine::Mesh& mesh) {
    const auto& skeleton = skin.CleanStrand(skin.particles);
    std::vector<float> bends;
    for (int i = 0; i < int(skeleton.size()); ++i)
        bends.push_back(bendRadius(skeleton, i));
    const auto& rings = skin.BuildAllRings(skin.BuildRopeDescription(skeleton));
    const int m = rings.front().pointCount;
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices(0);
    Facing out;
    const size_t first = skin.capHead ? 1 : 0;
    const size_t last = rings.size() - (skin.capTail ? 2 : 1); // segments first .. last - 1
    for (size_t r = first; r < last; ++r) {
        const int b0 = rings[r].ringDesc->boneIndex, b1 = rings[r + 1].ringDesc->boneIndex;
        bool fold = false;
        for (int b = std::max(0, b0 - 1); b <= b1 + 1 && b < int(bends.size()); ++b)
            fold = fold || bends[size_t(b)] < skin.radius;
        if (fold) {
            out.foldRings.push_back(int(r));
            continue;
        }
        const Vec3 axis = 0.5f * (rings[r].pos + rings[r + 1].pos);
        bool inward = false;
        for (int i = 0; i < m; ++i) {
            const size_t q = 4 * (r * size_t(m) + size_t(i));
            const Vec3 a = v[size_t(idx[q])], b = v[size_t(idx[q + 1])], c = v[size_t(idx[q + 2])],
                       d = v[size_t(idx[q + 3])];
            if (engine::vec::length(b - a) < 1e-5f)
                continue;
            ++out.quads;
            if (engine::vec::dot(engine::vec::cross(b - a, d - a), 0.25f * (a + b + c + d) - axis) <= 0.f) {
                ++out.inward;
                inward = true;
            }
        }
        if (inward)
            out.inwardRings.push_back(int(r));
    }
    return out;
}

std::string list(const std::vector<int>& v) {
    std::string s;
    for (int x : v)
        s += " " + std::to_string(x);
    return s;
}

game::config::iceCreamConfig configuredStacks() {
    return game::config::iceCreamConfig::load(std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src" /
                                              "content" / "config" / "iceCreams.json");
}

/// Strands drawn with the star nozzle's fluted cross-section instead of circles.
constexpr int kFluted = 0;

/// A pour of one configured stack with the strand template's skin settings: round tubes of `sides`,
/// or (kFluted) the game's fluted cross-section.
std::unique_ptr<PourHarness> pourOf(const std::vector<float>& stackRadii, int sides, float thickness,
                                    float resolution = kStrandResolution) {
    PourSetup setup;
    setup.stackRadii = stackRadii;
    setup.thickness = thickness;
    setup.fluted = sides == kFluted;
    // The game's nozzle turns from the first press, so that the first cream lands as the start of the
    // first turn instead of in a heap under a waiting nozzle.
    setup.allowRotation = sides == kFluted;
    auto pour = std::make_unique<PourHarness>(setup);
    CreamSkin* skin = pour->strandTemplate().getComponent<CreamSkin>();
    skin->longitudinalResolution = resolution;
    if (sides != kFluted)
        skin->sides = sides;
    return pour;
}

TEST(CreamSkinLandedCream, ConfiguredStacksFaceOutward) {
    const auto config = configuredStacks();
    ASSERT_FALSE(config.iceCreamData.empty());
    for (size_t type = 0; type < config.iceCreamData.size(); ++type) {
        struct Strand {
            int sides;
            float thickness;
            float resolution;
        };
        // Round strands, the pour's fluted ones, and the sandbox's (thicker cream, sparser rings).
        for (const auto& [sides, thickness, resolution] :
             {Strand{3, 0.2f, kStrandResolution}, Strand{16, 0.2f, kStrandResolution},
              Strand{16, 0.3f, kStrandResolution}, Strand{14, 0.3f, 0.12f},
              Strand{kFluted, 0.2f, kStrandResolution}, Strand{kFluted, 0.3f, 0.12f},
              Strand{kFluted, 0.3f, 0.16f}, Strand{kFluted, 0.3f, 0.2f}, Strand{kFluted, 0.36f, 0.2f}}) {
            SCOPED_TRACE(::testing::Message()
                         << "ice cream type " << type << ", " << sides << " sides, thickness " << thickness
                         << ", rings " << resolution << " apart");
            auto pour = pourOf(config.iceCreamData[type].stackRadii, sides, thickness, resolution);
            pour->press(0);
            const PourReport report = pour->runUntilComplete({}, 60 * 120);
            ASSERT_TRUE(report.completed) << report.summary();
            pour->release(0);
            pour->step(120); // the rest of the stream lands and the skins rebuild
            ASSERT_EQ(pour->report().restingParticles, pour->report().particles);

            int checked = 0;
            for (const auto& ref : pour->renderer().creamSkins) {
                CreamSkin* skin = ref.get();
                ASSERT_TRUE(skin);
                const auto& mesh = skin->getComponent<engine::MeshFilter>()->mesh;
                if (!mesh)
                    continue;
                const Facing f = checkFacing(*skin, *mesh);
                checked += f.quads;
                EXPECT_EQ(f.inward, 0) << "of " << f.quads << " quads, rings" << list(f.inwardRings);
                // Folds (the landed path bending tighter than the tube) stay few: at the root, where
                // the first particles land before the nozzle turns, and where the stream steps up
                // onto the turn below.
                const auto& placed =
                    skin->BuildAllRings(skin->BuildRopeDescription(skin->CleanStrand(skin->particles)));
                EXPECT_LE(3 * f.foldRings.size(), placed.size()) << "fold rings" << list(f.foldRings);
            }
            EXPECT_GT(checked, 25 * (sides == kFluted ? 24 : sides - 1));
        }
    }
}

TEST(CreamSkinLandedCream, CornerUnderTheNozzleFacesOutward) {
    const auto config = configuredStacks();
    int samples = 0;
    for (size_t type = 0; type < config.iceCreamData.size(); ++type) {
        const int sides = type % 3 == 0 ? kFluted : 7;
        SCOPED_TRACE(::testing::Message()
                     << "ice cream type " << type << (sides == kFluted ? ", fluted" : ""));
        auto pour = pourOf(config.iceCreamData[type].stackRadii, sides, type % 2 ? 0.3f : 0.2f);
        pour->press(0);
        for (int frame = 0; frame < 60 * 120 && !pour->machine().iceCreamCompleted; ++frame) {
            pour->step(1);
            if (frame < 60 || frame % 41 != 0)
                continue;
            for (const auto& ref : pour->renderer().creamSkins) {
                CreamSkin* skin = ref.get();
                const auto mesh = skin->Generate();
                if (!mesh)
                    continue;
                ++samples;
                const Facing f = checkFacing(*skin, *mesh);
                EXPECT_EQ(f.inward, 0) << "frame " << frame << ": " << f.inward << " of " << f.quads
                                       << " quads, rings" << list(f.inwardRings);
            }
        }
    }
    EXPECT_GT(samples, 40);
}

TEST(CreamSkinLandedCream, SyntheticSpiralsFaceOutward) {
    struct Case {
        float radius;
        float resolution;
        int sides;
    };
    const Case cases[] = {
        {0.6f, 0.05f, 3}, {0.6f, 0.1f, 16}, {0.8f, 0.05f, 7}, {1.2f, 0.05f, 16}, {1.6f, 0.1f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "radius " << c.radius << " resolution " << c.resolution);
        testing::SkinFixture f;
        f.skin.radius = 0.2f;
        f.skin.sides = c.sides;
        f.skin.longitudinalResolution = c.resolution;
        // Three landed turns, each one thickness (0.2) above the last, particles 0.02 apart.
        const float step = 0.02f / c.radius;
        for (float t = 0.f; t < 6.f * 3.14159265f; t += step)
            f.skin.particles.emplace_back(c.radius * std::cos(t), 0.2f * t / 6.2831853f,
                                          c.radius * std::sin(t));
        const auto mesh = f.skin.Generate();
        ASSERT_TRUE(mesh);
        const Facing facing = checkFacing(f.skin, *mesh);
        EXPECT_GT(facing.quads, 100);
        EXPECT_EQ(facing.inward, 0) << "rings" << list(facing.inwardRings);
        EXPECT_TRUE(facing.foldRings.empty());

        // The check itself: the same tube with its quads turned round faces inward everywhere.
        auto flipped = std::make_shared<engine::Mesh>();
        flipped->setVertices(mesh->vertices());
        std::vector<int> idx = mesh->indices(0);
        for (size_t q = 0; q < idx.size(); q += 4)
            std::swap(idx[q + 1], idx[q + 3]);
        flipped->setIndices(idx, engine::MeshTopology::Quads);
        const Facing turned = checkFacing(f.skin, *flipped);
        EXPECT_GE(turned.inward, facing.quads);
    }
}

} // namespace
} // namespace cream
