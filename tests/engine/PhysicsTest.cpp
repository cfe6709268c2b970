/*
 * Tests contacts between colliders, the trigger reports that follow from them, and downward rays.
 * The helpers place a node with a collider and a ContactLog, a step works out which shapes meet,
 * and the logs then hold what each side was told. A report marks the beginning of a contact, so a
 * pair has to separate or drop out before it can report again. Changes to position, activity or
 * tags take effect on contacts in the next step, whereas rays are asked directly and need none.
 * The helpers' boxes are centred on their node, so a unit box at the origin has its top at 0.5.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/BoxCollider.h"
#include "engine/Node.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/SphereCollider.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

/// Counts the trigger reports its node receives.
class ContactLog : public Behaviour {
public:
    // Borrowed pointers, kept for counting and comparing; an entry may outlive the collider it
    // names.
    std::vector<Collider*> others;
    // Optional action run from within the report, which lets a test change the scene while
    // contacts are being handed out.
    std::function<void(Collider&)> then;
    void onTriggerEnter(Collider& other) override {
        others.push_back(&other);
        if (then)
            then(other);
    }
};

class Triggers : public ::testing::Test {
protected:
    Scene scene;

    Node& sphere(const std::string& name, const Vec3& at, float radius, bool trigger) {
        Node& n = scene.createNode(name);
        n.setPosition(at);
        auto& c = n.addComponent<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        n.addComponent<ContactLog>();
        return n;
    }
    Node& box(const std::string& name, const Vec3& at, const Vec3& size, bool trigger) {
        Node& n = scene.createNode(name);
        n.setPosition(at);
        auto& c = n.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        n.addComponent<ContactLog>();
        return n;
    }
    // Needs a node that has a ContactLog, as those from sphere and box do; there is no check for a
    // missing one.
    static ContactLog& log(Node& n) { return *n.getComponent<ContactLog>(); }
    static size_t reports(Node& n) { return log(n).others.size(); }
};

TEST_F(Triggers, BeginIsReportedOnceToBothNodes) {
    // The sphere's lowest point is at 0.4 and the box's top at 0.5, so they overlap by 0.1 from
    // the first step.
    Node& blob = sphere("blob", Vec3(0, 0.9f, 0), 0.5f, true);
    Node& cone = box("cone", Vec3(0), Vec3(1), false);
    // Five steps in lasting contact must still leave one report on each side.
    for (int i = 0; i < 5; ++i)
        scene.step(0.02f);
    ASSERT_EQ(reports(blob), 1u);
    ASSERT_EQ(reports(cone), 1u);
    EXPECT_EQ(log(blob).others[0], cone.getComponent<Collider>());
    EXPECT_EQ(log(cone).others[0], blob.getComponent<Collider>());
    EXPECT_EQ(scene.physics().contactCount(), 1u);
}

TEST_F(Triggers, SeparatingEndsTheContactAndReentryReportsAgain) {
    Node& blob = sphere("blob", Vec3(0, 0.9f, 0), 0.5f, true);
    Node& cone = box("cone", Vec3(0), Vec3(1), false);
    scene.step(0.02f);
    // At y = 3 the sphere's lowest point is 2.5, well clear of the box, so the contact ends.
    blob.setPosition(Vec3(0, 3, 0));
    scene.step(0.02f);
    EXPECT_EQ(scene.physics().contactCount(), 0u);
    blob.setPosition(Vec3(0.5f, 0.5f, 0.5f));
    scene.step(0.02f);
    // A second step without moving shows that the new contact is again reported just once.
    scene.step(0.02f);
    EXPECT_EQ(reports(blob), 2u);
    EXPECT_EQ(reports(cone), 2u);
}

TEST_F(Triggers, TwoSolidCollidersNeverReport) {
    Node& a = box("a", Vec3(0), Vec3(1), false);
    // The shapes clearly overlap; there is no report because neither is a trigger.
    Node& b = sphere("b", Vec3(0.2f, 0, 0), 0.5f, false);
    scene.step(0.02f);
    EXPECT_EQ(reports(a) + reports(b), 0u);
}

TEST_F(Triggers, BodyMovedByATweenReportsInTheFrameItArrives) {
    // A falling blob stops where it touches the ground, as the cream blobs do.
    Node& blob = sphere("blob", Vec3(0, 5, 0), 0.5f, true);
    Node& ground = box("ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), false);
    ground.setTag("static");
    tween::Tween fall = tween::moveYTo(blob, -5.f, 1.f).ease(tween::Ease::Linear);
    // A start value far above the limit makes the check below fail if no report arrives.
    float stoppedAt = 100.f;
    log(blob).then = [&](Collider& other) {
        if (other.node().tag() != "static")
            return;
        // Ending the tween inside the report freezes the blob where it touched. Left alone, it
        // would go on to -5, since 60 steps cover 1.2 seconds of a one-second fall.
        fall.kill();
        stoppedAt = blob.position().y;
    };
    for (int i = 0; i < 60; ++i)
        scene.step(0.02f);
    ASSERT_EQ(reports(blob), 1u);
    // Touching from 0.5 above the ground's top; one frame moves 0.2.
    EXPECT_LE(stoppedAt, 0.5f);
    // The height after k frames is 5 - 0.2k: 0.6 after 22 frames does not touch, 0.4 after 23
    // does, so the blob stops at about 0.4.
    EXPECT_GT(stoppedAt, 0.3f);
    EXPECT_EQ(blob.position().y, stoppedAt);
}

TEST_F(Triggers, LeftOutWhileInactiveOrDisabledAndReportedAgainOnReturn) {
    Node& blob = sphere("blob", Vec3(0), 0.5f, true);
    Node& cone = box("cone", Vec3(0), Vec3(1), false);
    scene.step(0.02f);
    // Switching off the node ends the contact, so its return counts as a new one and brings the
    // second report.
    cone.setActive(false);
    scene.step(0.02f);
    EXPECT_EQ(scene.physics().contactCount(), 0u);
    cone.setActive(true);
    scene.step(0.02f);
    EXPECT_EQ(reports(blob), 2u);
    // The same holds for disabling just the collider while its node stays active.
    blob.getComponent<Collider>()->setEnabled(false);
    scene.step(0.02f);
    blob.getComponent<Collider>()->setEnabled(true);
    scene.step(0.02f);
    EXPECT_EQ(reports(blob), 3u);
    // A disabled behaviour hears nothing, but the contact still runs.
    log(cone).setEnabled(false);
    blob.setPosition(Vec3(0, 5, 0));
    scene.step(0.02f);
    blob.setPosition(Vec3(0));
    scene.step(0.02f);
    EXPECT_EQ(reports(blob), 4u);
    // One behind the blob: the cone's log was disabled for the last contact, while its collider
    // still took part.
    EXPECT_EQ(reports(cone), 3u);
}

TEST_F(Triggers, HandlersMayDestroyOrDisableWhatTheyTouch) {
    Node& blob = sphere("blob", Vec3(0), 0.5f, true);
    Node& a = box("a", Vec3(0.3f, 0, 0), Vec3(1), false);
    Node& b = box("b", Vec3(-0.3f, 0, 0), Vec3(1), false);
    // Whichever box is reported first is destroyed and both box colliders are disabled, so the
    // test does not depend on the order of the two.
    log(blob).then = [&](Collider& other) {
        other.node().destroy();
        a.getComponent<Collider>()->setEnabled(false);
        b.getComponent<Collider>()->setEnabled(false);
    };
    scene.step(0.02f);
    scene.step(0.02f);
    // The first report disables the other box, so its report is dropped.
    EXPECT_EQ(reports(blob), 1u);
    // Just the blob is left: one box is gone and the other is disabled, and disabled colliders are
    // not counted.
    EXPECT_EQ(scene.physics().colliderCount(), 1u);
    // One more step after the removals, to show that no stale contact is followed.
    scene.step(0.02f);
}

TEST_F(Triggers, NodeAskedToGoIsLeftOutAtOnce) {
    Node& blob = sphere("blob", Vec3(0), 0.5f, true);
    Node& cone = box("cone", Vec3(0), Vec3(1), false);
    // The node still exists until the end of the coming frame, but it is already kept out of
    // contacts.
    cone.destroy();
    scene.step(0.02f);
    EXPECT_EQ(reports(blob), 0u);
    scene.step(0.02f);
    EXPECT_EQ(scene.physics().colliderCount(), 1u);
}

TEST_F(Triggers, ClonedTriggerJoinsWithItsOwnContacts) {
    Node& tmpl = scene.createTemplate("blobTemplate");
    auto& c = tmpl.addComponent<SphereCollider>();
    c.isTrigger = true;
    tmpl.addComponent<ContactLog>();
    box("cone", Vec3(0), Vec3(1), false);
    EXPECT_EQ(scene.physics().colliderCount(), 1u); // templates take no part
    // The clones sit above and below the box, so each has its own contact with it. Quat(1, 0, 0,
    // 0) is no rotation, with w first.
    Node& one = scene.instantiate(tmpl, Vec3(0, 0.9f, 0), Quat(1, 0, 0, 0));
    Node& two = scene.instantiate(tmpl, Vec3(0, -0.9f, 0), Quat(1, 0, 0, 0));
    scene.step(0.02f);
    EXPECT_EQ(reports(one), 1u);
    EXPECT_EQ(reports(two), 1u);
}

TEST_F(Triggers, SceneReloadDropsTheOldCollidersAndReportsForTheNewOnes) {
    int reportsSeen = 0;
    scene.setSceneFactory([&](Scene& s) {
        Node& blob = s.createNode("blob");
        auto& c = blob.addComponent<SphereCollider>();
        c.isTrigger = true;
        blob.addComponent<ContactLog>().then = [&](Collider&) { ++reportsSeen; };
        s.createNode("cone").addComponent<BoxCollider>();
        // Leaves a tween running on the blob when the reload comes, so that the old node goes away
        // while something still drives it.
        tween::moveXTo(blob, 3.f, 1.f);
    });
    scene.load();
    scene.step(0.02f);
    EXPECT_EQ(reportsSeen, 1);
    scene.requestReload();
    scene.step(0.02f);
    // Two, not four: the old pair is gone once the step that carried out the request returns.
    EXPECT_EQ(scene.physics().colliderCount(), 2u);
    scene.step(0.02f);
    EXPECT_EQ(reportsSeen, 2);
    RaycastHit hit;
    ASSERT_TRUE(scene.physics().raycastDown(Vec3(0, 5, 0), hit));
    // The collider must belong to the new scene; a leftover entry from the old one would fail
    // here.
    EXPECT_TRUE(hit.collider->alive());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

// One pair of shapes with the expected answer. The first shape becomes the trigger and the second
// stays solid.
struct OverlapCase {
    const char* name;
    bool aBox;
    Vec3 aPos, aEuler, aSize; // size: box edges, or x = sphere radius
    bool bBox;
    Vec3 bPos, bEuler, bSize;
    bool touch;
};

class Overlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(Overlap, ShapesTouchWhereTheirVolumesMeet) {
    const OverlapCase c = GetParam();
    Scene scene;
    // Hands back the collider settings through a base pointer, so both shapes share the trigger
    // setting below. For a sphere just size.x is read.
    auto make = [&](bool isBox, Vec3 pos, Vec3 euler, Vec3 size, bool trigger) -> Node& {
        Node& n = scene.createNode("n");
        n.setPosition(pos);
        n.setEulerAngles(euler);
        Collider* col;
        if (isBox) {
            auto& b = n.addComponent<BoxCollider>();
            b.size = size;
            col = &b;
        } else {
            auto& s = n.addComponent<SphereCollider>();
            s.radius = size.x;
            col = &s;
        }
        col->isTrigger = trigger;
        return n;
    };
    make(c.aBox, c.aPos, c.aEuler, c.aSize, true);
    make(c.bBox, c.bPos, c.bEuler, c.bSize, false);
    scene.step(0.02f);
    EXPECT_EQ(scene.physics().contactCount(), c.touch ? 1u : 0u) << c.name;
}

const Vec3 kNone(0.f);
const Vec3 kUnit(1.f);
// The sphere radius of 0.5, stored in x to fit the size field.
const Vec3 kR(0.5f, 0, 0);

// Several cases come in pairs that differ in one thing. A sphere at x = 1.15 reaches back to 0.65,
// so it meets the turned box, whose corner is at 0.707, but not the square one, which ends at 0.5.
// Off the corner, the distance is 0.4 * sqrt(2) = 0.566, more than the radius. The two diamonds
// are 1.84 apart along their facing sides, where 1 would be needed to touch. Spheres exactly 1
// apart count as touching.
INSTANTIATE_TEST_SUITE_P(
    Cases, Overlap,
    ::testing::Values(
        OverlapCase{"spheres apart", false, {0, 0, 0}, kNone, kR, false, {1.01f, 0, 0}, kNone, kR, false},
        OverlapCase{"spheres touching", false, {0, 0, 0}, kNone, kR, false, {1.f, 0, 0}, kNone, kR, true},
        // A sphere near a box corner: inside the bounds, outside the box.
        OverlapCase{
            "sphere off corner", false, {0.9f, 0.9f, 0}, kNone, kR, true, {0, 0, 0}, kNone, kUnit, false},
        OverlapCase{"sphere on face", false, {0, 0.95f, 0}, kNone, kR, true, {0, 0, 0}, kNone, kUnit, true},
        // Turned 45 degrees, the box's corner reaches 0.707 along x.
        OverlapCase{"sphere by turned box",
                    false,
                    {1.15f, 0, 0},
                    kNone,
                    kR,
                    true,
                    {0, 0, 0},
                    {0, 45, 0},
                    kUnit,
                    true},
        OverlapCase{
            "sphere by square box", false, {1.15f, 0, 0}, kNone, kR, true, {0, 0, 0}, kNone, kUnit, false},
        OverlapCase{"stretched box", false, {2.2f, 0, 0}, kNone, kR, true, {0, 0, 0}, kNone, {4, 1, 1}, true},
        OverlapCase{"boxes apart", true, {1.05f, 0, 0}, kNone, kUnit, true, {0, 0, 0}, kNone, kUnit, false},
        OverlapCase{
            "boxes overlapping", true, {0.9f, 0.5f, 0}, kNone, kUnit, true, {0, 0, 0}, kNone, kUnit, true},
        // Two diamonds side by side: their bounds overlap, their turned faces keep them apart.
        OverlapCase{"turned boxes apart",
                    true,
                    {1.3f, 1.3f, 0},
                    {0, 0, 45},
                    kUnit,
                    true,
                    {0, 0, 0},
                    {0, 0, 45},
                    kUnit,
                    false},
        OverlapCase{"turned box corner in",
                    true,
                    {1.15f, 0, 0},
                    {0, 45, 0},
                    kUnit,
                    true,
                    {0, 0, 0},
                    kNone,
                    kUnit,
                    true}));

class RayCasts : public Triggers {};

TEST_F(RayCasts, DownwardRayHitsTheNearestSurface) {
    box("floor", Vec3(0, 0, 0), Vec3(10, 1, 10), false);
    Node& shelf = box("shelf", Vec3(0, 2, 0), Vec3(2, 1, 2), false);
    sphere("aside", Vec3(5, 6, 0), 0.5f, false);
    RaycastHit hit;
    // The shelf's top is at 2.5 and the floor's at 0.5, so from y = 10 the nearest hit is the
    // shelf at 7.5.
    ASSERT_TRUE(scene.physics().raycastDown(Vec3(0, 10, 0), hit));
    EXPECT_EQ(hit.collider, shelf.getComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-5f);
    EXPECT_NEAR(hit.distance, 7.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-5f);
    // Past the shelf's edge the floor is nearest; far off to the side there is nothing.
    ASSERT_TRUE(scene.physics().raycastDown(Vec3(3, 10, 0), hit));
    EXPECT_EQ(hit.collider->node().name(), "floor");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-5f);
    // Starts very high and slightly off the sphere's centre, so a long ray must still find the
    // small target.
    ASSERT_TRUE(scene.physics().raycastDown(Vec3(5, 1000, 0.2f), hit));
    EXPECT_EQ(hit.collider->node().name(), "aside");
    RaycastHit untouched;
    untouched.distance = -7.f;
    EXPECT_FALSE(scene.physics().raycastDown(Vec3(50, 10, 0), untouched));
    // A miss leaves the caller's hit as it was, so its fields mean something only after a true
    // result.
    EXPECT_EQ(untouched.distance, -7.f);
    EXPECT_FALSE(scene.physics().raycastDown(Vec3(0, -1, 0), untouched)); // below everything
}

TEST_F(RayCasts, LayerMaskInactiveNodesAndDisabledCollidersAreSkipped) {
    box("floor", Vec3(0, 0, 0), Vec3(10, 1, 10), false);
    Node& shelf = box("shelf", Vec3(0, 2, 0), Vec3(2, 1, 2), false);
    Node& top = sphere("top", Vec3(0, 5, 0), 0.5f, true);
    shelf.setLayer(8);
    top.setActive(false);
    RaycastHit hit;
    // The mask has one bit per layer: clearing bit 8 lets the ray pass through the shelf, and
    // setting only that bit passes over everything else.
    ASSERT_TRUE(scene.physics().raycastDown(Vec3(0, 10, 0), hit, ~(1u << 8)));
    EXPECT_EQ(hit.collider->node().name(), "floor");
    ASSERT_TRUE(scene.physics().raycastDown(Vec3(0, 10, 0), hit, 1u << 8));
    EXPECT_EQ(hit.collider->node().name(), "shelf");
    shelf.getComponent<Collider>()->setEnabled(false);
    ASSERT_TRUE(scene.physics().raycastDown(Vec3(0, 10, 0), hit));
    EXPECT_EQ(hit.collider->node().name(), "floor");
    top.setActive(true);
    ASSERT_TRUE(scene.physics().raycastDown(Vec3(0, 10, 0), hit));
    EXPECT_EQ(hit.collider->node().name(), "top");
    // The last argument leaves triggers out, and top is one. The && reads hit.collider only if the
    // ray hit something.
    EXPECT_FALSE(scene.physics().raycast(Vec3(0, 10, 0), vec::down, hit, 1e9f, Physics::kAllLayers, false) &&
                 hit.collider->node().name() == "top");
}

TEST_F(RayCasts, RayFromInsideAVolumeHitsWhatLiesBelowIt) {
    box("floor", Vec3(0, 0, 0), Vec3(10, 1, 10), false);
    // The room spans y = 3 to 7 and the ray starts at its centre. Its lower side is not reported,
    // so the ray goes on to the floor at 0.5.
    box("room", Vec3(0, 5, 0), Vec3(4, 4, 4), false);
    RaycastHit hit;
    ASSERT_TRUE(scene.physics().raycastDown(Vec3(0, 5, 0), hit));
    EXPECT_EQ(hit.collider->node().name(), "floor");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
}

TEST_F(RayCasts, TurnedAndScaledBoxesAreHitOnTheirTurnedSurface) {
    // A roof turned 45 degrees about z: straight down at x = 0.5 the ray meets the slope at
    // y = ridge - 0.5, the ridge lying sqrt(2) / 2 above the centre.
    Node& roof = box("roof", Vec3(0, 1, 0), Vec3(1), false);
    roof.setEulerAngles(Vec3(0, 0, 45));
    RaycastHit hit;
    ASSERT_TRUE(scene.physics().raycastDown(Vec3(0.2f, 10, 0), hit));
    // At x = 0.2 the slope lies 0.2 below the ridge, at about 1.507; an unturned box would give
    // 1.5, which the tolerance tells apart.
    EXPECT_NEAR(hit.point.y, 1.f + 0.70710678f - 0.2f, 1e-4f);
    Node& slab = box("slab", Vec3(5, 0, 0), Vec3(1), false);
    slab.setLocalScale(Vec3(1, 3, 1));
    ASSERT_TRUE(scene.physics().raycastDown(Vec3(5, 10, 0), hit));
    // The node's scale multiplies the collider's size: height 1 times 3, half of it above the
    // centre.
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-5f);
}

} // namespace
