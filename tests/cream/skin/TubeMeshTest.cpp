// Circle rings, ring placement, quads and the assembled tube mesh of a cream strand.

#include <cmath>

#include <gtest/gtest.h>

#include "cream/skin/SkinFixture.h"

namespace cream {
namespace {

using engine::Vec2;
using engine::Vec3;
using testing::alongX;
using testing::expectVec;
using testing::SkinFixture;

constexpr float kPi = 3.14159265358979f;

TEST(CreamSkinCircleRing, SizesAnglesAndV) {
    struct Case {
        int sides;
        int points;
        float lastAngle; ///< degrees
        float lastV;
    };
    const Case cases[] = {
        {3, 4, 360.f, 1.f},           // 0, 120, 240, 360 on top of the first
        {7, 8, 357.f, 1.f},           // step 51: the last point falls short of 360
        {19, 21, 360.f, 20.f / 19.f}, // step 18: more than sides + 1 points
        {20, 21, 360.f, 1.f},         {24, 25, 360.f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sides);
        SkinFixture f;
        f.skin.sides = c.sides;
        f.skin.radius = 1.f;
        RopeRingDescription desc;
        const Vec3 pos(1.f, 2.f, 3.f), forward(0.f, 0.f, 1.f), side(1.f, 0.f, 0.f);
        const RopeRing ring = f.skin.BuildRingDefault(desc, pos, forward, side, 4.5f, false, false);
        ASSERT_EQ(ring.points.size(), size_t(c.points));
        ASSERT_EQ(ring.coords.size(), size_t(c.points));
        ASSERT_EQ(ring.normals.size(), size_t(c.points));
        const int step = 360 / c.sides;
        for (int k = 0; k < c.points; ++k) {
            SCOPED_TRACE(k);
            // Positive sense about +z: from +x towards +y.
            const float a = float(k * step) * kPi / 180.f;
            expectVec(ring.points[size_t(k)], pos + Vec3(std::cos(a), std::sin(a), 0.f));
            expectVec(ring.normals[size_t(k)], Vec3(std::cos(a), std::sin(a), 0.f));
            EXPECT_FLOAT_EQ(ring.coords[size_t(k)].x, 4.5f);
            EXPECT_FLOAT_EQ(ring.coords[size_t(k)].y, float(k) / float(c.sides));
        }
        const float last = c.lastAngle * kPi / 180.f;
        expectVec(ring.points.back(), pos + Vec3(std::cos(last), std::sin(last), 0.f));
        EXPECT_FLOAT_EQ(ring.coords.back().y, c.lastV);
    }
}

TEST(CreamSkinCircleRing, CapRingsAreTinyWithTheCapNormal) {
    SkinFixture f;
    f.skin.radius = 2.f;
    RopeRingDescription desc;
    desc.outForward = Vec3(0.f, 0.f, 1.f);
    desc.inForward = Vec3(0.f, 1.f, 0.f);
    const Vec3 pos(0.f), forward(0.f, 0.f, 1.f), side(1.f, 0.f, 0.f);
    for (bool head : {true, false}) {
        SCOPED_TRACE(head ? "head" : "tail");
        const RopeRing ring = f.skin.BuildRingDefault(desc, pos, forward, side, 1.f, head, !head);
        for (size_t k = 0; k < ring.points.size(); ++k) {
            EXPECT_NEAR(engine::vec::length(ring.points[k] - pos), 0.001f, 1e-7f);
            expectVec(ring.normals[k], head ? -desc.outForward : -desc.inForward, 0.f);
        }
    }
}

TEST(CreamSkinCircleRing, SidesAbove360AreRefused) {
    SkinFixture f;
    f.skin.particles = alongX({0.f, 0.5f, 1.f});
    f.skin.sides = 361;
    try {
        f.skin.Generate();
        FAIL() << "expected an error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("361"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("360"), std::string::npos) << e.what();
    }
    f.skin.sides = 360;
    const auto mesh = f.skin.Generate();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices().size(), 5u * 361u);
}

TEST(CreamSkinRings, PlacementOfHeadOrdinaryAndTailRings) {
    SkinFixture f;
    f.skin.radius = 0.25f;
    // The newest particle is only 0.02 past the last skeleton point: dropped, yet the tip sits on it.
    f.skin.particles = {Vec3(0.f), Vec3(0.f, 0.f, 0.2f), Vec3(0.f, 0.f, 0.4f), Vec3(0.f, 0.f, 0.42f)};
    const auto& skeleton = f.skin.CleanStrand(f.skin.particles);
    ASSERT_EQ(skeleton.size(), 3u);
    RopeDescription& rope = f.skin.BuildRopeDescription(skeleton);
    const auto& rings = f.skin.BuildAllRings(rope);
    ASSERT_EQ(rings.size(), 5u);

    const RopeRingDescription& first = *rope.RingDescriptions[1];
    const RopeRing head = *f.skin.BuildRing(rings[0]);
    for (size_t k = 0; k < head.points.size(); ++k) {
        expectVec(head.points[k], skeleton[0], 0.f); // the copy's out side vector is zero
        EXPECT_EQ(head.coords[k].x, 0.f);
        expectVec(head.normals[k], -first.outForward, 0.f);
    }
    // Ring 1: the first skeleton point at full radius, at the same place.
    const RopeRing ring1 = *f.skin.BuildRing(rings[1]);
    for (const Vec3& p : ring1.points)
        EXPECT_NEAR(engine::vec::length(p - skeleton[0]), 0.25f, 1e-6f);
    // Ordinary rings sit on their middle centre with the middle distance.
    EXPECT_EQ(rings[2].pos, rope.RingDescriptions[2]->middlePosition);
    EXPECT_EQ(rings[2].distance, rope.RingDescriptions[2]->middleDistanceFromRoot);

    const RopeRingDescription& tailCopy = *rope.RingDescriptions[4];
    const RopeRing tail = *f.skin.BuildRing(rings[4]);
    for (size_t k = 0; k < tail.points.size(); ++k) {
        expectVec(tail.points[k], Vec3(0.f, 0.f, 0.42f), 0.f);
        EXPECT_EQ(tail.coords[k].x, 0.f);
        expectVec(tail.normals[k], -tailCopy.inForward, 0.f);
    }
    expectVec(tailCopy.inForward, Vec3(0.f, 0.f, 1.f)); // so the tip normal points back to the root

    // Without caps the end rings are full-size rings, the last one on the newest particle.
    f.skin.capHead = f.skin.capTail = false;
    RopeDescription& open = f.skin.BuildRopeDescription(skeleton);
    const auto& openRings = f.skin.BuildAllRings(open);
    ASSERT_EQ(openRings.size(), 3u);
    EXPECT_EQ(openRings.back().pos, Vec3(0.f, 0.f, 0.42f));
    const RopeRing openTail = *f.skin.BuildRing(openRings.back());
    for (const Vec3& p : openTail.points)
        EXPECT_NEAR(engine::vec::length(p - Vec3(0.f, 0.f, 0.42f)), 0.25f, 1e-6f);
}

TEST(CreamSkinMesh, RingAndQuadCounts) {
    struct Case {
        const char* name;
        std::vector<float> xs;
        bool caps;
        int sides;
        size_t rings;
    };
    const Case cases[] = {
        {"two points, caps", {0.f, 1.f}, true, 3, 4},
        {"two points, no caps", {0.f, 1.f}, false, 3, 2},
        {"five points, caps, 7 sides", {0.f, 0.1f, 0.2f, 0.3f, 0.4f}, true, 7, 7},
        {"five points, no caps, 19 sides", {0.f, 0.1f, 0.2f, 0.3f, 0.4f}, false, 19, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinFixture f;
        f.skin.capHead = f.skin.capTail = c.caps;
        f.skin.sides = c.sides;
        f.skin.particles = alongX(c.xs);
        const auto mesh = f.skin.Generate();
        ASSERT_TRUE(mesh);
        const auto& segments = f.skin.GetRopeSegments(
            f.skin.BuildAllRings(f.skin.BuildRopeDescription(f.skin.CleanStrand(f.skin.particles))));
        EXPECT_EQ(segments.size(), c.rings - 1);
        const size_t m = size_t(360 / (360 / c.sides) + 1);
        EXPECT_EQ(mesh->vertices().size(), c.rings * m);
        EXPECT_EQ(mesh->normals().size(), c.rings * m);
        EXPECT_EQ(mesh->uv0().size(), c.rings * m);
        EXPECT_EQ(mesh->subMeshCount(), 1);
        EXPECT_EQ(mesh->topology(0), engine::MeshTopology::Quads);
        ASSERT_EQ(mesh->indices(0).size(), (c.rings - 1) * m * 4);
        // Quad i of ring r: b + i, b + j, b + m + j, b + m + i, wrapping j to 0.
        const auto& idx = mesh->indices(0);
        for (size_t r = 0; r + 1 < c.rings; ++r)
            for (size_t i = 0; i < m; ++i) {
                const int b = int(r * m), j = int((i + 1) % m);
                const size_t q = 4 * (r * m + i);
                ASSERT_EQ(idx[q], b + int(i));
                ASSERT_EQ(idx[q + 1], b + j);
                ASSERT_EQ(idx[q + 2], b + int(m) + j);
                ASSERT_EQ(idx[q + 3], b + int(m) + int(i));
            }
    }
}

/// Counts the quads of a tube whose face normal points towards the strand's axis. The axis point of
/// a quad is the mean of the two ring centres it joins; the zero-width quads that close a ring whose
/// last point lies on its first do not count.
int inwardQuads(const engine::Mesh& mesh, const std::vector<Vec3>& centres, int m, int firstSegment,
                int lastSegment) {
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices(0);
    int inward = 0;
    for (int r = firstSegment; r <= lastSegment; ++r) {
        const Vec3 axis = 0.5f * (centres[size_t(r)] + centres[size_t(r + 1)]);
        for (int i = 0; i < m; ++i) {
            const size_t q = size_t(4 * (r * m + i));
            const Vec3 a = v[size_t(idx[q])], b = v[size_t(idx[q + 1])], d = v[size_t(idx[q + 3])];
            if (engine::vec::length(b - a) < 1e-5f)
                continue;
            const Vec3 n = engine::vec::cross(b - a, d - a);
            const Vec3 mid = 0.25f * (a + b + v[size_t(idx[q + 2])] + d);
            if (engine::vec::dot(n, mid - axis) <= 0.f)
                ++inward;
        }
    }
    return inward;
}

TEST(CreamSkinMesh, QuadsFaceOutward) {
    struct Case {
        const char* name;
        std::vector<Vec3> particles;
        int sides;
    };
    std::vector<Vec3> helix;
    for (int i = 0; i < 200; ++i) {
        const float t = 0.05f * float(i);
        helix.emplace_back(1.5f * std::cos(t / 1.5f), -0.02f * t, 1.5f * std::sin(t / 1.5f));
    }
    const Case cases[] = {
        {"straight, 3 sides", alongX({0.f, 0.1f, 0.2f, 0.3f}), 3},
        {"straight down, 16 sides", {Vec3(0.f), Vec3(0.f, -0.1f, 0.f), Vec3(0.f, -0.2f, 0.f)}, 16},
        {"helix, 3 sides", helix, 3},
        {"helix, 7 sides", helix, 7},
        {"helix, 24 sides", helix, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinFixture f;
        f.skin.sides = c.sides;
        f.skin.radius = 0.2f;
        f.skin.particles = c.particles;
        const auto mesh = f.skin.Generate();
        ASSERT_TRUE(mesh);
        const auto& rings =
            f.skin.BuildAllRings(f.skin.BuildRopeDescription(f.skin.CleanStrand(c.particles)));
        std::vector<Vec3> centres;
        for (const auto& r : rings)
            centres.push_back(r.pos);
        const int m = rings.front().pointCount;
        EXPECT_EQ(inwardQuads(*mesh, centres, m, 1, int(rings.size()) - 3), 0);
        // The vertex normals of ordinary rings point away from their centre too.
        for (size_t r = 1; r + 1 < rings.size(); ++r)
            for (int k = 0; k < m; ++k) {
                const size_t vi = r * size_t(m) + size_t(k);
                ASSERT_GT(engine::vec::dot(mesh->normals()[vi], mesh->vertices()[vi] - centres[r]), 0.f);
            }
    }
}

TEST(CreamSkinMesh, ScaledAndTurnedSpaceNode) {
    SkinFixture f;
    engine::Node& parent = f.scene.createNode("parent");
    parent.setLocalPosition(Vec3(1.f, 2.f, 3.f));
    f.node.setParent(&parent, false);
    f.node.setLocalScale(Vec3(2.f, 2.f, 2.f));
    f.node.setLocalRotation(engine::vec::angleAxis(30.f, engine::vec::up));
    f.skin.sides = 5;
    f.skin.particles = testing::arc(2.f, 8, 0.1f);
    const auto mesh = f.skin.Generate();
    ASSERT_TRUE(mesh);

    // The same rings built in world space, taken into the node's space by the node's own transforms.
    const auto& rings =
        f.skin.BuildAllRings(f.skin.BuildRopeDescription(f.skin.CleanStrand(f.skin.particles)));
    size_t at = 0;
    for (const auto& placement : rings) {
        const RopeRing ring = *f.skin.BuildRing(placement);
        for (size_t k = 0; k < ring.points.size(); ++k, ++at) {
            expectVec(mesh->vertices()[at], f.node.inverseTransformPoint(ring.points[k]), 1e-4f);
            expectVec(mesh->normals()[at], f.node.inverseTransformVector(ring.normals[k]), 1e-5f);
            EXPECT_EQ(mesh->uv0()[at], ring.coords[k]);
        }
    }
    EXPECT_EQ(at, mesh->vertices().size());
    // Normals are not made unit again: a scale of 2 halves them.
    EXPECT_NEAR(engine::vec::length(mesh->normals()[size_t(rings.front().pointCount)]), 0.5f, 1e-5f);

    std::vector<Vec3> points{Vec3(1.f, 2.f, 3.f)}, vectors{Vec3(0.f, 0.f, 4.f)};
    CreamSkin::ConvertToSpacePoints(f.node, points);
    CreamSkin::ConvertToSpaceVectors(f.node, vectors);
    expectVec(points[0], Vec3(0.f));
    expectVec(vectors[0], f.node.inverseTransformVector(Vec3(0.f, 0.f, 4.f)));
    EXPECT_NEAR(engine::vec::length(vectors[0]), 2.f, 1e-5f);
}

TEST(CreamSkinMesh, FirstBuildMakesAMeshLaterBuildsRefillIt) {
    SkinFixture f;
    f.skin.particles = testing::arc(2.f, 30, 0.05f);
    const auto first = f.skin.Generate();
    ASSERT_TRUE(first);
    f.holder.mesh = first;
    const uint64_t version = first->version();

    // The strand grows: the same mesh object is refilled, and its quads match a full rebuild.
    f.skin.particles = testing::arc(2.f, 45, 0.05f);
    const auto second = f.skin.Generate();
    EXPECT_EQ(second, first);
    EXPECT_GT(second->version(), version);
    SkinFixture fresh;
    fresh.skin.particles = f.skin.particles;
    const auto reference = fresh.skin.Generate();
    EXPECT_EQ(second->vertices(), reference->vertices());
    EXPECT_EQ(second->normals(), reference->normals());
    EXPECT_EQ(second->uv0(), reference->uv0());
    EXPECT_EQ(second->indices(0), reference->indices(0));

    // Shrinking, a changed ring size, and somebody else's edit of the mesh all give a correct refill.
    struct Step {
        const char* name;
        int count;
        int sides;
        bool foreignEdit;
    };
    for (const Step s : {Step{"shorter", 20, 3, false}, Step{"more sides", 20, 12, false},
                         Step{"edited elsewhere", 25, 12, true}, Step{"longer again", 40, 12, false}}) {
        SCOPED_TRACE(s.name);
        if (s.foreignEdit)
            first->setIndices({0, 1, 2, 3}, engine::MeshTopology::Quads);
        f.skin.sides = fresh.skin.sides = s.sides;
        f.skin.particles = fresh.skin.particles = testing::arc(2.f, s.count, 0.05f);
        const auto mesh = f.skin.Generate();
        EXPECT_EQ(mesh, first);
        const auto expected = fresh.skin.Generate();
        EXPECT_EQ(mesh->vertices(), expected->vertices());
        EXPECT_EQ(mesh->indices(0), expected->indices(0));
    }
}

TEST(CreamSkinMesh, AMeshItDidNotMakeIsLeftAlone) {
    // Strands cloned from a template share the template's mesh: each skin makes its own instead of
    // drawing into the shared one.
    engine::Scene scene;
    engine::Node& strandTemplate = scene.createTemplate("strand");
    auto shared = std::make_shared<engine::Mesh>();
    shared->setVertices({Vec3(0.f), Vec3(1.f), Vec3(2.f)});
    shared->setIndices({0, 1, 2}, engine::MeshTopology::Triangles);
    strandTemplate.addComponent<engine::MeshFilter>().mesh = shared;
    strandTemplate.addComponent<CreamSkin>().updateFrequency = 1;
    engine::Node& a = scene.instantiate(strandTemplate);
    engine::Node& b = scene.instantiate(strandTemplate);
    a.getComponent<CreamSkin>()->particles = alongX({0.f, 1.f});
    b.getComponent<CreamSkin>()->particles = alongX({0.f, 1.f, 2.f});
    scene.step(1.f / 60.f);
    const auto meshA = a.getComponent<engine::MeshFilter>()->mesh;
    const auto meshB = b.getComponent<engine::MeshFilter>()->mesh;
    EXPECT_NE(meshA, shared);
    EXPECT_NE(meshB, shared);
    EXPECT_NE(meshA, meshB);
    EXPECT_EQ(shared->vertices().size(), 3u);
    EXPECT_EQ(shared->topology(0), engine::MeshTopology::Triangles);
    EXPECT_EQ(meshA->vertices().size(), 16u);
    EXPECT_EQ(meshB->vertices().size(), 20u);
    // From then on each skin refills its own mesh.
    scene.step(1.f / 60.f);
    EXPECT_EQ(a.getComponent<engine::MeshFilter>()->mesh, meshA);
    EXPECT_EQ(b.getComponent<engine::MeshFilter>()->mesh, meshB);
}

} // namespace
} // namespace cream
