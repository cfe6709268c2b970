/*
 * Checks a tool that drops clones of a template at random points of a disc onto the ground below.
 * The tests set the ground, choose how many attempts run and call spawnObjs() directly. Because
 * the tool draws from the global generator, a test can seed it, work out the expected placements
 * with the same draws, rewind the state and let the tool repeat them. Comparing the generator's
 * state afterwards shows that no draw was added or left out.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/BoxCollider.h"
#include "engine/Random.h"
#include "presentation/scatterScript.h"
#include "support/SceneFixture.h"

using engine::Node;
using engine::Random;
using engine::Vec3;
using presentation::scatterScript;

namespace {

constexpr float kRadius = 3.f;
constexpr float kGroundTop = 0.5f;

// A scatter tool 10 above a ground whose top is at height 0.5; it drops pebbles (a template scaled 2)
// under the node "pebbles".
class Scatter : public testsupport::SceneFixture {
protected:
    Node& pebble = scene.createTemplate("pebble");
    Node& pebbles = scene.createNode("pebbles");
    // Stays below the two nodes, since makeTool() uses both while the members are being
    // initialised.
    scatterScript& tool = makeTool();

    scatterScript& makeTool() {
        pebble.setLocalScale(Vec3(2.f));
        Node& n = scene.createNode("scatter");
        n.setPosition(Vec3(0.f, 10.f, 0.f));
        auto& s = n.addComponent<scatterScript>();
        s.template_ = &pebble;
        s.parent = &pebbles;
        s.scatterRadius = kRadius;
        s.minScale = 0.5f;
        s.maxScale = 1.5f;
        s.minRot = 10.f;
        s.maxRot = 40.f;
        return s;
    }

    // Ground from x = `fromX` on (the whole disc when far to the left).
    void ground(float fromX) {
        Node& g = scene.createNode("ground");
        // The box is 200 wide and centred 100 to the right of fromX, so its left edge lies exactly
        // at fromX. It is 1 high and centred at height 0, which puts its top at 0.5, the value of
        // kGroundTop.
        g.setPosition(Vec3(fromX + 100.f, 0.f, 0.f));
        g.addComponent<engine::BoxCollider>().size = Vec3(200.f, 1.f, 200.f);
    }

    // What the attempts should do, worked out from the generator's draws in their order: per attempt the
    // disc point, and on a hit the three angles and the scale factor.
    struct Placed {
        Vec3 at;
        Vec3 angles;
        float factor;
    };
    // Advances the global generator as it goes, so a caller has to save the state first and
    // restore it before running the tool. Each draw is a statement of its own because their order
    // decides the values.
    static std::vector<Placed> expected(int attempts, float groundFromX) {
        std::vector<Placed> out;
        for (int k = 0; k < attempts; ++k) {
            const engine::Vec2 p = Random::insideUnitCircle() * kRadius;
            if (p.x < groundFromX)
                continue;
            Placed placed;
            // The disc lies flat: the second coordinate of the drawn point becomes the world z.
            placed.at = Vec3(p.x, kGroundTop, p.y);
            placed.angles.x = Random::range(10.f, 40.f);
            placed.angles.y = Random::range(10.f, 40.f);
            placed.angles.z = Random::range(10.f, 40.f);
            placed.factor = Random::range(0.5f, 1.5f);
            out.push_back(placed);
        }
        return out;
    }
};

} // namespace

TEST_F(Scatter, AttemptsRunWhileTheirNumberIsBelowTheIteration) {
    ground(-100.f);
    scene.step(0.01f);
    struct Case {
        float iteration;
        int attempts;
    };
    // The count runs from 0 while it is below the iteration, so 2.5 allows 0, 1 and 2, which makes
    // three attempts. Comparing with NaN is false from the start and gives none.
    const Case cases[] = {
        {2.5f, 3},
        {3.f, 3},
        {0.01f, 1},
        {1.f, 1},
        {0.f, 0},
        {-2.f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        // Clones from earlier cases stay under the parent, so only the increase is compared.
        const int before = pebbles.childCount();
        tool.iteration = c.iteration;
        tool.spawnObjs();
        EXPECT_EQ(pebbles.childCount() - before, c.attempts) << "iteration " << c.iteration;
    }
}

TEST_F(Scatter, EachHitPlacesAClonePlacedByTheDrawsAndAMissPlacesNothing) {
    ground(0.f); // only the half of the disc with x >= 0 has ground below it
    scene.step(0.01f);
    // Rounds up to the 12 attempts that expected() is asked for below.
    tool.iteration = 11.5f;
    Random::initState(2024);
    const Random::State start = Random::state();
    const std::vector<Placed> want = expected(12, 0.f);
    const Random::State end = Random::state();
    ASSERT_GT(want.size(), 2u);
    ASSERT_LT(want.size(), 10u) << "the seed should give some misses";

    Random::setState(start);
    tool.spawnObjs();
    EXPECT_EQ(Random::state(), end) << "a miss draws nothing more and is not tried again";
    ASSERT_EQ(pebbles.childCount(), int(want.size()));
    for (int i = 0; i < pebbles.childCount(); ++i) {
        const Node& clone = pebbles.child(i);
        const Placed& w = want[size_t(i)];
        EXPECT_LT(glm::length(clone.position() - w.at), 1e-4f) << i;
        EXPECT_LT(glm::length(engine::vec::eulerAngles(clone.rotation()) - w.angles), 1e-3f) << i;
        // The drawn factor multiplies the template's own scale of 2, so factors from 0.5 to 1.5
        // give clones scaled from 1 to 3.
        EXPECT_FLOAT_EQ(clone.localScale().x, 2.f * w.factor) << i;
        EXPECT_FLOAT_EQ(clone.localScale().z, 2.f * w.factor) << i;
        EXPECT_FALSE(clone.isTemplate());
    }
}

TEST_F(Scatter, WithNothingBelowEveryAttemptDrawsOnlyItsPoint) {
    tool.iteration = 2.5f;
    Random::initState(7);
    const Random::State start = Random::state();
    // Three points for an iteration of 2.5. The radius is left out because scaling a point does
    // not touch the generator.
    for (int k = 0; k < 3; ++k)
        Random::insideUnitCircle();
    const Random::State afterThreePoints = Random::state();
    Random::setState(start);
    tool.spawnObjs();
    EXPECT_EQ(pebbles.childCount(), 0);
    EXPECT_EQ(Random::state(), afterThreePoints);
}
