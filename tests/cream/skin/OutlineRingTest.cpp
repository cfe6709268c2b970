// Profile outline rings: ordering the profile, its centre and plane, and the rings built from it.

#include <cmath>

#include <gtest/gtest.h>

#include "cream/skin/SkinFixture.h"

namespace cream {
namespace {

using engine::Vec3;
using testing::expectVec;
using testing::SkinFixture;

std::shared_ptr<engine::Mesh> profileMesh(const std::vector<Vec3>& vertices) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setVertices(vertices);
    return mesh;
}

// Opposite points are listed next to each other, so the profile is out of order and a sort has
// something to do. The points average to the origin, and each is one unit from it, which keeps the
// expected ring sizes easy to work out.
const std::vector<Vec3> kCross{Vec3(1.f, 0.f, 0.f), Vec3(-1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f),
                               Vec3(0.f, -1.f, 0.f)};

TEST(CreamSkinOutline, FourVertexProfileIsSortedAroundItsCentre) {
    EXPECT_EQ(CreamSkin::GetHullCenter(kCross), Vec3(0.f));
    // The second vertex lies exactly opposite the first and is skipped.
    expectVec(CreamSkin::CalculateHullForwardVector(kCross, Vec3(0.f)), Vec3(0.f, 0.f, 1.f), 0.f);
    // Sorting starts from the first vertex and goes round in the positive sense about the plane
    // normal found above, +z here: +x, +y, -x, -y.
    std::vector<Vec3> sorted = kCross;
    CreamSkin::SortVertices(sorted);
    const std::vector<Vec3> expected{Vec3(1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f), Vec3(-1.f, 0.f, 0.f),
                                     Vec3(0.f, -1.f, 0.f)};
    EXPECT_EQ(sorted, expected);
}

TEST(CreamSkinOutline, TurnAngleCollinearityAndOpposition) {
    const Vec3 c(0.f), z(0.f, 0.f, 1.f);
    struct Case {
        Vec3 a, b;
        float angle;
    };
    const Case cases[] = {
        {Vec3(1.f, 0.f, 0.f), Vec3(1.f, 0.f, 0.f), 0.f},    // equal points
        {Vec3(1.f, 0.f, 0.f), Vec3(-2.f, 0.f, 0.f), 180.f}, // exactly opposite
        {Vec3(1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f), 90.f},   // positive sense about z
        {Vec3(1.f, 0.f, 0.f), Vec3(0.f, -1.f, 0.f), 270.f}, // negative sense: the long way round
        {Vec3(1.f, 0.f, 0.f), Vec3(1.f, 1.f, 0.f), 45.f},
        {Vec3(1.f, 0.f, 0.f), Vec3(3.f, 0.f, 0.f), 0.f}, // same ray, not collinear by the rule
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.b.x << "," << k.b.y);
        EXPECT_NEAR(CreamSkin::AngleBetweenPoints(k.a, c, k.b, z), k.angle, 1e-3f);
    }
    // By this rule two points are collinear with the centre only if they lie on opposite sides of
    // it. The same ray does not count, and neither does a point 0.1 off the line at distance 5.
    EXPECT_TRUE(CreamSkin::PointsAreCollinear(Vec3(1.f, 0.f, 0.f), c, Vec3(-5.f, 0.f, 0.f)));
    EXPECT_FALSE(CreamSkin::PointsAreCollinear(Vec3(1.f, 0.f, 0.f), c, Vec3(5.f, 0.f, 0.f)));
    EXPECT_FALSE(CreamSkin::PointsAreCollinear(Vec3(1.f, 0.f, 0.f), c, Vec3(-5.f, 0.1f, 0.f)));
    EXPECT_TRUE(CreamSkin::VectorsPointInOppositeDirections(z, -z));
    EXPECT_FALSE(CreamSkin::VectorsPointInOppositeDirections(z, Vec3(1.f, 0.f, 0.f)));
}

TEST(CreamSkinOutline, PlaneNormalSpecialCases) {
    // Every vertex on one line through the centre: no normal, and the order is kept.
    std::vector<Vec3> line{Vec3(1.f, 0.f, 0.f), Vec3(-1.f, 0.f, 0.f), Vec3(2.f, 0.f, 0.f),
                           Vec3(-2.f, 0.f, 0.f)};
    EXPECT_EQ(CreamSkin::CalculateHullForwardVector(line, CreamSkin::GetHullCenter(line)), Vec3(0.f));
    std::vector<Vec3> sorted = line;
    CreamSkin::SortVertices(sorted);
    EXPECT_EQ(sorted, line);
    // The first usable vertex on the same ray as the first gives zero as well.
    std::vector<Vec3> ray{Vec3(1.f, 0.f, 0.f), Vec3(2.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f),
                          Vec3(-3.f, -1.f, 0.f)};
    // The centre is the origin: x is 1 + 2 + 0 - 3 = 0 and y is 1 - 1 = 0. The vertex (2, 0, 0) is
    // neither a duplicate of the first nor opposite to it, so it is used, and its cross product
    // with the first is zero. The later (0, 1, 0) would give a normal but is not tried.
    EXPECT_EQ(CreamSkin::CalculateHullForwardVector(ray, CreamSkin::GetHullCenter(ray)), Vec3(0.f));
    // Duplicates of the first vertex are skipped.
    std::vector<Vec3> dup{Vec3(1.f, 0.f, 0.f), Vec3(1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f),
                          Vec3(-1.f, -1.f, 0.f)};
    // The centre is passed in by hand, because the mean of these four points is (0.25, 0, 0) and
    // not the origin.
    expectVec(CreamSkin::CalculateHullForwardVector(dup, Vec3(0.f)), Vec3(0.f, 0.f, 1.f));
    // A profile with no vertices has no mean, so the call must throw instead of returning a
    // centre.
    EXPECT_THROW(CreamSkin::GetHullCenter({}), std::exception);
}

TEST(CreamSkinOutline, DuplicateVerticesFollowEachOther) {
    const std::vector<Vec3> profile{Vec3(1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f), Vec3(0.f, -1.f, 0.f),
                                    Vec3(-1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f)};
    // The twin counts twice in the mean: y is (1 - 1 + 1) / 5 = 0.2. The sort below therefore
    // turns about a point slightly above the origin.
    EXPECT_NEAR(CreamSkin::GetHullCenter(profile).y, 0.2f, 1e-6f);
    std::vector<Vec3> v = profile;
    CreamSkin::SortVertices(v);
    const std::vector<Vec3> expected{Vec3(1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f),
                                     Vec3(0.f, 1.f, 0.f), // turn 0 from its twin
                                     Vec3(-1.f, 0.f, 0.f), Vec3(0.f, -1.f, 0.f)};
    EXPECT_EQ(v, expected);
}

TEST(CreamSkinOutline, WorkedExampleRing) {
    struct Case {
        float multiplier;
        float scale; ///< distance of every point from the centre
    };
    for (const Case c : {Case{1.f, 2.f}, Case{1.5f, 3.f}}) {
        SCOPED_TRACE(c.multiplier);
        SkinFixture f;
        f.skin.radius = 2.f;
        f.skin.outLineMeshRadiusMultiplier = c.multiplier;
        auto profile = profileMesh(kCross);
        RopeRingDescription desc;
        const RopeRing* ring = f.skin.BuildRingMesh(desc, Vec3(0.f), Vec3(1.f, 0.f, 0.f), Vec3(0.f, 0.f, 1.f),
                                                    0.7f, false, false, profile.get());
        ASSERT_TRUE(ring);
        // Each profile vertex is one unit from the centre, so its distance in the ring is radius
        // times multiplier: 2 * 1 = 2 and 2 * 1.5 = 3.
        const float s = c.scale;
        const std::vector<Vec3> points{Vec3(s, 0.f, 0.f), Vec3(0.f, s, 0.f), Vec3(-s, 0.f, 0.f),
                                       Vec3(0.f, -s, 0.f), Vec3(s, 0.f, 0.f)};
        const float vs[] = {0.f, 0.25f, 0.5f, 0.75f, 1.f};
        // The four profile vertices are followed by a closing point. It sits on the first one but
        // carries the texture coordinate 1 instead of 0, so the texture can run once round the
        // ring without jumping back across the last side.
        ASSERT_EQ(ring->points.size(), 5u);
        ASSERT_EQ(ring->coords.size(), 5u);
        ASSERT_EQ(ring->normals.size(), 5u);
        for (size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            expectVec(ring->points[k], points[k]);
            EXPECT_FLOAT_EQ(ring->coords[k].x, 0.7f);
            EXPECT_FLOAT_EQ(ring->coords[k].y, vs[k]);
        }
        // Exact equality, without the tolerance used for the other points: the closing point must
        // fall on the first one to the bit, or the tube would have a slit along its seam.
        EXPECT_EQ(ring->points[4], ring->points[0]);
        // normal 0 = cross(unit(point 1 - point 3), forward), not made unit; the closing normal copies it.
        expectVec(ring->normals[0], Vec3(1.f, 0.f, 0.f));
        expectVec(ring->normals[1], Vec3(0.f, 1.f, 0.f));
        expectVec(ring->normals[4], ring->normals[0], 0.f);
        // The skin's own list holds the 4 open vertices without the closing point. The neighbour
        // lookups wrap round in that list, so the one before 0 is 3 and the one after 3 is 0.
        EXPECT_EQ(f.skin.vertexPositions.size(), 4u);
        expectVec(f.skin.GetPrevVertexInRing(0), points[3]);
        expectVec(f.skin.GetNextVertexInRing(3), points[0]);
    }
}

TEST(CreamSkinOutline, RingIsTurnedOntoTheStrand) {
    SkinFixture f;
    f.skin.radius = 0.5f;
    auto profile = profileMesh(kCross);
    RopeRingDescription desc;
    // Strand along +x, side vector +y: the first profile vertex points along +y, the second along
    // the positive sense about +x (towards +z).
    const Vec3 pos(1.f, 2.f, 3.f);
    const RopeRing ring = *f.skin.BuildRingMesh(desc, pos, Vec3(0.f, 1.f, 0.f), Vec3(1.f, 0.f, 0.f), 0.f,
                                                false, false, profile.get());
    expectVec(ring.points[0], pos + Vec3(0.f, 0.5f, 0.f));
    expectVec(ring.points[1], pos + Vec3(0.f, 0.f, 0.5f));
    // The fifth normal is left out since it repeats the first.
    for (size_t k = 0; k < 4; ++k)
        EXPECT_GT(engine::vec::dot(ring.normals[k], ring.points[k] - pos), 0.f);
}

TEST(CreamSkinOutline, CapRingsAreScaledDownWithCapNormals) {
    SkinFixture f;
    f.skin.radius = 2.f;
    f.skin.outLineMeshRadiusMultiplier = 1.5f;
    auto profile = profileMesh(kCross);
    RopeRingDescription desc;
    // The two directions differ on purpose, so that the normals show which one a cap used: the
    // head takes the negated outForward, the tail the negated inForward.
    desc.outForward = Vec3(0.f, 0.f, 1.f);
    desc.inForward = Vec3(0.f, 1.f, 0.f);
    for (bool head : {true, false}) {
        SCOPED_TRACE(head ? "head" : "tail");
        const RopeRing ring = *f.skin.BuildRingMesh(desc, Vec3(0.f), Vec3(1.f, 0.f, 0.f), Vec3(0.f, 0.f, 1.f),
                                                    0.f, head, !head, profile.get());
        ASSERT_EQ(ring.points.size(), 5u);
        for (size_t k = 0; k < 5; ++k) {
            // A cap ring takes 0.001 in place of the skin's radius of 2 but still applies the
            // multiplier, so its points lie 0.0015 from the centre. It stays a full ring of 5
            // points, so it joins its neighbour like an ordinary ring.
            EXPECT_NEAR(engine::vec::length(ring.points[k]), 0.001f * 1.5f, 1e-7f);
            expectVec(ring.normals[k], head ? -desc.outForward : -desc.inForward, 0.f);
        }
    }
}

TEST(CreamSkinOutline, ProfileIsReadOnceAndLaterChangesAreNotSeen) {
    SkinFixture f;
    // Until the first build the cached profile is unset and its centre is minus infinity, a value
    // no finite profile can average to.
    EXPECT_FALSE(f.skin.outlineMeshVertices);
    EXPECT_TRUE(std::isinf(f.skin.outlineHullCenter.x) && f.skin.outlineHullCenter.x < 0.f);
    f.skin.RenderMode = CreamSkinRenderMode::Mesh;
    f.skin.OutlineMesh = profileMesh(kCross);
    f.skin.particles = testing::alongX({0.f, 0.5f, 1.f});
    const auto mesh = f.skin.Generate();
    ASSERT_TRUE(mesh);
    // Three particles and two caps give 5 rings, each with the 4 profile vertices plus the closing
    // point.
    EXPECT_EQ(mesh->vertices().size(), 5u * 5u);
    ASSERT_TRUE(f.skin.outlineMeshVertices);
    EXPECT_EQ(f.skin.outlineMeshVertices->size(), 4u);
    const std::vector<Vec3> before = mesh->vertices();

    // Replacing the profile, or editing it, changes nothing for this skin.
    f.skin.OutlineMesh = profileMesh({Vec3(3.f, 0.f, 0.f), Vec3(0.f, 3.f, 0.f), Vec3(-3.f, 0.f, 0.f)});
    f.skin.Generate();
    EXPECT_EQ(mesh->vertices(), before);
    // The replacement has three vertices at distance 3, so reading it would change this count as
    // well as the positions compared above.
    EXPECT_EQ(f.skin.outlineMeshVertices->size(), 4u);
}

TEST(CreamSkinOutline, OutlineTubeQuadsFaceOutward) {
    SkinFixture f;
    f.skin.RenderMode = CreamSkinRenderMode::Mesh;
    // A five-pointed star, listed out of order.
    std::vector<Vec3> star;
    // Indices step by a tenth of a turn. Even ones are the tips at radius 1, odd ones the notches
    // at 0.5, so the outline is not convex and must still be sorted by angle into a star.
    for (int i : {0, 3, 1, 4, 2, 5, 8, 6, 9, 7}) {
        const float a = float(i) * 0.62831853f;
        const float r = i % 2 ? 0.5f : 1.f;
        star.emplace_back(r * std::cos(a), r * std::sin(a), 0.f);
    }
    f.skin.OutlineMesh = profileMesh(star);
    f.skin.radius = 0.2f;
    f.skin.particles = testing::arc(1.5f, 40, 0.04f);
    const auto mesh = f.skin.Generate();
    ASSERT_TRUE(mesh);
    const auto& rings =
        f.skin.BuildAllRings(f.skin.BuildRopeDescription(f.skin.CleanStrand(f.skin.particles)));
    const int m = rings.front().pointCount;
    ASSERT_EQ(m, 11);
    const auto& v = mesh->vertices();
    const auto& idx = mesh->indices(0);
    // Segment r joins rings r and r + 1. With n rings the segments run from 0 to n - 2; the first
    // and the last lead to the cap rings, so the loop covers 1 to n - 3.
    for (size_t r = 1; r + 2 < rings.size(); ++r) {
        const Vec3 axis = 0.5f * (rings[r].pos + rings[r + 1].pos);
        // The last quad of each ring starts at the closing point and has no width. Its face normal
        // would be zero and fail the strict comparison, so with m = 11 just quads 0 to 9 are
        // checked.
        for (int i = 0; i + 1 < m; ++i) {
            // Each segment has m quads of four indices, laid out segment after segment, so quad i
            // of segment r starts at index 4 * (r * m + i).
            const size_t q = 4 * (r * size_t(m) + size_t(i));
            const Vec3 a = v[size_t(idx[q])], b = v[size_t(idx[q + 1])], d = v[size_t(idx[q + 3])];
            const Vec3 mid = 0.5f * (a + b);
            // The edge from a to b runs along the ring and the one from a to d towards the next
            // ring. Their cross product is the face normal, which must point away from the
            // midpoint between the two ring centres.
            ASSERT_GT(engine::vec::dot(engine::vec::cross(b - a, d - a), mid - axis), 0.f)
                << "ring " << r << " quad " << i;
        }
    }
}

} // namespace
} // namespace cream

namespace cream {
namespace {

/// The tube of a skin in outline mode built ring by ring through BuildRing, the rule of each ring,
/// taken into the node's space as the mesh is: what the skin's own (faster) mesh fill must give, bit
/// for bit.
struct RingByRing {
    // The three lists run in step: one entry per ring point, ring after ring, closing points
    // included, in the order of the mesh's own vertices.
    std::vector<Vec3> vertices, normals;
    std::vector<engine::Vec2> coords;
};

// Repeats the skin's own steps up to the ring placements, then asks BuildRing for each ring and
// converts the result to node space. The skin must keep the settings and particles its mesh was
// generated from, or the two results describe different tubes.
RingByRing ringByRing(CreamSkin& skin) {
    const auto& rings = skin.BuildAllRings(skin.BuildRopeDescription(skin.CleanStrand(skin.particles)));
    const glm::mat4 w = skin.node().worldToLocal();
    const bool identity = w == glm::mat4(1.f);
    // The matrix is split because points need both the linear part and the offset, while normals
    // are directions and take the linear part alone. Rounding depends on the order of the
    // arithmetic, so regrouping these terms could break the exact comparison.
    const glm::mat3 linear(w);
    const Vec3 offset(w[3]);
    RingByRing out;
    for (const RopeRingPlacement& placement : rings) {
        const RopeRing* ring = skin.BuildRing(placement);
        EXPECT_TRUE(ring);
        // The ASSERT macros of GoogleTest work only in functions returning void, so the failure is
        // recorded with EXPECT and the function returns early. The caller's size check then stops
        // the case before any missing entry is read.
        if (!ring)
            return out;
        for (size_t k = 0; k < ring->points.size(); ++k) {
            out.vertices.push_back(identity ? ring->points[k] : linear * ring->points[k] + offset);
            out.normals.push_back(identity ? ring->normals[k] : linear * ring->normals[k]);
            out.coords.push_back(ring->coords[k]);
        }
    }
    return out;
}

// Points at equal angles with varied radii: the factor (i * 7) % 5 - 2 runs from -2 to 2, so with
// a wobble of 0.04 point 0 lies at 0.92 and point 2 at 1.08. The shift of 0.3 in y moves the
// centre off the origin, and the small steps in z keep the profile from being flat.
std::vector<Vec3> polygon(int count, float wobble, float z = 0.f) {
    std::vector<Vec3> points;
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * float(i) / float(count);
        const float r = 1.f + wobble * float((i * 7) % 5 - 2);
        points.emplace_back(r * std::cos(a), r * std::sin(a) + 0.3f, z + 0.05f * float(i % 3));
    }
    return points;
}

/// A wandering strand: a helix with a sideways drift, points about 0.03 apart.
std::vector<Vec3> wanderingStrand(int count) {
    std::vector<Vec3> points;
    for (int i = 0; i < count; ++i) {
        const float t = 0.03f * float(i);
        points.emplace_back(std::cos(t) * (1.f + 0.2f * std::sin(3.1f * t)), 0.08f * t,
                            std::sin(t) + 0.1f * std::cos(1.7f * t));
    }
    return points;
}

// Each of the 8 profiles is combined with 3 settings and 3 strands, 72 tubes in all. Each is
// generated once by the skin and once through ringByRing, and the two must agree in positions,
// normals and texture coordinates.
TEST(CreamSkinOutline, MeshFillMatchesTheRingByRingBuildBitForBit) {
    struct Profile {
        const char* name;
        std::vector<Vec3> vertices;
    };
    std::vector<Vec3> star;
    for (int i : {0, 3, 1, 4, 2, 5, 8, 6, 9, 7}) {
        const float a = float(i) * 0.62831853f;
        const float r = i % 2 ? 0.5f : 1.f;
        star.emplace_back(r * std::cos(a), r * std::sin(a), 0.f);
    }
    // Whole groups of four and the rest, a profile out of order, one with two points on one spot,
    // and one in a tilted plane.
    const Profile profiles[] = {
        {"cross", kCross},
        {"octagon", polygon(8, 0.f)},
        {"32 points", polygon(32, 0.04f)},
        {"star out of order", star},
        {"seven", polygon(7, 0.05f)},
        {"triangle", polygon(3, 0.f)},
        {"twin points",
         {Vec3(1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f), Vec3(0.f, 1.f, 0.f), Vec3(-1.f, 0.f, 0.f),
          Vec3(0.f, -1.f, 0.f)}},
        {"tilted",
         {Vec3(1.f, 0.f, 1.f), Vec3(0.f, 1.f, 0.f), Vec3(-1.f, 0.f, -1.f), Vec3(0.f, -1.f, 0.f),
          Vec3(0.7f, -0.7f, 0.7f)}},
    };
    struct Setting {
        const char* name;
        bool capHead, capTail;
        float radius, multiplier;
        bool moved; ///< the strand node placed, turned and scaled
    };
    const Setting settings[] = {
        {"both caps", true, true, 0.3f, 1.f, false},
        {"open ends, moved node", false, false, 0.2f, 1.5f, true},
        {"head cap only, moved node", true, false, 1.f, 0.7f, true},
    };
    struct Strand {
        const char* name;
        std::vector<Vec3> points;
    };
    // The last strand runs straight against the plane normal of the flat profiles, where the ring
    // turns take their half-turn way.
    const Strand strands[] = {
        {"wandering", wanderingStrand(700)},
        {"arc", testing::arc(1.5f, 40, 0.04f)},
        {"against the profile", {Vec3(0.f, 0.f, 0.f), Vec3(0.f, 0.f, -0.4f), Vec3(0.f, 0.f, -0.8f)}},
    };
    for (const Profile& profile : profiles)
        for (const Setting& setting : settings)
            for (const Strand& strand : strands) {
                SCOPED_TRACE(::testing::Message()
                             << profile.name << ", " << setting.name << ", " << strand.name << " strand");
                SkinFixture f;
                if (setting.moved) {
                    f.node.setPosition(Vec3(0.4f, -1.2f, 2.f));
                    f.node.setRotation(engine::vec::angleAxis(37.f, engine::vec::unit(Vec3(1.f, 2.f, 0.5f))));
                    // Uneven scale makes the node's matrix more than a turn and a shift, so
                    // lengths and angles both change on the way into node space.
                    f.node.setLocalScale(Vec3(1.5f, 0.8f, 1.1f));
                }
                f.skin.RenderMode = CreamSkinRenderMode::Mesh;
                f.skin.OutlineMesh = profileMesh(profile.vertices);
                f.skin.capHead = setting.capHead;
                f.skin.capTail = setting.capTail;
                f.skin.radius = setting.radius;
                f.skin.outLineMeshRadiusMultiplier = setting.multiplier;
                f.skin.particles = strand.points;
                const auto mesh = f.skin.Generate();
                ASSERT_TRUE(mesh);
                const RingByRing expected = ringByRing(f.skin);
                // Checked before the loop, which indexes the mesh by the expected count.
                ASSERT_EQ(mesh->vertices().size(), expected.vertices.size());
                // Exact equality: a faster fill may not move a single bit.
                for (size_t k = 0; k < expected.vertices.size(); ++k) {
                    // ASSERT ends the whole test at the first difference, so a wrong fill reports
                    // one vertex with its case names instead of thousands of lines.
                    ASSERT_EQ(mesh->vertices()[k], expected.vertices[k]) << "vertex " << k;
                    ASSERT_EQ(mesh->normals()[k], expected.normals[k]) << "normal " << k;
                    ASSERT_EQ(mesh->uv0()[k], expected.coords[k]) << "texture coordinate " << k;
                }
            }
}

} // namespace
} // namespace cream
