/*
 * Steps emitters through a scene in frames of chosen length and checks how many particles are
 * born, where they fly and when an emitter counts as live. The fixture hands out emitters without
 * gravity and with a fixed seed, so motion comes from the fields a test sets. Settings go in
 * before the first step; a step of zero length then fires the bursts due at time 0 while no time
 * passes, which lets birth values be read unchanged. After that the particle arrays are read
 * directly, one index standing for the same particle in each of them.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "engine/Random.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/SceneFixture.h"

using engine::Node;
using engine::ParticleEmitter;
using engine::Vec3;
using testsupport::SceneFixture;

namespace {

class Particles : public SceneFixture {
protected:
    // Lets a step of up to 10 s reach the emitters whole instead of being cut to a smaller limit.
    Particles() { scene.time().setMaximumDeltaTime(10.f); }

    ParticleEmitter& emitter(const std::string& name = "fx") {
        auto& e = scene.createNode(name).addComponent<ParticleEmitter>();
        e.gravity = Vec3(0.f);
        e.seed = 7;
        return e;
    }
    // Looks the emitter up by address, because live() is one static list and not tied to a scene.
    static bool isLive(const ParticleEmitter& e) {
        const auto& l = ParticleEmitter::live();
        return std::find(l.begin(), l.end(), &e) != l.end();
    }
};

} // namespace

TEST_F(Particles, ABurstLivesItsLifetimeAndTheEffectEndsAfterIt) {
    auto& fx = emitter();
    fx.bursts = {{0.f, 50}, {0.5f, 20}};
    fx.lifetimeMin = 0.8f;
    fx.lifetimeMax = 1.2f;
    scene.step(0.f);
    EXPECT_EQ(fx.particleCount(), 50);
    stepFrames(30); // 0.5 s: the second burst
    // The first burst is 0.5 s old, under the shortest life of 0.8 s, so all 50 + 20 are alive.
    EXPECT_EQ(fx.particleCount(), 70);
    stepSeconds(0.6, 1.f / 60.f); // the cycle (1 s) is over; the first burst's short-lived are gone
    EXPECT_FALSE(fx.isEmitting());
    // At 1.1 s the second burst is only 0.6 s old and still whole, so the loss comes from the
    // first. The effect goes on playing after emission has stopped, for as long as particles
    // remain.
    EXPECT_LT(fx.particleCount(), 70);
    EXPECT_TRUE(fx.isPlaying());
    // Reaches 2.3 s; the last possible death is at 0.5 + 1.2 = 1.7 s.
    stepSeconds(1.2, 1.f / 60.f);
    EXPECT_EQ(fx.particleCount(), 0);
    EXPECT_FALSE(fx.isPlaying());
    // Walks the whole array, because particleCount() is 0 by now and would leave nothing to check.
    for (float life : fx.particles().life)
        EXPECT_TRUE(life == 0.f || (life >= 0.8f && life <= 1.2f));
}

// The same effect gives the same number of particles at any frame rate and in one long frame, and a
// long frame spreads the births over its length instead of heaping them at one place.
TEST_F(Particles, EmissionCountsDoNotDependOnTheFrames) {
    // Each row covers the same 1.5 s, for example 216 frames of 1/144 s.
    struct Case {
        const char* name;
        float dt;
        int frames;
    };
    for (const Case& c : {Case{"30 fps", 1.f / 30.f, 45}, Case{"60 fps", 1.f / 60.f, 90},
                          Case{"144 fps", 1.f / 144.f, 216}, Case{"one long frame", 1.5f, 1}}) {
        SCOPED_TRACE(c.name);
        engine::Scene s;
        // This scene is not the fixture's, so the 1.5 s frame needs the limit raised here too.
        s.time().setMaximumDeltaTime(10.f);
        auto& fx = s.createNode("fx").addComponent<ParticleEmitter>();
        fx.gravity = Vec3(0.f);
        fx.rate = 100.f;
        fx.duration = 2.f;
        // The burst at 1.9 s lies beyond the 1.5 s played; a frame that fired it early would add
        // 1000 to the count.
        fx.bursts = {{0.f, 5}, {1.f, 10}, {1.9f, 1000}};
        // Outlasts the run, so no death hides a birth from the count.
        fx.lifetimeMin = fx.lifetimeMax = 10.f;
        // Without spread and at speed 1, the height of a particle equals its age in seconds.
        fx.spread = 0.f;
        fx.speedMin = fx.speedMax = 1.f;
        s.step(0.f);
        for (int i = 0; i < c.frames; ++i)
            s.step(c.dt);
        // 1.5 s: 5 + 10 from the bursts and 150 from the rate.
        EXPECT_NEAR(fx.particleCount(), 165, 1);
        // Sorts the heights into bins of 0.05. Ages from 0 to 1.5 s round to at most 31 bins, 0 to
        // 30, and more than 25 of them must be hit.
        std::set<int> heights;
        for (int i = 0; i < fx.particleCount(); ++i)
            heights.insert(int(std::lround(fx.particles().py[size_t(i)] * 20.f)));
        EXPECT_GT(heights.size(), 25u) << "the births heap up at a few places";
    }
}

TEST_F(Particles, ParticlesFlyWithinTheSpreadFallAndSlowDown) {
    auto& fx = emitter();
    fx.bursts = {{0.f, 200}};
    fx.direction = {1.f, 0.f, 0.f};
    fx.spread = 20.f;
    fx.speedMin = 2.f;
    fx.speedMax = 4.f;
    fx.lifetimeMin = fx.lifetimeMax = 5.f;
    fx.node().setLocalPosition({1.f, 2.f, 3.f});
    fx.node().setLocalEulerAngles({0.f, 0.f, 90.f}); // turned: the particles go up instead
    scene.step(0.f);
    const auto& p = fx.particles();
    for (int i = 0; i < fx.particleCount(); ++i) {
        const size_t k = size_t(i);
        const Vec3 v(p.vx[k], p.vy[k], p.vz[k]);
        EXPECT_GE(glm::length(v), 2.f - 1e-4f);
        EXPECT_LE(glm::length(v), 4.f + 1e-4f);
        // The turn of 90 degrees about z takes +x to +y, so the spread is measured from y. The
        // clamp keeps rounding from pushing the ratio past 1, where acos gives NaN.
        const float off = glm::degrees(std::acos(std::clamp(v.y / glm::length(v), -1.f, 1.f)));
        EXPECT_LE(off, 20.f + 1e-2f);
        EXPECT_EQ(Vec3(p.px[k], p.py[k], p.pz[k]), Vec3(1.f, 2.f, 3.f));
    }

    // Gravity bends a throw into a parabola; drag takes off speed at its rate.
    auto& thrown = emitter("thrown");
    thrown.bursts = {{0.f, 1}};
    thrown.spread = 0.f;
    thrown.direction = {1.f, 0.f, 0.f};
    thrown.speedMin = thrown.speedMax = 3.f;
    thrown.gravity = {0.f, -10.f, 0.f};
    thrown.lifetimeMin = thrown.lifetimeMax = 5.f;
    scene.step(0.f);
    stepFrames(60);
    // After 1 s the throw is at x = 3 * 1 and y = -10 / 2 = -5. The wider tolerance on y leaves
    // room for stepping frame by frame, which at 60 steps can be 0.083 off.
    EXPECT_NEAR(thrown.particles().px[0], 3.f, 1e-3f);
    EXPECT_NEAR(thrown.particles().py[0], -5.f, 0.1f);
    thrown.drag = 1.f;
    thrown.gravity = Vec3(0.f);
    const float vx = thrown.particles().vx[0];
    stepFrames(60);
    // The decay has to be exponential: a factor of 1 - 1/60 per frame would end near 1.094 instead
    // of 1.104 and miss the tolerance.
    EXPECT_NEAR(thrown.particles().vx[0], vx * std::exp(-1.f), 1e-3f);
}

TEST_F(Particles, WorldParticlesStayBehindAMovingEmitterAndLocalOnesGoWithIt) {
    auto& world = emitter("world");
    auto& local = emitter("local");
    local.space = ParticleEmitter::Space::Local;
    for (ParticleEmitter* e : {&world, &local}) {
        e->bursts = {{0.f, 10}};
        // At speed 0 a stored position can change only through the emitter's own move.
        e->speedMin = e->speedMax = 0.f;
        e->lifetimeMin = e->lifetimeMax = 5.f;
    }
    scene.step(0.f);
    world.node().setLocalPosition({5.f, 0.f, 0.f});
    local.node().setLocalPosition({5.f, 0.f, 0.f});
    stepFrames(10);
    EXPECT_EQ(world.particles().px[0], 0.f) << "kept in world space where it was born";
    EXPECT_EQ(local.particles().px[0], 0.f) << "kept in the emitter's own space";
    EXPECT_EQ(local.node().transformPoint({local.particles().px[0], 0.f, 0.f}).x, 5.f);
}

TEST_F(Particles, AnInactiveEmitterCostsNothingAndStartsAFreshCycleWhenShown) {
    auto& fx = emitter();
    fx.bursts = {{0.f, 30}};
    // Longer than the 100 frames stepped below, so old age can't explain an empty emitter.
    fx.lifetimeMin = fx.lifetimeMax = 10.f;
    scene.step(0.f);
    ASSERT_EQ(fx.particleCount(), 30);
    EXPECT_TRUE(isLive(fx));
    fx.node().setActive(false);
    EXPECT_EQ(fx.particleCount(), 0);
    EXPECT_FALSE(isLive(fx)) << "an inactive emitter is still handed to the renderer";
    stepFrames(100);
    EXPECT_EQ(fx.particleCount(), 0);
    fx.node().setActive(true);
    scene.step(0.f);
    EXPECT_EQ(fx.particleCount(), 30) << "shown again, the effect plays from its start";

    // A template's emitter is never live, its clones are while active.
    Node& tpl = scene.createTemplate("confetti");
    auto& tplFx = tpl.addComponent<ParticleEmitter>();
    EXPECT_FALSE(isLive(tplFx));
    Node& clone = scene.instantiate(tpl);
    EXPECT_TRUE(isLive(*clone.getComponent<ParticleEmitter>()));
    clone.destroy();
    // The destruction takes effect at the end of a frame, so one has to pass before the list is
    // checked for a leftover clone.
    stepFrames(1);
    for (ParticleEmitter* e : ParticleEmitter::live())
        EXPECT_TRUE(e->alive());
}

TEST_F(Particles, EffectsNeverDrawFromTheGamesRandomGenerator) {
    engine::Random::initState(31);
    const auto before = engine::Random::state();
    auto& fx = emitter();
    // Replaces the fixture's seed, so that the check covers 0 as well.
    fx.seed = 0;
    fx.rate = 500.f;
    fx.radius = 1.f;
    fx.startColors = {engine::Color::white(), engine::Color::black()};
    stepFrames(30);
    // The rate alone gives about 250 births in 0.5 s; without births the comparison of states
    // would prove nothing.
    EXPECT_GT(fx.particleCount(), 100);
    EXPECT_EQ(engine::Random::state(), before);
}

TEST_F(Particles, OnACanvasParticlesLiveInCanvasUnitsAndFlyInItsPlane) {
    Node& canvas = scene.createNode("canvas");
    canvas.addComponent<engine::ui::Canvas>();
    Node& n = scene.createNode("confetti", &canvas);
    // The anchor gives the pivot used below: 0.25 * 1080 = 270 and 0.75 * 1920 = 1440.
    n.addComponent<engine::ui::RectTransform>().setFixed({0.25f, 0.75f}, {10.f, 10.f});
    auto& fx = n.addComponent<ParticleEmitter>();
    fx.space = ParticleEmitter::Space::World;
    fx.bursts = {{0.f, 50}};
    fx.spread = 180.f;
    fx.radius = 40.f;
    // Without speed the particles stay where they were born, so their distance from the pivot
    // tests the radius alone.
    fx.speedMin = fx.speedMax = 0.f;
    EXPECT_TRUE(fx.onCanvas());
    scene.step(0.f);
    // Born round the emitter's pivot at (270, 1440) of the 1080 x 1920 canvas.
    for (int i = 0; i < fx.particleCount(); ++i) {
        const size_t k = size_t(i);
        EXPECT_LE(glm::length(engine::Vec2(fx.particles().px[k] - 270.f, fx.particles().py[k] - 1440.f)),
                  40.01f);
        EXPECT_EQ(fx.particles().pz[k], 0.f);
    }
}
