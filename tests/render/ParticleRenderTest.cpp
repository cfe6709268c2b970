/*
 * Checks that particles reach the picture in the right place and colour, first through the GPU and
 * then in the instance data alone. The two fixture tests set up emitters with one motionless
 * particle, let shoot step and draw the scene, and probe single pixels where a particle must or
 * must not be. The last test needs no renderer: it ages three particles and compares what
 * ParticleBatch::build writes with worked-out values. Each test steps the scene before drawing or
 * building, so that the bursts set for time zero can fire.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "render/ParticleBatch.h"

using namespace rendertest;
using engine::Color;
using engine::ParticleEmitter;

namespace {

/// One still particle of `size` in `color`, born at once and living long.
ParticleEmitter& still(engine::Node& n, Color color, float size) {
    auto& fx = n.addComponent<ParticleEmitter>();
    // A burst is a time and a count. With it and the closed ranges below, exactly one particle is
    // born at time 0 and neither its speed, lifetime nor size is left to chance.
    fx.bursts = {{0.f, 1}};
    fx.speedMin = fx.speedMax = 0.f;
    fx.gravity = engine::Vec3(0.f);
    fx.lifetimeMin = fx.lifetimeMax = 100.f;
    fx.sizeMin = fx.sizeMax = size;
    fx.startColors = {color};
    return fx;
}

class ParticleRenderTest : public RenderTest {
protected:
    std::shared_ptr<engine::RenderTexture> target = std::make_shared<engine::RenderTexture>(64, 64);

    // Steps by no time, so bursts at time 0 fire without anything ageing, then draws the camera's
    // view and the UI into the same target. The UI must come second, or the camera's clear would
    // wipe it out. Errors raised before the call count too, as nothing drains them first.
    engine::RgbaImage shoot(engine::Scene& scene, engine::Camera& camera) {
        scene.step(0.f);
        r->renderScene(scene, camera, target.get());
        r->renderUi(scene, target.get());
        EXPECT_EQ(glErrors(), GLenum(GL_NO_ERROR));
        return r->readPixels(*target);
    }
};

} // namespace

TEST_F(ParticleRenderTest, SpritesAndMeshesAreDrawnWhereTheyAreAndOnlyWhileTheEmitterIsShown) {
    engine::Scene scene;
    auto& camera = addCamera(scene, {0.f, 0.f, -10.f}, Color(0.f, 0.f, 0.f, 1.f));
    engine::Node& dot = scene.createNode("dot");
    dot.setLocalPosition({-2.f, 0.f, 0.f});
    still(dot, Color(1.f, 0.f, 0.f), 2.f);
    engine::Node& gem = scene.createNode("gem");
    gem.setLocalPosition({2.f, 0.f, 0.f});
    auto& mesh = still(gem, Color(0.f, 1.f, 0.f), 2.f);
    mesh.look = ParticleEmitter::Look::Mesh;
    mesh.mesh = quadMesh(-0.5f, -0.5f, 0.5f, 0.5f);

    // The camera looks along +z with x to the right of the picture: the dot on the left.
    const float half = 10.f * std::tan(glm::radians(30.f)); // half the picture's height in world units
    // With half at 5.77, x = -2 falls at 32 - 11.09, column 20, and x = 2 at column 43.
    const int left = int(32.f + (-2.f / half) * 32.f), right = int(32.f + (2.f / half) * 32.f);
    engine::RgbaImage img = shoot(scene, camera);
    EXPECT_GT(img.pixel(left, 32)[0], 200) << px(img.pixel(left, 32));
    EXPECT_LT(img.pixel(left, 32)[1], 40);
    EXPECT_GT(img.pixel(right, 32)[1], 100) << px(img.pixel(right, 32));
    EXPECT_TRUE(near(img.pixel(32, 5), 0, 0, 0)) << "particles drawn where there are none";

    dot.setActive(false);
    // One shot covers both ways of hiding: the dot's node is inactive, while the gem stays active
    // but moves to layer 3, whose bit is cleared here.
    camera.cullingMask = ~(1u << 3);
    gem.setLayer(3);
    img = shoot(scene, camera);
    EXPECT_TRUE(near(img.pixel(left, 32), 0, 0, 0)) << "a hidden emitter was drawn";
    EXPECT_TRUE(near(img.pixel(right, 32), 0, 0, 0)) << "a layer the camera does not see was drawn";
}

TEST_F(ParticleRenderTest, UiEffectsAreDrawnInTheirPlaceAndClippedByMasks) {
    engine::Scene scene;
    auto& camera = addCamera(scene, {0.f, 0.f, -10.f}, Color(0.f, 0.f, 0.f, 1.f));
    engine::Node& canvas = scene.createNode("canvas");
    canvas.addComponent<engine::ui::Canvas>();
    engine::Node& fxNode = scene.createNode("confetti", &canvas);
    // A quarter of 64 columns and half of 64 rows give pixel (16, 32), which is probed below.
    fxNode.addComponent<engine::ui::RectTransform>().setFixed({0.25f, 0.5f}, {10.f, 10.f});
    auto& fx = still(fxNode, Color(0.f, 0.f, 1.f), 200.f);
    fx.space = ParticleEmitter::Space::Local;
    // A second effect inside a mask on the right half that lies beside the mask: cut away.
    engine::Node& mask = scene.createNode("mask", &canvas);
    mask.addComponent<engine::ui::RectTransform>().setFixed({0.75f, 0.8f}, {200.f, 200.f});
    mask.addComponent<engine::ui::RectMask>();
    engine::Node& cut = scene.createNode("cut", &mask);
    cut.addComponent<engine::ui::RectTransform>().setFixed({0.5f, 0.5f}, {10.f, 10.f});
    // The mask reaches 100 below its centre and the 200-wide particle sits 700 below it, so no
    // part of it can show.
    cut.setLocalPosition({0.f, -700.f, 0.f});
    still(cut, Color(1.f, 1.f, 0.f), 200.f).space = ParticleEmitter::Space::Local;

    const engine::RgbaImage img = shoot(scene, camera);
    EXPECT_GT(img.pixel(16, 32)[2], 200) << px(img.pixel(16, 32));
    EXPECT_TRUE(near(img.pixel(48, 32), 0, 0, 0))
        << "an effect outside its mask was drawn " << px(img.pixel(48, 32));
}

TEST(ParticleBatch, ColoursFollowTheGradientFadedOnesAreLeftOutAndPlacesGoThroughTheMap) {
    engine::Scene scene;
    // Raised so that the one-second step below is not cut short; the particles must be exactly 1
    // of their 2 seconds old.
    scene.time().setMaximumDeltaTime(10.f);
    auto& fx = scene.createNode("fx").addComponent<ParticleEmitter>();
    fx.bursts = {{0.f, 3}};
    fx.speedMin = fx.speedMax = 0.f;
    fx.gravity = engine::Vec3(0.f);
    fx.lifetimeMin = fx.lifetimeMax = 2.f;
    fx.sizeMin = fx.sizeMax = 0.5f;
    fx.startColors = {Color(1.f, 0.5f, 1.f, 1.f)};
    fx.colorOverLife = {{0.f, Color(1.f, 1.f, 1.f, 1.f)}, {1.f, Color(0.f, 1.f, 0.f, 0.f)}};
    fx.sizeOverLife = {{0.f, 1.f}, {1.f, 3.f}};
    scene.step(0.f);
    scene.step(1.f); // half way through their lives
    std::vector<render::ParticleInstance> out;
    glm::mat4 shift(1.f);
    shift[3] = glm::vec4(10.f, 0.f, 0.f, 1.f);
    // At half life the gradient gives (0.5, 1, 0.5, 0.5) and the size curve 2, so the expected
    // size is 0.5 x 2 x the scale of 2 passed here.
    render::ParticleBatch::build(fx, shift, 2.f, 1.f, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].x, 10.f);
    EXPECT_NEAR(out[0].size, 0.5f * 2.f * 2.f, 0.05f);
    const uint32_t c = out[0].color;
    EXPECT_NEAR(int(c & 0xff), 128, 3);       // red: 1 x 0.5
    EXPECT_NEAR(int(c >> 8 & 0xff), 128, 3);  // green: 0.5 x 1
    EXPECT_NEAR(int(c >> 16 & 0xff), 128, 3); // blue: 1 x 0.5
    EXPECT_NEAR(int(c >> 24 & 0xff), 128, 3); // alpha: 1 x 0.5
    // The vector still holds three instances, so an empty result also shows that build replaces
    // old contents.
    render::ParticleBatch::build(fx, shift, 2.f, 0.f, out);
    EXPECT_TRUE(out.empty()) << "faded to nothing, they are still handed to the GPU";
}
