// The cream skin's frame countdown, its mesh holder and its handling of failed rebuilds.

#include <gtest/gtest.h>

#include "cream/skin/SkinFixture.h"
#include "engine/Log.h"

namespace cream {
namespace {

using engine::Vec3;
using testing::alongX;
using testing::SkinFixture;

constexpr float kDt = 1.f / 60.f;

/// Frames (counted from 1) in which the holder got a rebuilt mesh.
std::vector<int> rebuildFrames(SkinFixture& f, int frames) {
    std::vector<int> out;
    uint64_t seen = 0;
    const engine::Mesh* seenMesh = nullptr;
    for (int frame = 1; frame <= frames; ++frame) {
        f.scene.step(kDt);
        const engine::Mesh* mesh = f.holder.mesh.get();
        // Two signs count as a rebuild: a different mesh object, or the same object with a changed
        // version. Comparing the pointer alone would miss rebuilds that refill the mesh already in
        // the holder.
        if (mesh && (mesh != seenMesh || mesh->version() != seen)) {
            out.push_back(frame);
            seenMesh = mesh;
            seen = mesh->version();
        }
    }
    return out;
}

TEST(CreamSkinDriver, RebuildsEveryUpdateFrequencyFrames) {
    struct Case {
        int updateFrequency;
        int frames;
        std::vector<int> expected;
    };
    // A period of 10 over 35 frames gives rebuilds at 10, 20 and 30, and the next at 40 is out of
    // reach. A period of 0 acts like 1 and rebuilds in each frame.
    const Case cases[] = {
        {10, 35, {10, 20, 30}},
        {3, 10, {3, 6, 9}},
        {1, 4, {1, 2, 3, 4}},
        {0, 3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.updateFrequency);
        SkinFixture f;
        f.skin.updateFrequency = c.updateFrequency;
        f.skin.particles = alongX({0.f, 0.5f, 1.f});
        EXPECT_EQ(rebuildFrames(f, c.frames), c.expected);
    }
}

TEST(CreamSkinDriver, FreezeStopsTheCountdownWhereItIs) {
    SkinFixture f;
    f.skin.particles = alongX({0.f, 0.5f, 1.f});
    f.skin.freeze = true;
    EXPECT_TRUE(rebuildFrames(f, 40).empty());
    EXPECT_EQ(f.holder.mesh, nullptr);

    // Four counted frames, then frozen for a while: the rebuild comes six counted frames later.
    SkinFixture g;
    g.skin.particles = alongX({0.f, 0.5f, 1.f});
    for (int i = 0; i < 4; ++i)
        g.scene.step(kDt);
    g.skin.freeze = true;
    for (int i = 0; i < 20; ++i)
        g.scene.step(kDt);
    // By now 24 frames have been stepped, enough for two rebuilds at a period of 10 had the
    // countdown kept running while frozen.
    EXPECT_EQ(g.holder.mesh, nullptr);
    g.skin.freeze = false;
    // rebuildFrames counts from 1 again here, so 6 means the sixth frame after the thaw: 4 counted
    // before the freeze plus 6 make the full period of 10. The following rebuild would be frame
    // 16, beyond the 10 frames watched.
    EXPECT_EQ(rebuildFrames(g, 10), std::vector<int>{6});
}

TEST(CreamSkinDriver, SidesAreRaisedToThree) {
    SkinFixture f;
    f.skin.sides = 1;
    f.skin.particles = alongX({0.f, 0.5f});
    const auto mesh = f.skin.Generate();
    // Generate writes the raised value back into the field, so the setting itself changes and not
    // just the mesh built from it.
    EXPECT_EQ(f.skin.sides, 3);
    ASSERT_TRUE(mesh);
    // Two particles give two rings plus a head and a tail cap ring, so 4 rings. Each has 3 sides
    // plus a closing point that repeats the first, so 4 points.
    EXPECT_EQ(mesh->vertices().size(), 4u * 4u);
}

TEST(CreamSkinDriver, StrandsTooShortForATubeGetNoMesh) {
    // The three strands are an empty one, a single point, and four points that together span just
    // 0.049.
    const std::vector<Vec3> strands[] = {{}, {Vec3(1.f)}, alongX({0.f, 0.01f, 0.03f, 0.049f})};
    for (const auto& particles : strands) {
        SCOPED_TRACE(particles.size());
        SkinFixture f;
        f.skin.updateFrequency = 1;
        // The holder starts with a mesh, so the null check below proves that the expiry clears it.
        // With an empty holder the test would pass even if nothing happened.
        f.holder.mesh = std::make_shared<engine::Mesh>();
        f.skin.particles = particles;
        f.scene.step(kDt);
        EXPECT_EQ(f.holder.mesh, nullptr);
    }
}

TEST(CreamSkinDriver, MissingMeshHolderIsLoggedAtEveryExpiry) {
    engine::Scene scene;
    engine::Node& node = scene.createNode("strand");
    auto& skin = node.addComponent<CreamSkin>();
    skin.updateFrequency = 5;
    skin.particles = alongX({0.f, 0.5f, 1.f});
    engine::LogCapture log;
    for (int i = 0; i < 4; ++i)
        scene.step(kDt);
    EXPECT_EQ(log.count("There is no mesh filter on this GameObject."), 0);
    scene.step(kDt);
    EXPECT_EQ(log.count("There is no mesh filter on this GameObject."), 1);
    // Ten more frames hold two more expiries, at frames 10 and 15, so the count goes from 1 to 3.
    // A missing holder therefore restarts the countdown, unlike a failed rebuild, which is tried
    // again in the next frame.
    for (int i = 0; i < 10; ++i)
        scene.step(kDt);
    EXPECT_EQ(log.count("There is no mesh filter on this GameObject."), 3);

    // A holder added later is found at the next expiry.
    auto& holder = node.addComponent<engine::MeshFilter>();
    for (int i = 0; i < 5; ++i)
        scene.step(kDt);
    EXPECT_TRUE(holder.mesh);
    EXPECT_EQ(log.count("There is no mesh filter on this GameObject."), 3);
}

TEST(CreamSkinDriver, FailedRebuildKeepsTheMeshAndRetriesEveryFrame) {
    struct Case {
        const char* name;
        std::function<void(CreamSkin&)> breakIt;
        const char* message;
    };
    const Case cases[] = {
        {"Mesh mode without an outline mesh", [](CreamSkin& s) { s.RenderMode = CreamSkinRenderMode::Mesh; },
         "No Outline Mesh was specified for this cream skin."},
        {"an unknown render mode", [](CreamSkin& s) { s.RenderMode = static_cast<CreamSkinRenderMode>(2); },
         "cream skin RenderMode is 2, expected 0 (Default) or 1 (Mesh)"},
        {"more than 360 sides", [](CreamSkin& s) { s.sides = 500; }, "500"},
        {"a profile without vertices",
         [](CreamSkin& s) {
             s.RenderMode = CreamSkinRenderMode::Mesh;
             s.OutlineMesh = std::make_shared<engine::Mesh>();
         },
         "no vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinFixture f;
        f.skin.updateFrequency = 5;
        f.skin.particles = alongX({0.f, 0.5f, 1.f});
        for (int i = 0; i < 5; ++i)
            f.scene.step(kDt);
        const auto good = f.holder.mesh;
        ASSERT_TRUE(good);
        // This is a copy of the vertex data, not a reference, so a failed rebuild that wrote into
        // the mesh halfway would show up in the comparison below.
        const auto vertices = good->vertices();
        const uint64_t version = good->version();

        c.breakIt(f.skin);
        // The fourth particle makes a successful rebuild differ from the old mesh: 6 rings instead
        // of 5.
        f.skin.particles = alongX({0.f, 0.5f, 1.f, 1.5f});
        engine::LogCapture log;
        for (int i = 0; i < 4; ++i)
            f.scene.step(kDt);
        EXPECT_EQ(log.count(c.message), 0); // the countdown still runs
        // The first of these three frames is the fifth since the good rebuild, where the countdown
        // expires. It fails, and so do the two retries after it, which makes 3 messages.
        for (int i = 0; i < 3; ++i)
            f.scene.step(kDt);
        EXPECT_EQ(log.count(c.message), 3); // then one attempt per frame
        EXPECT_EQ(f.holder.mesh, good);
        EXPECT_EQ(good->version(), version);
        EXPECT_EQ(good->vertices(), vertices);

        // Mended, the next frame rebuilds and the countdown starts again.
        f.skin.RenderMode = CreamSkinRenderMode::Default;
        // Both settings are put back whichever one the case broke. The empty outline mesh of the
        // last case may stay, since the default mode builds without it.
        f.skin.sides = 3;
        f.scene.step(kDt);
        EXPECT_EQ(f.holder.mesh, good);
        EXPECT_GT(good->version(), version);
        EXPECT_EQ(good->vertices().size(), 6u * 4u);
        const uint64_t rebuilt = good->version();
        // Four frames pass without a rebuild and the fifth brings one, so the recovery restarted
        // the full period of 5 instead of leaving the skin rebuilding in each frame.
        for (int i = 0; i < 4; ++i)
            f.scene.step(kDt);
        EXPECT_EQ(good->version(), rebuilt);
        f.scene.step(kDt);
        EXPECT_GT(good->version(), rebuilt);
    }
}

TEST(CreamSkinDriver, ACloneKeepsTheSettingsAndBuildsItsOwnMesh) {
    engine::Scene scene;
    engine::Node& strandTemplate = scene.createTemplate("strand");
    strandTemplate.addComponent<engine::MeshFilter>();
    auto& original = strandTemplate.addComponent<CreamSkin>();
    original.sides = 8;
    original.radius = 0.3f;
    original.capTail = false;
    original.updateFrequency = 2;
    engine::Node& a = scene.instantiate(strandTemplate);
    engine::Node& b = scene.instantiate(strandTemplate);
    auto* skinA = a.getComponent<CreamSkin>();
    auto* skinB = b.getComponent<CreamSkin>();
    ASSERT_TRUE(skinA && skinB);
    EXPECT_EQ(skinA->sides, 8);
    EXPECT_FLOAT_EQ(skinA->radius, 0.3f);
    EXPECT_FALSE(skinA->capTail);
    skinA->particles = alongX({0.f, 0.5f});
    skinB->particles = alongX({0.f, 0.5f, 1.f});
    // The cloned period is 2, so the second of these steps is the first expiry for both strands.
    scene.step(kDt);
    scene.step(kDt);
    auto meshA = a.getComponent<engine::MeshFilter>()->mesh;
    auto meshB = b.getComponent<engine::MeshFilter>()->mesh;
    ASSERT_TRUE(meshA && meshB);
    EXPECT_NE(meshA, meshB);
    // Eight sides plus the closing point make 9 points a ring. With the tail cap off, two
    // particles give 3 rings with the head cap, and three particles give 4.
    EXPECT_EQ(meshA->vertices().size(), 3u * 9u);
    EXPECT_EQ(meshB->vertices().size(), 4u * 9u);
}

} // namespace
} // namespace cream
