/*
 * Starts tweens on nodes and UI components, steps a scene by hand and compares the target's state
 * at chosen moments with values worked out beforehand. A factory call such as moveTo only sets a
 * tween up, with ease and delay chained on; the target changes when the scene steps. Linear ease
 * is used where a midpoint is checked, so that half the time means half the way. Two parameterised
 * suites run one body over a table, for turns and for punches.
 */
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/tween/PunchTween.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::tween;

namespace {

void run(Scene& scene, int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        scene.step(dt);
}

/// Degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b) {
    // A quaternion and its negative are the same rotation, hence the abs. The min keeps a dot that
    // rounds above 1 from making acos return NaN.
    const float d = std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    // The dot is the cosine of half the angle, so the result is doubled.
    return glm::degrees(2.f * std::acos(d));
}

// Euler angles in degrees. The midpoint is what tells the arcs apart: from 350 to 10 about y, the
// short one passes 0 and the long one 180.
struct TurnCase {
    Vec3 from;
    Vec3 to;
    Vec3 halfway; // linear ease, half the duration
};

class ShortestTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ShortestTurn, WorldRotationTakesTheShortArcAndEndsOnTarget) {
    const TurnCase c = GetParam();
    Scene scene;
    Node& node = scene.createNode("tap");
    node.setEulerAngles(c.from);
    rotateTo(node, c.to, 1.f).ease(Ease::Linear);
    run(scene, 2, 0.25f);
    // Rotations are compared by the angle between them and not by Euler values, since 350 and -10
    // describe the same turn.
    EXPECT_LT(angleBetween(node.rotation(), vec::euler(c.halfway)), 0.01f);
    run(scene, 2, 0.25f);
    EXPECT_LT(angleBetween(node.rotation(), vec::euler(c.to)), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Angles, ShortestTurn,
                         ::testing::Values(TurnCase{{0, 350, 0}, {0, 10, 0}, {0, 0, 0}},    // +20, through 0
                                           TurnCase{{0, 10, 0}, {0, 350, 0}, {0, 0, 0}},    // -20, through 0
                                           TurnCase{{0, 0, 0}, {0, 270, 0}, {0, 315, 0}},   // -90, not +270
                                           TurnCase{{0, 0, 0}, {-30, 0, 0}, {-15, 0, 0}},   // tap press
                                           TurnCase{{-30, 0, 0}, {0, 0, 0}, {-15, 0, 0}},   // tap raise
                                           TurnCase{{0, 0, 340}, {0, 0, 380}, {0, 0, 0}})); // +40 over 360

TEST(NodeTween, WorldRotationUnderATurnedParent) {
    Scene scene;
    Node& parent = scene.createNode("parent");
    parent.setEulerAngles(Vec3(0, 90, 0));
    Node& child = scene.createNode("child", &parent);
    rotateTo(child, Vec3(-30, 0, 0), 0.5f);
    // Starts after the child's tween has ended at 0.5 s, as turning the parent carries the child
    // along. It ends at 1 + 0.5 = 1.5 s, the sixth frame.
    localRotateTo(parent, Vec3(0, 45, 0), 0.5f).delay(1.f); // later; the child's world goal was reached
    run(scene, 2, 0.25f);
    EXPECT_LT(angleBetween(child.rotation(), vec::euler(Vec3(-30, 0, 0))), 1e-3f);
    run(scene, 4, 0.25f);
    EXPECT_LT(angleBetween(parent.localRotation(), vec::euler(Vec3(0, 45, 0))), 1e-3f);
}

TEST(NodeTween, WorldAndLocalMovesUnderAMovedParent) {
    Scene scene;
    Node& parent = scene.createNode("parent");
    parent.setPosition(Vec3(10, 0, 0));
    // With the parent at x = 10 and scale 2, a world goal of (0, 4, 0) is (-5, 2, 0) locally,
    // while a local goal of (0, 4, 0) is (10, 8, 0) in the world. Mixing up the two spaces fails
    // both checks.
    parent.setLocalScale(Vec3(2.f));
    Node& a = scene.createNode("a", &parent);
    Node& b = scene.createNode("b", &parent);
    moveTo(a, Vec3(0, 4, 0), 0.5f);
    localMoveTo(b, Vec3(0, 4, 0), 0.5f);
    run(scene, 2, 0.25f);
    EXPECT_NEAR(glm::length(a.position() - Vec3(0, 4, 0)), 0.f, 1e-5f);
    EXPECT_EQ(b.localPosition(), Vec3(0, 4, 0));
    EXPECT_NEAR(glm::length(b.position() - Vec3(10, 8, 0)), 0.f, 1e-5f);
}

TEST(NodeTween, OneAxisMovesLeaveTheOtherAxesToOtherTweens) {
    Scene scene;
    Node& node = scene.createNode("n");
    node.setPosition(Vec3(1, 2, 3));
    moveXTo(node, 5.f, 1.f).ease(Ease::Linear);
    moveYTo(node, -2.f, 0.5f).ease(Ease::Linear);
    localMoveZTo(node, 7.f, 1.f).ease(Ease::Linear).delay(0.5f);
    run(scene, 2, 0.25f);
    // At 0.5 s x is halfway, 1 + 4 * 0.5 = 3, y has arrived, and z has only just used up its
    // delay. A tween that wrote all three axes would put back the old values of the others.
    EXPECT_FLOAT_EQ(node.position().x, 3.f);
    EXPECT_EQ(node.position().y, -2.f);
    EXPECT_EQ(node.position().z, 3.f);
    run(scene, 4, 0.25f);
    EXPECT_EQ(node.position(), Vec3(5, -2, 7));
}

TEST(NodeTween, ScaleToUniformAndPerAxis) {
    Scene scene;
    Node& node = scene.createNode("box");
    scaleTo(node, 15.f, 0.2f);
    // One frame runs past the 0.2 s duration, and the scale still stops on the goal.
    run(scene, 1, 0.25f);
    EXPECT_EQ(node.localScale(), Vec3(15.f));
    // With no duration the goal is reached in the next step, however short that is.
    scaleTo(node, Vec3(1, 2, 3), 0.f);
    run(scene, 1, 0.01f);
    EXPECT_EQ(node.localScale(), Vec3(1, 2, 3));
}

struct PunchCase {
    int vibrato;
    // Size of a backward swing relative to a forward one; at 0 the value never drops below the
    // start.
    float elasticity;
    bool swingsBack; // some backward swing goes past the start
};

class Punch : public ::testing::TestWithParam<PunchCase> {};

TEST_P(Punch, ShakesWithinThePunchAndReturnsExactlyToTheStart) {
    const PunchCase c = GetParam();
    Scene scene;
    Node& label = scene.createNode("label");
    label.setLocalScale(Vec3(1.f));
    punchScale(label, Vec3(0.2f), 0.5f, c.vibrato, c.elasticity).ease(Ease::Linear);
    float hi = 1.f, lo = 1.f;
    // 50 frames of 0.01 s make up the whole 0.5 s, sampled finely enough to catch the peaks.
    for (int i = 0; i < 50; ++i) {
        scene.step(0.01f);
        hi = std::max(hi, label.localScale().x);
        // An elasticity of 1 must take this below 0.95 and one of 0.5 below 0.975; a case without
        // backward swings must hold it at 1.
        lo = std::min(lo, label.localScale().x);
    }
    EXPECT_EQ(label.localScale(), Vec3(1.f));
    // The strongest swing has to use more than half of the 0.2 punch, and none may exceed it.
    EXPECT_GT(hi, 1.1f);
    EXPECT_LE(hi, 1.2f + 1e-5f);
    // Backward swings go past the start by `elasticity` of the forward ones.
    if (c.swingsBack)
        EXPECT_LT(lo, 1.f - 0.05f * c.elasticity);
    else
        EXPECT_GE(lo, 1.f - 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Punch,
                         ::testing::Values(PunchCase{10, 1.f, true}, PunchCase{10, 0.f, false},
                                           PunchCase{3, 0.5f, true},
                                           PunchCase{1, 1.f, false})); // one swing out and home

TEST(PunchShape, SwingsAlternateAndShrink) {
    // Ten swings in eleven equal segments: swing k peaks at k / 11.
    float prev = 2.f;
    // Odd swings go forward and even ones back, so each round takes a pair: 1/11 and 2/11, then
    // 3/11 and 4/11. Only the forward peaks are compared for shrinking.
    for (int k = 1; k <= 10; k += 2) {
        const float peak = PunchTween::shape(static_cast<float>(k) / 11.f, 10, 1.f);
        const float back = PunchTween::shape(static_cast<float>(k + 1) / 11.f, 10, 1.f);
        EXPECT_GT(peak, 0.f);
        EXPECT_LT(back, 0.f);
        EXPECT_LT(peak, prev);
        prev = peak;
    }
    // Zero at both ends is what lets a punched value return to its start without drift.
    EXPECT_EQ(PunchTween::shape(0.f, 10, 1.f), 0.f);
    EXPECT_EQ(PunchTween::shape(1.f, 10, 1.f), 0.f);
}

TEST(UiTween, FadesStartFromTheCurrentAlphaAndStayInRange) {
    Scene scene;
    Node& node = scene.createNode("ui");
    auto& image = node.addComponent<ui::Image>();
    auto& text = node.addComponent<ui::Text>();
    auto& group = node.addComponent<ui::CanvasGroup>();
    image.color.a = 0.5f;
    // Uncut, the overshoot would show at 0.5 s already: 0.5 + 0.5 * 1.088 = 1.04.
    fadeTo(image, 1.5f, 1.f).ease(Ease::OutBack); // the goal clamps to 1; the overshoot is cut
    fadeTo(text, 0.f, 1.f).ease(Ease::Linear);
    fadeTo(group, -1.f, 1.f).ease(Ease::Linear);
    float imageHi = 0.f;
    for (int i = 0; i < 4; ++i) {
        scene.step(0.25f);
        imageHi = std::max(imageHi, image.alpha());
        if (i == 1) {
            EXPECT_FLOAT_EQ(text.alpha(), 0.5f);
            // Shows that the goal of -1 is clamped before the fade: from 1 to 0 the midpoint is
            // 0.5, whereas from 1 to -1 it would be 0.
            EXPECT_FLOAT_EQ(group.alpha, 0.5f);
        }
    }
    EXPECT_LE(imageHi, 1.f);
    EXPECT_EQ(image.alpha(), 1.f);
    EXPECT_EQ(text.alpha(), 0.f);
    EXPECT_EQ(group.alpha, 0.f);
}

TEST(UiTween, FillMovesTheFillAmountAndClamps) {
    Scene scene;
    Node& node = scene.createNode("bar");
    auto& bar = node.addComponent<ui::Image>();
    bar.type = ui::Image::Type::Filled;
    bar.setFillAmount(0.2f);
    fillTo(bar, 0.6f, 0.5f).ease(Ease::Linear);
    run(scene, 1, 0.25f);
    // Half of the way from 0.2 to 0.6.
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.4f);
    run(scene, 1, 0.25f);
    EXPECT_EQ(bar.fillAmount(), 0.6f);
    float hi = 0.f;
    // Starts from the 0.6 just reached. OutBack peaks about 10% past its goal, near 1.04 here, so
    // the limit of 1 is put to use.
    fillTo(bar, 1.f, 1.f).ease(Ease::OutBack);
    for (int i = 0; i < 10; ++i) {
        scene.step(0.1f);
        hi = std::max(hi, bar.fillAmount());
    }
    EXPECT_EQ(bar.fillAmount(), 1.f);
    EXPECT_LE(hi, 1.f);
}

TEST(UiTween, DestroyedComponentEndsItsTween) {
    Scene scene;
    Node& node = scene.createNode("ui");
    auto& image = node.addComponent<ui::Image>();
    int completes = 0;
    Tween t = fadeTo(image, 0.f, 1.f).onComplete([&] { ++completes; });
    scene.step(0.25f);
    scene.destroy(image);
    // Steps 2 s, twice the duration, so a tween that had outlived its image would have completed
    // by now.
    run(scene, 8, 0.25f);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(t.active());
}

} // namespace
