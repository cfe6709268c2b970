// The shop upgrades and the effects: inactive pieces the controller shows, in purchase order.

#include <gtest/gtest.h>

#include <set>

#include "content/props/SceneEffects.h"
#include "content/props/ServingLayout.h"
#include "content/props/ShopUpgrades.h"
#include "engine/Camera.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "presentation/timedDisabler.h"

using content::SceneEffects;
using content::ServingLayout;

TEST(ShopUpgrades, AtLeastEightDistinctPiecesWaitInactiveInPurchaseOrder) {
    engine::Scene scene;
    const auto h = content::ShopUpgrades::build(scene);
    ASSERT_GE(h.bgElements.size(), 8u);
    ASSERT_EQ(h.names.size(), h.bgElements.size());
    // A set drops repeats, so equal sizes prove that no two upgrades share a name.
    std::set<std::string> names(h.names.begin(), h.names.end());
    EXPECT_EQ(names.size(), h.names.size());
    for (size_t i = 0; i < h.bgElements.size(); ++i) {
        EXPECT_FALSE(h.bgElements[i]->activeSelf()) << h.names[i];
        // The piece itself is still inactive, so the search has to ask for inactive nodes too, by
        // the true argument.
        EXPECT_FALSE(h.bgElements[i]->getComponentsInChildren<engine::MeshRenderer>(true).empty())
            << h.names[i];
        EXPECT_EQ(h.bgElements[i]->name(), h.names[i]);
    }
}

TEST(SceneEffects, WorldEffectsBurstWhenShownAndSwitchThemselvesOff) {
    engine::Scene scene;
    const auto h = SceneEffects::build(scene);
    ASSERT_EQ(h.moneyFxs.size(), 2u);
    ASSERT_GE(h.decorateFx.size(), 3u);
    // One list for all three kinds, so that every effect runs through the same scene steps and
    // meets the same limits.
    std::vector<engine::Node*> all = h.moneyFxs;
    all.push_back(h.levelCompletedFx);
    all.insert(all.end(), h.decorateFx.begin(), h.decorateFx.end());
    for (engine::Node* fx : all) {
        ASSERT_FALSE(fx->activeSelf()) << fx->name();
        ASSERT_NE(fx->getComponent<presentation::timedDisabler>(), nullptr) << fx->name();
        fx->setActive(true);
    }
    // 12 steps of 1/60 s make 0.2 s: the bursts must have emitted by then and still have particles
    // in the air.
    for (int i = 0; i < 12; ++i)
        scene.step(1.f / 60.f);
    for (engine::Node* fx : all) {
        int alive = 0;
        // An effect may spread its particles over several emitters, so the sum counts; one emitter
        // with nothing alive does not fail it.
        for (const auto* e : fx->getComponentsInChildren<engine::ParticleEmitter>())
            alive += e->particleCount();
        EXPECT_GT(alive, 0) << fx->name() << " shows nothing";
    }
    // Five more seconds, 5.2 s in all since the effects were shown, with nothing here switching
    // them off: each must have done it itself.
    for (int i = 0; i < 5 * 60; ++i)
        scene.step(1.f / 60.f);
    for (engine::Node* fx : all)
        EXPECT_FALSE(fx->activeSelf()) << fx->name() << " is still on";
    // Shown again, it bursts again.
    h.moneyFxs[0]->setActive(true);
    // A single step has to be enough this time, where the first showing was given twelve.
    scene.step(1.f / 60.f);
    EXPECT_GT(h.moneyFxs[0]->getComponentsInChildren<engine::ParticleEmitter>().front()->particleCount(), 0);
}

TEST(SceneEffects, UiBurstsAreCanvasEffectsUnderTheirParent) {
    engine::Scene scene;
    engine::Node& canvas = scene.createNode("canvas");
    canvas.addComponent<engine::ui::Canvas>();
    engine::Node& star = scene.createNode("starFx", &canvas);
    star.addComponent<engine::ui::RectTransform>();
    // The parent is off before the burst is made, so the burst can be active itself and yet wait;
    // the confetti hangs on the canvas and has to start inactive itself.
    star.setActive(false);
    engine::Node& burst = SceneEffects::uiStarBurst(scene, star, 120.f);
    engine::Node& confetti = SceneEffects::uiConfetti(scene, canvas);
    EXPECT_EQ(burst.parent(), &star);
    EXPECT_TRUE(burst.activeSelf());
    EXPECT_FALSE(confetti.activeSelf());
    // Showing the star is all that sets its burst going; the confetti needs its own switch.
    star.setActive(true);
    confetti.setActive(true);
    scene.step(1.f / 60.f);
    for (engine::Node* n : {&burst, &confetti}) {
        const auto* e = n->getComponent<engine::ParticleEmitter>();
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->onCanvas());
        EXPECT_GT(e->particleCount(), 0) << n->name();
    }
}

TEST(ServingLayout, ThePhotoCamerasAreOffSeeTheirLayersAndFrameTheWholeIceCream) {
    engine::Scene scene;
    const auto h = ServingLayout::build(scene);
    struct Case {
        engine::Camera* camera;
        engine::Vec3 spot;
        uint32_t mask;
        float top; ///< the highest point that must show
    };
    for (const Case& c : {Case{h.targetCam, ServingLayout::targetSpot, ServingLayout::targetMask(),
                               ServingLayout::tallestStack},
                          Case{h.galleryCam, ServingLayout::servingSpot, ServingLayout::galleryMask(),
                               ServingLayout::tallestStack + 0.8f}}) {
        EXPECT_FALSE(c.camera->enabled()) << "the frame never draws it to the screen";
        EXPECT_EQ(c.camera->cullingMask, c.mask);
        // Aspect 1, as the photos are square. The view matrix applies first, then the projection.
        const glm::mat4 vp = c.camera->projectionMatrix(1.f) * c.camera->viewMatrix();
        // The cone's tip, the rim's edge, the widest stack and the top: all in the square.
        for (const engine::Vec3 p :
             {engine::Vec3(0.f, ServingLayout::counterTop + 0.33f, 0.f), engine::Vec3(1.9f, 0.f, 0.f),
              engine::Vec3(-1.9f, 1.f, 0.f), engine::Vec3(0.f, c.top, 0.f)}) {
            // The points are offsets from the case's spot; w = 1 makes them positions, so the
            // camera's translation counts.
            const glm::vec4 clip = vp * glm::vec4(c.spot + p, 1.f);
            // After the division by w the picture spans -1 to 1, so 0.95 keeps a margin of 2.5 %
            // of the width at each side.
            EXPECT_LT(std::abs(clip.x / clip.w), 0.95f);
            EXPECT_LT(std::abs(clip.y / clip.w), 0.95f);
            // A point behind the camera has a negative w and could still pass the two checks above
            // after the division.
            EXPECT_GT(clip.w, 0.f);
        }
    }
    // A mask holds one bit per layer. The gallery camera has to see the strands, while the target
    // camera must leave out whatever lies on the serving layer.
    EXPECT_TRUE(ServingLayout::galleryMask() & (1u << ServingLayout::strandLayer));
    EXPECT_FALSE(ServingLayout::targetMask() & (1u << ServingLayout::servingLayer));
}
