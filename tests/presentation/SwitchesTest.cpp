/*
 * Checks two small components that switch nodes on or off. One lights another node on the first
 * scene step after it is added; the other switches its own node off once a delay has passed since
 * it was last enabled. The timing tests stop one frame short of the deadline, check that the node
 * is still on, and then step that last frame.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "presentation/starFx.h"
#include "presentation/timedDisabler.h"
#include "support/SceneFixture.h"

using engine::Node;
using presentation::starFx;
using presentation::timedDisabler;

namespace {

constexpr float kDt = 1.f / 64.f;
using Switches = testsupport::SceneFixture;

} // namespace

TEST_F(Switches, StarFxLightsItsStarWhenItStarts) {
    Node& star = scene.createNode("star");
    Node& lit = scene.createNode("lit", &star);
    lit.setActive(false);
    star.addComponent<starFx>().activeT = &lit;
    EXPECT_FALSE(lit.activeSelf());
    scene.step(kDt);
    EXPECT_TRUE(lit.activeSelf());

    engine::LogCapture log;
    scene.createNode("bare star").addComponent<starFx>();
    scene.step(kDt);
    EXPECT_EQ(log.count("starFx on 'bare star': no object"), 1);
}

TEST_F(Switches, TimedDisablerSwitchesOffAfterEachEnabling) {
    Node& fx = scene.createNode("fx");
    fx.addComponent<timedDisabler>().delay = 1.f;
    // 63 of the 64 frames in a second: the node must still be on here and go off with the next
    // one.
    stepSeconds(1.0 - kDt, kDt);
    EXPECT_TRUE(fx.activeSelf());
    scene.step(kDt);
    EXPECT_FALSE(fx.activeSelf());

    stepSeconds(0.5, kDt);
    fx.setActive(true);
    stepSeconds(1.0 - kDt, kDt);
    EXPECT_TRUE(fx.activeSelf());
    scene.step(kDt);
    EXPECT_FALSE(fx.activeSelf());
}

TEST_F(Switches, ReEnablingGivesAFullLifetimeWhateverWasPending) {
    Node& fx = scene.createNode("fx");
    fx.addComponent<timedDisabler>().delay = 1.f;
    // Enabled at 0 s, switched off at 0.5 s and on again at 0.75 s. The first switch-off would
    // fall at 1.0 s, but the node has to last until 1.75 s.
    stepSeconds(0.5, kDt);
    fx.setActive(false); // switched off early by someone else; its switch-off is still pending
    stepSeconds(0.25, kDt);
    fx.setActive(true);
    stepSeconds(1.0 - kDt, kDt); // past the first enabling's second
    EXPECT_TRUE(fx.activeSelf());
    scene.step(kDt);
    EXPECT_FALSE(fx.activeSelf());

    // The behaviour itself disabled and enabled again counts the same.
    fx.setActive(true);
    auto* disabler = fx.getComponent<timedDisabler>();
    stepSeconds(0.5, kDt);
    // Happens 0.5 s into the lifetime without a step in between, so the count has to restart from
    // the enabling itself. A leftover switch-off would strike halfway through the next stretch.
    disabler->setEnabled(false);
    disabler->setEnabled(true);
    stepSeconds(1.0 - kDt, kDt);
    EXPECT_TRUE(fx.activeSelf());
    scene.step(kDt);
    EXPECT_FALSE(fx.activeSelf());
}
