#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/BoxCollider.h"
#include "engine/Physics.h"
#include "engine/SphereCollider.h"
#include "presentation/cream.h"
#include "support/SceneFixture.h"

using engine::Node;
using engine::Vec3;
using presentation::cream;

namespace {

constexpr float kDt = 1.f / 120.f;

// Names the nodes whose colliders began to touch its node, so a test can tell a blob did meet something.
class Touches final : public engine::Behaviour {
public:
    std::vector<std::string> names;
    void onTriggerEnter(engine::Collider& other) override { names.push_back(other.node().name()); }
    bool met(const std::string& name) const {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

// Blobs falling onto a small "static" ledge at height 5 that covers x in [-0.5, 0.5]. A blob dropped at
// x = 0.9 catches the ledge's corner; one dropped at x = 1.5 misses the ledge but brushes a blob sitting at
// x = 0.9.
class CreamBlobs : public testsupport::SceneFixture {
protected:
    Node& ledge = surface("ledge", Vec3(0.f, 5.f, 0.f), Vec3(1.f, 0.2f, 1.f), "static");

    Node& surface(const std::string& name, const Vec3& at, const Vec3& size, const std::string& tag) {
        Node& n = scene.createNode(name);
        n.setPosition(at);
        n.setTag(tag);
        n.addComponent<engine::BoxCollider>().size = size;
        return n;
    }

    Node& blob(const std::string& name, const Vec3& at, float fallSpeed = 1.f) {
        Node& n = scene.createNode(name);
        n.setPosition(at);
        auto& trigger = n.addComponent<engine::SphereCollider>();
        trigger.isTrigger = true;
        trigger.radius = 0.5f;
        n.addComponent<cream>().fallSpeed = fallSpeed;
        n.addComponent<Touches>();
        return n;
    }

    // Steps until `done` holds, at most `seconds` of game time; true when it came to hold.
    bool stepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < int(seconds / kDt) + 1; ++i) {
            if (done())
                return true;
            scene.step(kDt);
        }
        return done();
    }

    static void expectUniformScale(const Node& n, float s) {
        EXPECT_FLOAT_EQ(n.lossyScale().x, s);
        EXPECT_FLOAT_EQ(n.lossyScale().y, s);
        EXPECT_FLOAT_EQ(n.lossyScale().z, s);
    }

    // A blob stuck on the ledge and turned "static", and a second blob stuck on the first and turned
    // "static" too.
    struct Pile {
        Node* lower;
        Node* upper;
    };
    Pile pile() {
        Node& lower = blob("lower", Vec3(0.9f, 8.f, 0.f));
        EXPECT_TRUE(stepUntil([&] { return lower.parent() == &ledge; }, 1.0));
        stepSeconds(cream::kStaticDelay + 0.1, kDt);
        Node& upper = blob("upper", Vec3(1.5f, 9.f, 0.f));
        EXPECT_TRUE(stepUntil([&] { return upper.parent() == &lower; }, 1.0));
        stepSeconds(cream::kStaticDelay + 0.1, kDt);
        EXPECT_EQ(upper.tag(), "static");
        return {&lower, &upper};
    }
};

} // namespace

TEST_F(CreamBlobs, PassesThroughUntaggedThingsAndEndsItsFallAtHeightZero) {
    surface("shelf", Vec3(3.f, 3.f, 0.f), Vec3(2.f, 0.2f, 2.f), "Untagged");
    surface("tray", Vec3(3.f, 2.f, 0.f), Vec3(2.f, 0.2f, 2.f), "manager");
    Node& b = blob("blob", Vec3(3.f, 10.f, 0.f), 1.5f);
    stepSeconds(1.4, kDt);
    EXPECT_GT(b.position().y, 0.f);
    stepSeconds(0.2, kDt);
    EXPECT_EQ(b.position(), Vec3(3.f, 0.f, 0.f));
    EXPECT_TRUE(b.getComponent<Touches>()->met("shelf"));
    EXPECT_TRUE(b.getComponent<Touches>()->met("tray"));
    EXPECT_EQ(b.parent(), nullptr);
    expectUniformScale(b, 1.f);
    // Lying at the bottom, it is still a blob that others do not stick to.
    stepSeconds(3.0, kDt);
    EXPECT_EQ(b.tag(), "Untagged");
}

TEST_F(CreamBlobs, IgnoresABlobStuckLessThanTwoSecondsAgoAndSticksToItAfterwards) {
    Node& first = blob("first", Vec3(0.9f, 8.f, 0.f));
    ASSERT_TRUE(stepUntil([&] { return first.parent() == &ledge; }, 1.0));
    const Vec3 firstAt = first.position();
    EXPECT_NEAR(firstAt.y, 5.4f, 0.2f); // where the ball reaches the ledge's corner
    expectUniformScale(first, cream::settleScale(firstAt.y));

    // Dropped at once, the second blob brushes the fresh one and falls on to the bottom.
    Node& early = blob("early", Vec3(1.5f, 9.f, 0.f));
    stepSeconds(1.2, kDt);
    EXPECT_EQ(early.position(), Vec3(1.5f, 0.f, 0.f));
    EXPECT_EQ(early.parent(), nullptr);
    EXPECT_TRUE(early.getComponent<Touches>()->met("first"));
    EXPECT_FALSE(early.getComponent<Touches>()->met("ledge"));
    EXPECT_EQ(first.position(), firstAt) << "a stuck blob no longer falls";
    EXPECT_EQ(first.tag(), "Untagged");

    stepSeconds(cream::kStaticDelay - 1.2 + 0.05, kDt);
    EXPECT_EQ(first.tag(), "static");

    // Dropped now, the same way, it sticks to the first blob.
    Node& late = blob("late", Vec3(1.5f, 9.f, 0.f));
    ASSERT_TRUE(stepUntil([&] { return late.parent() == &first; }, 1.0));
    const Vec3 lateAt = late.position();
    EXPECT_GT(lateAt.y, firstAt.y);
    expectUniformScale(late, cream::settleScale(lateAt.y));
    stepSeconds(cream::kStaticDelay - 0.1, kDt);
    EXPECT_EQ(late.tag(), "Untagged");
    EXPECT_LT(glm::length(late.position() - lateAt), 1e-5f);
    stepSeconds(0.2, kDt);
    EXPECT_EQ(late.tag(), "static");

    // The pile moves with what it stuck to.
    ledge.setPosition(ledge.position() + Vec3(0.f, 0.f, 2.f));
    EXPECT_LT(glm::length(first.position() - (firstAt + Vec3(0.f, 0.f, 2.f))), 1e-5f);
    EXPECT_LT(glm::length(late.position() - (lateAt + Vec3(0.f, 0.f, 2.f))), 1e-5f);
}

TEST_F(CreamBlobs, ABlobTouchingOneThatHangsBelowItStaysWhereItIs) {
    const Pile p = pile();
    const Vec3 lowerScale = p.lower->localScale();
    const Vec3 lowerAt = p.lower->position();
    // Both are "static" now. Pushed into each other (settling shrank them apart), each is told about the
    // other, and the lower one would go under its own child.
    p.upper->setPosition(lowerAt + Vec3(0.1f, 0.f, 0.f));
    scene.step(kDt);
    ASSERT_GT(scene.physics().contactCount(), 0u);

    EXPECT_EQ(p.lower->parent(), &ledge);
    EXPECT_EQ(p.upper->parent(), p.lower);
    EXPECT_EQ(p.lower->localScale(), lowerScale);
    EXPECT_EQ(p.lower->position(), lowerAt);
    ASSERT_EQ(ledge.childCount(), 1);
    EXPECT_EQ(&ledge.child(0), p.lower);
}

TEST_F(CreamBlobs, SettleScaleGrowsBelowTheNeutralHeightAndNeverVanishesAbove) {
    struct Case {
        float y;
        float scale;
    };
    const Case cases[] = {
        {3.75f, 1.f},
        {0.f, 1.f + 3.75f / 5.5f},
        {-1.75f, 2.f},
        {9.25f, 0.1f}, // the formula gives 0
        {9.f, 0.1f},   // 0.045..., clamped
        {8.7f, 1.f + (3.75f - 8.7f) / 5.5f},
        {20.f, 0.1f}, // the formula gives a mirrored blob
        {std::numeric_limits<float>::quiet_NaN(), 0.1f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(cream::settleScale(c.y), c.scale) << "height " << c.y;

    // High on a shelf, a blob stays a small blob the right way round.
    surface("high shelf", Vec3(0.f, 12.f, 0.f), Vec3(1.f, 0.2f, 1.f), "static");
    Node& high = blob("high", Vec3(0.f, 14.f, 0.f));
    ASSERT_TRUE(stepUntil([&] { return high.parent() != nullptr; }, 1.0));
    expectUniformScale(high, 0.1f);
}
