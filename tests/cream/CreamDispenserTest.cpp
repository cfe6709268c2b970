#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "cream/CreamParticle.h"
#include "cream/CreamRenderer.h"
#include "cream/QuietPour.h"
#include "cream/skin/CreamSkin.h"
#include "edition/Edition.h"
#include "engine/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "testsupport/PourHarness.h"
#include "testsupport/PourRecorder.h"

namespace {

using cream::CreamDispenser;
using cream::PourHarness;
using cream::PourSetup;

using cream::testing::quietSetup;

// Plays a small script straight on the dispenser: "p0" presses tap 0, "r1" releases tap 1 and "s100"
// makes 100 emission steps.
void play(CreamDispenser& d, const std::string& script) {
    std::istringstream in(script);
    std::string word;
    while (in >> word) {
        const int n = std::stoi(word.substr(1));
        if (word[0] == 'p')
            d.StartPouring(n);
        else if (word[0] == 'r')
            d.StopPouring(n);
        else
            for (int i = 0; i < n; ++i)
                d.generateCream();
    }
}

struct ReportCase {
    const char* name;
    const char* script;
    std::array<int, 3> portions;
    std::vector<int> pair;
    int strands;
};

class EmissionReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(EmissionReport, PortionsPairAndStrands) {
    const ReportCase& c = GetParam();
    PourHarness h(quietSetup());
    play(h.dispenser(), c.script);
    EXPECT_EQ(h.controller().portions, c.portions);
    EXPECT_EQ(h.dispenser().activeFlavorID, c.pair);
    EXPECT_EQ(int(h.dispenser().strands.size()), c.strands);
    // Skin k belongs to strand k: both lists grow together.
    EXPECT_EQ(h.renderer().creamSkins.size(), h.dispenser().strands.size());
}

INSTANTIATE_TEST_SUITE_P(
    Taps, EmissionReport,
    ::testing::Values(
        ReportCase{"OneTap", "p0 s100", {100, 0, 0}, {0, 0}, 1},
        ReportCase{"TwoTaps", "p0 p1 s100", {50, 50, 0}, {0, 1}, 2},
        ReportCase{"TwoTapsOddSteps", "p0 p1 s99", {50, 50, 0}, {0, 1}, 2},
        // The first two-tap step sets the flag; single-tap steps leave it set; the next two-tap phase
        // then starts with a silent step.
        ReportCase{"FlagLeftSetSilencesFirstStep", "p0 p1 s1 r1 s3 p2 s1", {4, 1, 0}, {0, 2}, 4},
        ReportCase{"FlagLeftSetHundredSteps", "p0 p1 s1 r1 s3 p2 s100", {54, 1, 50}, {0, 2}, 4},
        ReportCase{"ThirdTapReplacesOlder", "p0 p1 p2 s100", {0, 50, 50}, {1, 2}, 3},
        ReportCase{"ReleaseOfReplacedTapChangesNothing", "p0 p1 p2 r0 s100", {0, 50, 50}, {1, 2}, 3},
        ReportCase{"ReleaseOneOfTwo", "p0 p1 r0 s100", {0, 100, 0}, {1, 1}, 3},
        ReportCase{"ReleaseSecondOfTwo", "p0 p1 r1 s100", {100, 0, 0}, {0, 0}, 3},
        ReportCase{"ReleaseBoth", "p0 p1 r0 r1 s100", {0, 0, 0}, {}, 3},
        ReportCase{"SameTapAgain", "p0 p0 s10", {10, 0, 0}, {0, 0}, 2},
        ReportCase{"ReleaseUnheldTap", "p0 r2 s10", {10, 0, 0}, {0, 0}, 1},
        ReportCase{"PourAgainAfterStop", "p0 s5 r0 s5 p1 s5", {5, 5, 0}, {1, 1}, 2}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(CreamDispenser, EveryStepEmitsOneParticleAtTheNozzleWithTheCurrentHeight) {
    PourHarness h(quietSetup());
    CreamDispenser& d = h.dispenser();
    d.StartPouring(0);
    h.step(); // a frame with a known dt for the lowering
    const float before = d.height;
    const float speed = d.rotationSpeed;
    const size_t count = d.strands.back().Particles.size();
    d.generateCream();
    ASSERT_EQ(d.strands.back().Particles.size(), count + 1);
    cream::CreamParticle* p = d.strands.back().Particles.back().get();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->node().position(), d.creamTap->position());
    EXPECT_EQ(p->node().parent(), nullptr);
    EXPECT_EQ(p->maxDistance, before); // the value from before this step's lowering
    EXPECT_EQ(p->fallInitialSpeed, d.pourInitialSpeed);
    EXPECT_EQ(p->fallAcceleration, d.pourGravity);
    EXPECT_EQ(p->dispenser.get(), &d);
    // The step lowers the plane by the nozzle's turn in one frame of the game's 60 frames per second.
    EXPECT_FLOAT_EQ(d.height, before - d.thickness * speed * (1.f / 60.f) / 360.f);
}

TEST(CreamDispenser, NothingIsEmittedOrReportedWhileNotPouring) {
    PourHarness h(quietSetup());
    CreamDispenser& d = h.dispenser();
    const float height = d.height;
    const size_t nodes = h.scene().nodeCount();
    d.generateCream();
    h.step(30);
    EXPECT_EQ(h.controller().portions, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(h.scene().nodeCount(), nodes);
    EXPECT_EQ(d.height, height);
}

// The emission timer makes up for long frames and every step lowers the landing plane by the same
// amount: one tap pours 50 portions per second of game time at any frame rate, and the stack rises by the
// same height per turn (5/6 of a thickness: 72 steps a turn, each 250/60 degrees of the turn).
class EmissionRate : public ::testing::TestWithParam<float> {};

TEST_P(EmissionRate, FiftyStepsPerSecondAndOneRisePerTurnAtAnyFrameRate) {
    PourSetup s = quietSetup();
    s.dt = 1.f / GetParam();
    s.rotationSpeed = 250.f;
    PourHarness h(s);
    CreamDispenser& d = h.dispenser();
    d.StartPouring(0);
    // Let the spin-up tween finish, then measure two seconds at full speed.
    h.step(int(std::lround(0.5f * GetParam())));
    const int before = h.controller().portions[0];
    const float heightBefore = d.height;
    const int frames = int(std::lround(2.f * GetParam()));
    h.step(frames);
    EXPECT_NEAR(h.controller().portions[0] - before, 100, 1);
    const float perStep = d.thickness * 250.f / 60.f / 360.f;
    EXPECT_NEAR(heightBefore - d.height, float(h.controller().portions[0] - before) * perStep, 1e-4f);

    // The rise per turn of the nozzle, over three seconds.
    const float start = d.height;
    float turned = 0.f;
    for (int f = 0; f < frames * 3 / 2; ++f) {
        turned += d.rotationSpeed * s.dt;
        h.step();
    }
    EXPECT_NEAR((start - d.height) / (turned / 360.f) / d.thickness, 5.f / 6.f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, EmissionRate,
                         ::testing::Values(144.f, 60.f, 50.f, 30.f, 20.f, 8.f));

TEST(CreamDispenser, ReleaseOfOneOfTwoStartsASingleColourStrand) {
    PourHarness h(quietSetup());
    CreamDispenser& d = h.dispenser();
    const auto flavors = PourHarness::defaultFlavors();
    d.StartPouring(0);
    d.StartPouring(1);
    const auto twoColour = d.currentMaterial();
    ASSERT_TRUE(twoColour);
    EXPECT_EQ(twoColour->getColor("_Color1"), flavors.flavorData[0].creamColor);
    EXPECT_EQ(twoColour->getColor("_Color2"), flavors.flavorData[1].creamColor);

    d.StopPouring(0);
    EXPECT_EQ(d.activeFlavorID, (std::vector<int>{1, 1}));
    ASSERT_EQ(d.strands.size(), 3u);
    EXPECT_TRUE(d.strands.back().Particles.empty());
    const auto single = d.currentMaterial();
    ASSERT_NE(single, twoColour);
    EXPECT_EQ(single->getColor("_Color1"), flavors.flavorData[1].creamColor);
    EXPECT_EQ(single->getColor("_Color2"), flavors.flavorData[1].creamColor);
    EXPECT_EQ(d.color1, d.color2);
    // The earlier strand keeps its own two colours and the base material is untouched.
    EXPECT_EQ(twoColour->getColor("_Color1"), flavors.flavorData[0].creamColor);
    EXPECT_EQ(d.flavorMat->getColor("_Color1"), engine::Color::white());
    EXPECT_TRUE(d.IsPouring());
}

TEST(CreamDispenser, StrandNodesFollowTheFixedChildrenOnTheirLayerWithTheirMaterialAndSkin) {
    PourHarness h(quietSetup());
    CreamDispenser& d = h.dispenser();
    d.node().setPosition(engine::Vec3(0.5f, 0.25f, -0.5f));
    play(d, "p0 s3 p1 s3 r0 s3");
    ASSERT_EQ(d.strands.size(), 3u);
    ASSERT_EQ(d.node().childCount(), 2 + 3);
    EXPECT_EQ(d.node().child(0).name(), "creamTap");
    EXPECT_EQ(d.node().child(1).name(), "dispenserArm");
    std::vector<std::shared_ptr<engine::Material>> materials;
    for (int k = 0; k < 3; ++k) {
        engine::Node& strand = d.node().child(2 + k);
        EXPECT_EQ(strand.layer(), CreamDispenser::kStrandLayer);
        EXPECT_EQ(strand.position(), d.node().position());
        EXPECT_EQ(strand.rotation(), engine::Quat(1.f, 0.f, 0.f, 0.f));
        auto* skin = strand.getComponent<cream::CreamSkin>();
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(h.renderer().creamSkins[size_t(k)].get(), skin);
        materials.push_back(strand.getComponent<engine::MeshRenderer>()->material);
        EXPECT_EQ(d.strands[size_t(k)].Particles.size(), 3u);
    }
    EXPECT_NE(materials[0], materials[1]);
    EXPECT_NE(materials[1], materials[2]);
    EXPECT_EQ(materials[2], d.currentMaterial());
}

TEST(CreamDispenser, InitPlacesTheNozzleAndDressesTheTaps) {
    PourSetup s = quietSetup();
    s.flavors = {2, 0, 1};
    s.height = 3.f;
    s.armRadius = 1.25f;
    PourHarness h(s);
    CreamDispenser& d = h.dispenser();
    EXPECT_EQ(d.creamTap->position(), engine::Vec3(0.f, 3.f, 1.25f));
    EXPECT_TRUE(d.strands.empty());
    EXPECT_EQ(d.gameManager(), &h.controller());
    const auto table = PourHarness::defaultFlavors();
    std::vector<std::shared_ptr<engine::Material>> tapMaterials;
    for (int k = 0; k < 3; ++k) {
        const auto& flavor = table.flavorData[size_t(s.flavors[size_t(k)])];
        auto& tapMaterial = d.taps[size_t(k)]->child(0).getComponent<engine::MeshRenderer>()->material;
        EXPECT_EQ(tapMaterial->color(), flavor.tapColor);
        tapMaterials.push_back(tapMaterial);
        EXPECT_EQ(d.tapBtns[size_t(k)]->child(0).getComponent<engine::ui::Image>()->color,
                  flavor.tapBtnColor);
        EXPECT_EQ(d.tapBtns[size_t(k)]->parent()->child(1).getComponent<engine::ui::Text>()->text,
                  edition::Edition::isChinese() ? flavor.flavorNameCN : flavor.flavorName);
    }
    // Slot 1 holds flavour 0: the label is in the edition's language (this test also runs in the
    // Chinese edition's build).
    EXPECT_EQ(d.tapBtns[1]->parent()->child(1).getComponent<engine::ui::Text>()->text,
              edition::Edition::isChinese() ? "香草" : "Vanilla");
    EXPECT_NE(tapMaterials[0], tapMaterials[1]);
}

TEST(CreamDispenser, OrbitKeepsHeightAndRadiusAndTurnsOnlyWhenAllowed) {
    PourHarness h(quietSetup());
    CreamDispenser& d = h.dispenser();
    d.armRadius = 2.f;
    engine::Node& n = h.scene().createNode("probe");
    n.setPosition(engine::Vec3(0.f, 1.5f, 0.5f));

    d.allowRotation = false;
    d.Orbit(n, 90.f);
    EXPECT_EQ(n.position(), engine::Vec3(0.f, 1.5f, 2.f)); // pulled out to the radius, not turned

    d.allowRotation = true;
    d.Orbit(n, 90.f);
    const engine::Vec3 p = n.position();
    EXPECT_FLOAT_EQ(p.y, 1.5f);
    EXPECT_NEAR(std::hypot(p.x, p.z), 2.f, 1e-5f);
    EXPECT_NEAR(engine::vec::angle(engine::Vec3(0.f, 0.f, 1.f), engine::Vec3(p.x, 0.f, p.z)), 90.f, 1e-3f);
}

TEST(CreamDispenser, TurnsAreCountedWithTheRemainderDroppedAtSixtyFramesPerSecond) {
    PourHarness h(quietSetup());
    CreamDispenser& d = h.dispenser();
    d.StartPouring(0);
    h.step(10); // past the spin-up
    ASSERT_EQ(d.rotationSpeed, 250.f);
    // Finish the turn in progress; the frame that passes 360 restarts the angle at exactly 0.
    while (d.dispenserRotations == 0)
        h.step();
    EXPECT_EQ(d.coveredAngle, 0.f);
    // 250/60 degrees a frame: 86 frames reach 358.3, the 87th passes 360. With the remainder carried
    // over, some turns would take only 86 frames.
    for (int turn = 2; turn <= 6; ++turn) {
        int frames = 0;
        while (d.dispenserRotations < turn) {
            h.step();
            ++frames;
        }
        EXPECT_EQ(frames, 87) << "turn " << turn;
        EXPECT_EQ(d.coveredAngle, 0.f);
    }
}

TEST(CreamDispenser, NozzleWaitsForTheFirstLandingWhileTurnsAndHeightGoOn) {
    PourSetup s = quietSetup();
    s.pourInitialSpeed = 0.f;
    s.pourGravity = -1.5f; // a slow fall of 2.5 units: about 1.8 s, longer than a turn
    PourHarness h(s);
    CreamDispenser& d = h.dispenser();
    const engine::Vec3 nozzle = d.creamTap->position();
    const float height = d.height;
    d.StartPouring(0);
    bool turnedEarly = false;
    int landedFrame = -1;
    for (int f = 0; f < 200 && landedFrame < 0; ++f) {
        h.step();
        const auto& first = d.strands[0].Particles;
        if (!first.empty() && !first.front()->falling())
            landedFrame = f;
        else if (d.creamTap->position() != nozzle)
            turnedEarly = true;
    }
    ASSERT_GE(landedFrame, 0);
    EXPECT_FALSE(turnedEarly);
    EXPECT_GE(d.dispenserRotations, 1); // turns were counted all the same
    EXPECT_LT(d.height, height);        // and the landing plane rose
    // The landing switched rotation on at the end of its frame; the nozzle turns from the next.
    EXPECT_TRUE(d.allowRotation);
    EXPECT_EQ(d.creamTap->position(), nozzle);
    h.step();
    EXPECT_NE(d.creamTap->position(), nozzle);
}

TEST(CreamDispenser, TapVisualsFollowThePair) {
    PourHarness h(quietSetup());
    CreamDispenser& d = h.dispenser();
    auto settle = [&] { h.step(40); };
    auto pressed = [&](int k) {
        const float angle = d.taps[size_t(k)]->eulerAngles().x;
        const float y = d.tapBtns[size_t(k)]->localPosition().y;
        const bool down = std::fabs(angle - 330.f) < 0.05f && std::fabs(y) < 1e-3f;
        const bool up = (angle < 0.05f || angle > 359.95f) && std::fabs(y - 12.5f) < 1e-3f;
        EXPECT_TRUE(down || up) << "tap " << k << " half way: " << angle << ", " << y;
        return down;
    };
    d.StartPouring(0);
    d.StartPouring(1);
    settle();
    EXPECT_TRUE(pressed(0));
    EXPECT_TRUE(pressed(1));
    EXPECT_FALSE(pressed(2));

    d.StartPouring(2); // [1, 2]: tap 0 is raised although its button is held
    settle();
    EXPECT_FALSE(pressed(0));
    EXPECT_TRUE(pressed(1));
    EXPECT_TRUE(pressed(2));

    d.StopPouring(0); // not in the pair: only the taps outside the pair are raised
    settle();
    EXPECT_FALSE(pressed(0));
    EXPECT_TRUE(pressed(1));
    EXPECT_TRUE(pressed(2));

    d.StopPouring(1);
    d.StopPouring(2);
    settle();
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(pressed(k));
}

TEST(CreamDispenser, EveryPressSpinsTheNozzleUpFromRest) {
    PourHarness h(quietSetup());
    CreamDispenser& d = h.dispenser();
    d.StartPouring(0);
    EXPECT_EQ(d.rotationSpeed, 0.f);
    h.step();
    EXPECT_GT(d.rotationSpeed, 0.f);
    EXPECT_LT(d.rotationSpeed, 250.f);
    h.step(10);
    EXPECT_EQ(d.rotationSpeed, 250.f);
    d.StartPouring(1);
    EXPECT_EQ(d.rotationSpeed, 0.f);
    h.step(10);
    EXPECT_EQ(d.rotationSpeed, 250.f);
}

TEST(CreamDispenser, StrandBridgeStaysUnarmedUnlessArmed) {
    PourHarness h(quietSetup());
    CreamDispenser& d = h.dispenser();
    play(d, "p0 s4 p1");
    // Unarmed, as in the game: the new strand waits for the next emitted particle.
    EXPECT_FALSE(d.strandBridgeArmed());
    EXPECT_TRUE(d.strands[1].Particles.empty());

    // Armed, but with joining switched off: no copy, and the bridge stays armed.
    play(d, "s4");
    d.attachFlavours = false;
    d.armStrandBridge();
    play(d, "r0");
    ASSERT_EQ(d.strands.size(), 3u);
    EXPECT_TRUE(d.strands[2].Particles.empty());
    EXPECT_TRUE(d.strandBridgeArmed());

    // Armed and joining: the new strand starts with a copy of the last particle of the one before.
    play(d, "s4");
    d.attachFlavours = true;
    h.step(); // the last particle is under way when the strand changes
    cream::CreamParticle* last = d.strands[2].Particles.back().get();
    ASSERT_TRUE(last->falling());
    const size_t lastCount = d.strands[2].Particles.size();
    play(d, "p2");
    ASSERT_EQ(d.strands.size(), 4u);
    EXPECT_FALSE(d.strandBridgeArmed());
    EXPECT_EQ(d.strands[2].Particles.size(), lastCount);
    ASSERT_EQ(d.strands[3].Particles.size(), 1u);
    cream::CreamParticle* copy = d.strands[3].Particles.front().get();
    ASSERT_NE(copy, last);
    EXPECT_EQ(copy->node().position(), last->node().position());
    EXPECT_EQ(copy->node().parent(), nullptr);
    EXPECT_EQ(copy->dispenser.get(), &d);
    // The copy carries on with its original's fall and comes to rest on the same plane.
    h.step(60);
    EXPECT_FALSE(copy->falling());
    EXPECT_FALSE(last->falling());
    EXPECT_EQ(copy->node().position().y, last->node().position().y);
    EXPECT_EQ(copy->startPosition(), last->startPosition());
}

} // namespace
