// Thinning of the particle positions, side vectors and the rope description of a cream strand.

#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "cream/skin/RopeMath.h"
#include "cream/skin/SkinFixture.h"
#include "engine/DebugLines.h"

namespace cream {
namespace {

using engine::Vec3;
using testing::alongX;
using testing::expectVec;
using testing::SkinFixture;

// Checks how a list of particle positions becomes a rope description. CleanStrand thins the
// points, CalculateSideVectors gives each remaining point a direction square to the strand, and
// BuildRopeDescription turns a skeleton into linked ring descriptions with in, middle and out
// centres, directions and distances from the root. The tests enter this chain at different steps,
// mostly by handing a ready skeleton straight to the later ones. Each SkinFixture has a scene of
// its own, but the debug lines are shared by the whole process, so the test that counts them
// clears them first. Expected values are worked out again from plain vector arithmetic.
struct ThinningCase {
    const char* name;
    std::vector<float> xs;
    float resolution;
    std::vector<float> kept;
};

TEST(CreamSkinCleanStrand, ThinsAgainstTheLastKeptPoint) {
    const ThinningCase cases[] = {
        // 0.03 is too close to 0.0; 0.1 is only 0.04 from the kept 0.06.
        {"measured from the last kept point", {0.f, 0.03f, 0.06f, 0.1f}, 0.05f, {0.f, 0.06f}},
        {"exactly the resolution apart", {0.f, 0.05f}, 0.05f, {0.f, 0.05f}},
        {"a run of close points", {0.f, 0.02f, 0.04f, 0.06f, 0.08f, 0.1f, 0.12f}, 0.05f, {0.f, 0.06f, 0.12f}},
        {"all within the resolution of the first", {0.f, 0.01f, 0.02f, 0.049f}, 0.05f, {0.f}},
        {"a single point", {0.3f}, 0.05f, {0.3f}},
        {"nothing", {}, 0.05f, {}},
        {"resolution zero keeps duplicates", {0.f, 0.f, 1.f}, 0.f, {0.f, 0.f, 1.f}},
    };
    for (const ThinningCase& c : cases) {
        SCOPED_TRACE(c.name);
        SkinFixture f;
        f.skin.longitudinalResolution = c.resolution;
        const std::vector<Vec3>& skeleton = f.skin.CleanStrand(alongX(c.xs));
        // The sizes must match before the loop, as it indexes the skeleton by the expected count.
        ASSERT_EQ(skeleton.size(), c.kept.size());
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_FLOAT_EQ(skeleton[i].x, c.kept[i]);
    }
}

// The returned reference is to one list that the skin reuses, so a second call replaces what the
// first one returned. A caller that needs both results must copy the first. The size of 2 rather
// than 5 shows that the old points are dropped before the new ones go in.
TEST(CreamSkinCleanStrand, RefillsTheSameListEveryTime) {
    SkinFixture f;
    const auto* first = &f.skin.CleanStrand(alongX({0.f, 1.f, 2.f}));
    const auto* second = &f.skin.CleanStrand(alongX({0.f, 1.f}));
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->size(), 2u);
}

// A side vector needs a segment, and a segment needs two points, so zero and one point are both
// refused with an exception rather than an empty result.
TEST(CreamSkinSideVectors, TooFewPointsFail) {
    SkinFixture f;
    for (const auto& skeleton : {alongX({}), alongX({1.f})}) {
        try {
            f.skin.CalculateSideVectors(skeleton);
            // FAIL returns from the test by a plain return, so the handler below does not swallow
            // it.
            FAIL() << "expected an error";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "invalid skeleton : too few rings.");
        }
    }
}

// The first side vector is the node's direction made square to the first segment. Later ones are
// that same vector turned along with the strand rather than projected afresh, which is what keeps
// the rings from twisting against each other.
TEST(CreamSkinSideVectors, SeededFromTheNodeDirectionAndCarriedAroundABend) {
    SkinFixture f;
    // A quarter circle in the x-z plane: the (1, 1, 1) seed loses its part along the first segment.
    const auto skeleton = testing::arc(2.f, 10, 0.15f);
    const std::vector<Vec3>& sides = f.skin.CalculateSideVectors(skeleton);
    ASSERT_EQ(sides.size(), skeleton.size());
    const Vec3 t0 = engine::vec::unit(skeleton[1] - skeleton[0]);
    const Vec3 seed(1.f);
    // Subtracting the seed's component along t0 leaves the part square to the segment, which is
    // then brought to unit length.
    expectVec(sides[0], engine::vec::unit(seed - t0 * engine::vec::dot(seed, t0)));
    // Every interior side vector stays unit and perpendicular to its outgoing segment, and keeps its
    // height (the bend is about the vertical axis).
    for (size_t i = 1; i + 1 < skeleton.size(); ++i) {
        SCOPED_TRACE(i);
        const Vec3 t = engine::vec::unit(skeleton[i + 1] - skeleton[i]);
        EXPECT_NEAR(engine::vec::length(sides[i]), 1.f, 1e-5f);
        EXPECT_NEAR(engine::vec::dot(sides[i], t), 0.f, 1e-5f);
        EXPECT_NEAR(sides[i].y, sides[0].y, 1e-5f);
    }
    // The last point has no outgoing segment, so it repeats its neighbour's side vector exactly,
    // hence the tolerance of zero.
    expectVec(sides.back(), sides[sides.size() - 2], 0.f);
}

TEST(CreamSkinSideVectors, FollowTheNodeRotationAndScale) {
    SkinFixture f;
    // Turned a quarter about y, (1, 1, 1) points along (1, 1, -1); scale changes no direction.
    f.node.setLocalRotation(engine::vec::angleAxis(90.f, engine::vec::up));
    f.node.setLocalScale(Vec3(3.f));
    const std::vector<Vec3>& sides = f.skin.CalculateSideVectors(alongX({0.f, 1.f}));
    // The segment runs along x, so (1, 1, -1) loses its x part and leaves (0, 1, -1), about (0,
    // 0.707, -0.707) once normalised.
    expectVec(sides[0], engine::vec::unit(Vec3(0.f, 1.f, -1.f)));
}

// The first segment runs along (1, 1, 1), the seed itself, so nothing is left after the
// projection. Turning a zero vector at the later bends leaves it zero, so the whole strand has no
// side direction even though it bends away from the seed.
TEST(CreamSkinSideVectors, SeedParallelToTheFirstSegmentGivesZeroEverywhere) {
    SkinFixture f;
    std::vector<Vec3> skeleton{Vec3(0.f), Vec3(1.f), Vec3(2.f, 2.f, 1.5f), Vec3(3.f, 2.f, 1.f)};
    const std::vector<Vec3>& sides = f.skin.CalculateSideVectors(skeleton);
    for (const Vec3& s : sides)
        expectVec(s, Vec3(0.f), 0.f);
    // The build has to pass the zeros through its own normalising and its division by the
    // half-angle cosine. A NaN from either would fail the comparison, even with a tolerance of
    // zero.
    RopeDescription& rope = f.skin.BuildRopeDescription(skeleton);
    for (const RopeRingDescription* d : rope.RingDescriptions)
        expectVec(d->sideVector, Vec3(0.f), 0.f);
}

TEST(CreamSkinRopeDescription, TwoPointSkeleton) {
    SkinFixture f;
    // Without caps the list holds the skeleton's own rings alone, so list index, ring index and
    // bone index agree.
    f.skin.capHead = f.skin.capTail = false;
    const Vec3 p0(0.f, 0.f, 0.f), p1(0.f, 0.f, 0.5f);
    RopeDescription& rope = f.skin.BuildRopeDescription({p0, p1});
    ASSERT_EQ(rope.RingDescriptions.size(), 2u);
    EXPECT_EQ(rope.RingDescriptionsTotal, 2);
    EXPECT_FLOAT_EQ(rope.RopeLength, 0.5f);
    const Vec3 forward(0.f, 0.f, 1.f);
    // Both rings are ends, where there is no bend to round off, so the three centres fall on the
    // bone and the three side vectors are the same.
    const Vec3 bones[] = {p0, p1};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const RopeRingDescription& d = *rope.RingDescriptions[size_t(i)];
        EXPECT_EQ(d.boneIndex, i);
        EXPECT_EQ(d.ringIndex, i);
        expectVec(d.inPosition, bones[i], 0.f);
        expectVec(d.middlePosition, bones[i], 0.f);
        expectVec(d.outPosition, bones[i], 0.f);
        expectVec(d.sideVector, d.outSideVector, 0.f);
        expectVec(d.inSideVector, d.outSideVector, 0.f);
        expectVec(d.inForward, forward);
        expectVec(d.middleForward, forward);
        expectVec(d.outForward, forward);
    }
    // The segment runs along z, so the seed (1, 1, 1) keeps only its x and y parts.
    expectVec(rope.RingDescriptions[0]->outSideVector, engine::vec::unit(Vec3(1.f, 1.f, 0.f)));
    EXPECT_EQ(rope.RingDescriptions[0]->previous, nullptr);
    EXPECT_EQ(rope.RingDescriptions[0]->next, rope.RingDescriptions[1]);
    EXPECT_EQ(rope.RingDescriptions[1]->previous, rope.RingDescriptions[0]);
    EXPECT_EQ(rope.RingDescriptions[1]->next, nullptr);
    EXPECT_FLOAT_EQ(rope.RingDescriptions[1]->inDistanceFromRoot, 0.5f);
}

// With no bend the in, middle and out centres meet at the bone, so distances along the rope are
// simply the summed bone spacing. The second skeleton runs straight down to show that this does
// not depend on the axis.
TEST(CreamSkinRopeDescription, StraightSkeletonKeepsCentresOnTheBones) {
    const std::vector<Vec3> skeletons[] = {
        alongX({0.f, 0.1f, 0.2f, 0.35f, 0.5f}),
        {Vec3(0.f), Vec3(0.f, -0.2f, 0.f), Vec3(0.f, -0.4f, 0.f), Vec3(0.f, -0.6f, 0.f)},
    };
    for (const auto& skeleton : skeletons) {
        SkinFixture f;
        f.skin.capHead = f.skin.capTail = false;
        RopeDescription& rope = f.skin.BuildRopeDescription(skeleton);
        ASSERT_EQ(rope.RingDescriptions.size(), skeleton.size());
        float distance = 0.f;
        for (size_t i = 0; i < skeleton.size(); ++i) {
            SCOPED_TRACE(i);
            const RopeRingDescription& d = *rope.RingDescriptions[i];
            if (i > 0)
                distance += engine::vec::length(skeleton[i] - skeleton[i - 1]);
            expectVec(d.inPosition, skeleton[i]);
            expectVec(d.middlePosition, skeleton[i]);
            expectVec(d.outPosition, skeleton[i]);
            // The middle direction of a straight run is the direction to the next description.
            expectVec(d.middleForward, d.outForward);
            EXPECT_NEAR(d.middleDistanceFromRoot, distance, 1e-5f);
        }
        EXPECT_NEAR(rope.RopeLength, distance, 1e-5f);
    }
}

// The rings at a bend are placed around a pivot on the far side of the bone from the side vector.
// The pivot lies 1 / cosA from the bone, where A is the angle between the incoming and the
// averaged side vector. With A at 5 degrees cosA is 0.9962, so the pivot is 1.0038 away and the
// middle centre, one unit back from it, ends 0.0038 from the bone.
TEST(CreamSkinRopeDescription, BendPutsCentresOneUnitFromAPivot) {
    SkinFixture f;
    f.skin.capHead = f.skin.capTail = false;
    const auto skeleton = testing::arc(3.f, 6, 0.1f);
    RopeDescription& rope = f.skin.BuildRopeDescription(skeleton);
    for (size_t i = 1; i + 1 < skeleton.size(); ++i) {
        SCOPED_TRACE(i);
        const RopeRingDescription& d = *rope.RingDescriptions[i];
        // Both vectors have unit length, so their dot product is the cosine itself.
        const float cosA = engine::vec::dot(d.inSideVector, d.sideVector);
        const Vec3 pivot = d.bonePosition - d.sideVector / cosA;
        expectVec(d.middlePosition, pivot + d.sideVector);
        // In and out centres are both one unit from the pivot, along the two segment side vectors
        // (possibly swapped so that the in centre is nearer the previous ring).
        EXPECT_NEAR(engine::vec::length(d.inPosition - pivot), 1.f, 1e-4f);
        EXPECT_NEAR(engine::vec::length(d.outPosition - pivot), 1.f, 1e-4f);
        // The choice between the two centres is made against the previous ring's out centre, so
        // that the path through the rings does not step backwards.
        const Vec3 prevOut = d.previous->outPosition;
        EXPECT_LE(engine::vec::lengthSq(d.inPosition - prevOut),
                  engine::vec::lengthSq(d.outPosition - prevOut));
        expectVec(d.middleForward, engine::vec::unit(d.outPosition - d.inPosition));
        expectVec(d.outForward, engine::vec::unit(d.next->inPosition - d.outPosition));
    }
}

// Each cap adds one extra entry at its end of the list, so 5 points give 7 entries with both caps,
// while RingDescriptionsTotal stays at 5. Code that walks the list must therefore use its size and
// not the total.
TEST(CreamSkinRopeDescription, CapCopiesAndTotals) {
    struct Case {
        bool head, tail;
        size_t count;
    };
    const auto skeleton = testing::arc(3.f, 5, 0.1f);
    for (const Case c :
         {Case{true, true, 7}, Case{true, false, 6}, Case{false, true, 6}, Case{false, false, 5}}) {
        SCOPED_TRACE(::testing::Message() << "head " << c.head << " tail " << c.tail);
        SkinFixture f;
        f.skin.capHead = c.head;
        f.skin.capTail = c.tail;
        RopeDescription& rope = f.skin.BuildRopeDescription(skeleton);
        ASSERT_EQ(rope.RingDescriptions.size(), c.count);
        EXPECT_EQ(rope.RingDescriptionsTotal, 5);
        // A head cap takes index 0 and shifts the skeleton's rings up by one. With both caps the
        // rings fill 1 to 5, so the last one is at 7 - 2 = 5.
        const RopeRingDescription& first = *rope.RingDescriptions[c.head ? 1 : 0];
        const RopeRingDescription& last = *rope.RingDescriptions[c.count - (c.tail ? 2 : 1)];
        EXPECT_EQ(first.boneIndex, 0);
        EXPECT_EQ(last.boneIndex, 4);
        if (c.head) {
            // The copies belong to the linked chain as well: the neighbouring ring points to the
            // cap, and the null link moves out to the cap.
            const RopeRingDescription& h = *rope.RingDescriptions[0];
            EXPECT_EQ(h.next, &first);
            EXPECT_EQ(first.previous, &h);
            EXPECT_EQ(h.previous, nullptr);
        }
        if (c.tail) {
            const RopeRingDescription& e = *rope.RingDescriptions[c.count - 1];
            EXPECT_EQ(e.previous, &last);
            EXPECT_EQ(last.next, &e);
            EXPECT_EQ(e.next, nullptr);
        }
    }
}

// Clone is a partial copy. Links, ring index, side vector, out side vector and out distance start
// afresh, so whoever clones a description must set those it needs. Each group of fields gets
// distinct values here, so that a field copied from its neighbour would show.
TEST(CreamSkinRopeDescription, CloneCopiesExactlyTheListedFields) {
    RopeRingDescription d;
    d.inDistanceFromRoot = 1.f;
    d.middleDistanceFromRoot = 2.f;
    d.outDistanceFromRoot = 3.f;
    d.bonePosition = Vec3(1.f, 0.f, 0.f);
    d.inPosition = Vec3(2.f, 0.f, 0.f);
    d.middlePosition = Vec3(3.f, 0.f, 0.f);
    d.outPosition = Vec3(4.f, 0.f, 0.f);
    d.sideVector = Vec3(0.f, 1.f, 0.f);
    d.inSideVector = Vec3(0.f, 2.f, 0.f);
    d.outSideVector = Vec3(0.f, 3.f, 0.f);
    d.inForward = Vec3(0.f, 0.f, 1.f);
    d.middleForward = Vec3(0.f, 0.f, 2.f);
    d.outForward = Vec3(0.f, 0.f, 3.f);
    RopeRingDescription other;
    // Non-null links make the null checks on the clone meaningful.
    d.previous = &other;
    d.next = &other;
    d.boneIndex = 7;
    d.ringIndex = 8;

    const RopeRingDescription c = d.Clone();
    EXPECT_EQ(c.bonePosition, d.bonePosition);
    EXPECT_EQ(c.inPosition, d.inPosition);
    EXPECT_EQ(c.middlePosition, d.middlePosition);
    EXPECT_EQ(c.outPosition, d.outPosition);
    EXPECT_EQ(c.inForward, d.inForward);
    EXPECT_EQ(c.middleForward, d.middleForward);
    EXPECT_EQ(c.outForward, d.outForward);
    EXPECT_EQ(c.boneIndex, 7);
    EXPECT_EQ(c.inDistanceFromRoot, 1.f);
    EXPECT_EQ(c.inSideVector, d.inSideVector);
    EXPECT_EQ(c.middleDistanceFromRoot, 2.f);
    // Not copied: fresh values.
    EXPECT_EQ(c.outDistanceFromRoot, 0.f);
    EXPECT_EQ(c.sideVector, Vec3(0.f));
    EXPECT_EQ(c.outSideVector, Vec3(0.f));
    EXPECT_EQ(c.ringIndex, 0);
    EXPECT_EQ(c.previous, nullptr);
    EXPECT_EQ(c.next, nullptr);
}

// The partial copy shows in the finished list: the build does not fill in the fields that Clone
// leaves out. The test leaves capTail at its default and takes the last entry to be the cap copy.
TEST(CreamSkinRopeDescription, CapCopyInTheListHasZeroOutSideAndDistance) {
    SkinFixture f;
    RopeDescription& rope = f.skin.BuildRopeDescription(testing::arc(3.f, 4, 0.1f));
    const RopeRingDescription& tail = *rope.RingDescriptions.back();
    const RopeRingDescription& last = *rope.RingDescriptions[rope.RingDescriptions.size() - 2];
    // The source values must be nonzero, or the zeros checked on the copy would prove nothing.
    ASSERT_GT(last.outDistanceFromRoot, 0.f);
    ASSERT_GT(engine::vec::length(last.outSideVector), 0.5f);
    EXPECT_EQ(tail.outDistanceFromRoot, 0.f);
    EXPECT_EQ(tail.sideVector, Vec3(0.f));
    EXPECT_EQ(tail.outSideVector, Vec3(0.f));
    EXPECT_EQ(tail.inSideVector, last.inSideVector);
    EXPECT_EQ(tail.middleDistanceFromRoot, last.middleDistanceFromRoot);
}

TEST(CreamSkinRopeDescription, DebugModeDrawsTwoShortLivedLinesPerDescription) {
    // The line list is static, so lines left by other tests would spoil the count.
    engine::DebugLines::clear();
    SkinFixture f;
    f.skin.debugMode = true;
    f.skin.BuildRopeDescription(testing::arc(3.f, 4, 0.1f));
    // Four points give two lines each, 8 in all, so the cap copies draw none.
    ASSERT_EQ(engine::DebugLines::lines().size(), 8u);
    for (const auto& line : engine::DebugLines::lines())
        EXPECT_FLOAT_EQ(line.remaining, 0.05f);
    // A step of 0.06 outlasts the 0.05 lifetime. The list has to be empty before the second build,
    // whose check would otherwise see the old lines.
    engine::DebugLines::step(0.06f);
    EXPECT_TRUE(engine::DebugLines::lines().empty());
    f.skin.debugMode = false;
    f.skin.BuildRopeDescription(testing::arc(3.f, 4, 0.1f));
    EXPECT_TRUE(engine::DebugLines::lines().empty());
}

// ropemath repeats some engine vector functions, and the two must agree, edge cases included, for
// the rope to follow the engine's rules. The list opens with a zero vector and lengths around
// 1e-5, where normalising is delicate.
TEST(CreamSkinRopeMath, AgreesWithTheEngineRules) {
    // A fixed seed repeats the same vectors on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-2.f, 2.f);
    std::vector<Vec3> vectors{
        Vec3(0.f),           Vec3(1e-6f, 0.f, 0.f), Vec3(1e-5f, 0.f, 0.f), Vec3(2e-5f, 0.f, 0.f),
        Vec3(1.f, 0.f, 0.f), Vec3(-1.f, 0.f, 0.f),  Vec3(0.f, 1.f, 0.f)};
    for (int i = 0; i < 200; ++i)
        vectors.emplace_back(u(rng), u(rng), u(rng));
    for (const Vec3& a : vectors) {
        expectVec(ropemath::unit(a), engine::vec::unit(a), 1e-6f);
        // Indices 4 to 6 are +x, -x and +y. Pairing the first two gives exactly opposite
        // directions, where the rotation axis is not determined by the inputs and both versions
        // must pick the same one.
        for (const Vec3& b : {vectors[4], vectors[5], vectors[6], Vec3(u(rng), u(rng), u(rng))}) {
            const Vec3 v(u(rng), u(rng), u(rng));
            expectVec(ropemath::fromTo(a, b) * v, engine::vec::fromTo(a, b) * v, 1e-5f);
            // The engine's angle is in degrees, so it is multiplied by pi / 180 before the cosine.
            EXPECT_NEAR(ropemath::cosAngle(a, b), std::cos(engine::vec::angle(a, b) * 0.017453292f), 2e-4f);
            // rotateFromTo is given directions that are already normalised, unlike fromTo, which
            // gets the raw vectors.
            const Vec3 ua = engine::vec::unit(a), ub = engine::vec::unit(b);
            expectVec(ropemath::rotateFromTo(ua, ub, v), engine::vec::fromTo(ua, ub) * v, 1e-5f);
        }
    }
}

} // namespace
} // namespace cream

namespace cream {
namespace {

TEST(CreamSkinRopeDescription, SharpCornerKeepsItsCentresNearTheBone) {
    // Along x, then straight down: the corner where a falling stream meets the landed cream.
    SkinFixture f;
    f.skin.capHead = f.skin.capTail = false;
    std::vector<Vec3> skeleton;
    for (int i = 0; i <= 5; ++i)
        skeleton.emplace_back(0.1f * float(i), 0.f, 0.f);
    // Starting at 1 avoids repeating the corner, which the first loop added as index 5.
    for (int i = 1; i <= 5; ++i)
        skeleton.emplace_back(0.5f, -0.1f * float(i), 0.f);
    RopeDescription& rope = f.skin.BuildRopeDescription(skeleton);
    const RopeRingDescription& corner = *rope.RingDescriptions[5];
    // With a one-unit offset the centres would sit about 0.4 off the bone and 1.4 apart; they are
    // pulled in to at most 0.9 of twice the spacing apart, in order along the strand.
    EXPECT_LE(engine::vec::length(corner.outPosition - corner.inPosition), 0.18f + 1e-5f);
    // The points are 0.1 apart, so the limit above is 0.9 * 0.2 = 0.18, and the middle centre must
    // stay within one spacing of its bone.
    EXPECT_LT(engine::vec::length(corner.middlePosition - corner.bonePosition), 0.1f);
    for (size_t i = 1; i < rope.RingDescriptions.size(); ++i) {
        const RopeRingDescription& d = *rope.RingDescriptions[i];
        // A negative dot product would mean a ring facing back along the strand.
        const Vec3 along = engine::vec::unit(d.bonePosition - d.previous->bonePosition);
        EXPECT_GT(engine::vec::dot(d.middleForward, along), 0.f) << i;
    }
    // Away from the corner the run is straight: centres on the bones.
    testing::expectVec(rope.RingDescriptions[2]->middlePosition, skeleton[2]);
    testing::expectVec(rope.RingDescriptions[8]->middlePosition, skeleton[8]);
}

} // namespace
} // namespace cream

namespace cream {
namespace {

TEST(CreamSkinRopeDescription, EverySkeletonLengthFollowsTheRules) {
    // The per-point steps run several points at a time; skeletons of every length up to a few groups
    // check that the ends and the last, partly filled group come out as the rules give them.
    for (size_t n = 2; n <= 13; ++n) {
        SCOPED_TRACE(n);
        std::vector<Vec3> skeleton;
        for (size_t i = 0; i < n; ++i) {
            const float t = 0.3f * float(i);
            // The height falls with the square of the index, so the curve bends out of the
            // horizontal plane and steepens along its length.
            skeleton.emplace_back(2.f * std::cos(t), -0.05f * float(i) * float(i), 2.f * std::sin(t));
        }
        SkinFixture f;
        f.skin.capHead = f.skin.capTail = false;
        // This is a copy, not a reference, so the expected values stay independent of the build
        // that follows.
        const std::vector<Vec3> sides = f.skin.CalculateSideVectors(skeleton);
        RopeDescription& rope = f.skin.BuildRopeDescription(skeleton);
        ASSERT_EQ(rope.RingDescriptions.size(), n);
        for (size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            const RopeRingDescription& d = *rope.RingDescriptions[i];
            EXPECT_EQ(d.bonePosition, skeleton[i]);
            EXPECT_EQ(d.outSideVector, sides[i]);
            const bool end = i == 0 || i == n - 1;
            if (end) {
                expectVec(d.inPosition, skeleton[i], 0.f);
                expectVec(d.middlePosition, skeleton[i], 0.f);
                expectVec(d.outPosition, skeleton[i], 0.f);
                EXPECT_EQ(d.sideVector, sides[i]);
                EXPECT_EQ(d.inSideVector, sides[i]);
            } else {
                // A ring joins two segments: its in side comes from the segment before it and its
                // out side from the one after.
                EXPECT_EQ(d.inSideVector, sides[i - 1]);
                const Vec3 side = engine::vec::unit(sides[i - 1] + sides[i]);
                expectVec(d.sideVector, side);
                const float cosA = std::cos(engine::vec::angle(sides[i - 1], side) * 0.017453292f);
                const Vec3 pivot = skeleton[i] - side * (1.f / cosA);
                expectVec(d.middlePosition, pivot + side, 1e-4f);
                // In and out centres, in the order that puts the in centre nearer the previous ring.
                const Vec3 a = pivot + sides[i - 1], b = pivot + sides[i];
                // Either order is accepted here and read off the result, but the out centre must
                // then be the other one of the pair. The bend test checks which order is right.
                const bool swapped =
                    engine::vec::length(d.inPosition - b) < engine::vec::length(d.inPosition - a);
                expectVec(d.inPosition, swapped ? b : a, 1e-4f);
                expectVec(d.outPosition, swapped ? a : b, 1e-4f);
            }
            // Links run from one ring's out centre to the next ring's in centre, while the middle
            // direction runs across the ring itself. The end rings have a single link and use it
            // for all three directions.
            const Vec3 linkIn = i > 0 ? engine::vec::unit(d.inPosition - d.previous->outPosition) : Vec3(0.f);
            const Vec3 linkOut =
                i + 1 < n ? engine::vec::unit(d.next->inPosition - d.outPosition) : Vec3(0.f);
            if (i == 0) {
                expectVec(d.inForward, linkOut);
                expectVec(d.middleForward, linkOut);
                expectVec(d.outForward, linkOut);
            } else if (i == n - 1) {
                expectVec(d.inForward, linkIn);
                expectVec(d.middleForward, linkIn);
                expectVec(d.outForward, linkIn);
            } else {
                expectVec(d.inForward, linkIn);
                expectVec(d.middleForward, engine::vec::unit(d.outPosition - d.inPosition));
                expectVec(d.outForward, linkOut);
            }
            // Distances never decrease along in, middle, out and then the next ring's in, which
            // makes them usable as a running coordinate from 0 at the root to RopeLength at the
            // last out centre.
            EXPECT_LE(d.inDistanceFromRoot, d.middleDistanceFromRoot);
            EXPECT_LE(d.middleDistanceFromRoot, d.outDistanceFromRoot);
            if (i > 0) {
                EXPECT_GE(d.inDistanceFromRoot, d.previous->outDistanceFromRoot);
            }
        }
        EXPECT_EQ(rope.RingDescriptions[0]->inDistanceFromRoot, 0.f);
        EXPECT_EQ(rope.RopeLength, rope.RingDescriptions[n - 1]->outDistanceFromRoot);
    }
}

} // namespace
} // namespace cream
