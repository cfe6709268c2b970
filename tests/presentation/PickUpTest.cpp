/*
 * Checks the moment the customer's hand takes the finished cone. The fixture plays a short pour
 * through the game controller and keeps the resulting strands; a test then calls pickup() on the
 * relay, as an animation event would, and looks at parents and world positions. The failing cases
 * take away one needed thing at a time and expect a message and an unchanged scene.
 */
#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "presentation/pickUp.h"

namespace {

using gametest::GameFixture;

/// A level poured in three strands (tap 0, both taps, tap 1), ready for the customer to take it.
class PickUp : public GameFixture {
protected:
    // Three spells of 0.2 s give the three strands: tap 0 alone, both taps together, then tap 1
    // alone. The dispenser's first two children are the nozzle and the arm, so strands are
    // collected from index 2 on.
    void SetUp() override {
        GameFixture::SetUp();
        returningPlayer();
        load();
        gm().startPouring(0);
        play(0.2);
        gm().startPouring(1);
        play(0.2);
        gm().stopPouring(0);
        play(0.2);
        engine::Node& d = h.dispenser->node();
        for (int i = 2; i < d.childCount(); ++i)
            strands.push_back(&d.child(i));
        gm().stopPouring(1);
        frame();
    }

    presentation::pickUp& relay() { return *h.hand->parent()->getComponent<presentation::pickUp>(); }

    std::vector<engine::Node*> strands;
};

TEST_F(PickUp, TheHandTakesTheConeWithEveryStrandAndItsDecoration) {
    ASSERT_EQ(strands.size(), 3u);
    engine::Node& cone = *gm().cones[0];
    // World positions are noted before the call, because the strands then change parent and their
    // local positions no longer compare.
    std::vector<engine::Vec3> places;
    for (engine::Node* s : strands)
        places.push_back(s->position());
    const engine::Vec3 coneAt = cone.position();

    relay().pickup();
    EXPECT_EQ(cone.parent(), h.hand);
    EXPECT_EQ(cone.position(), coneAt) << "the world placement is kept";
    EXPECT_EQ(h.dispenser->node().childCount(), 2) << "only the nozzle and the arm stay";
    for (size_t k = 0; k < strands.size(); ++k) {
        EXPECT_EQ(strands[k]->parent(), &cone);
        EXPECT_FALSE(strands[k]->getComponent<cream::CreamSkin>()->enabled())
            << "the tube keeps its last shape";
        EXPECT_LT(glm::length(strands[k]->position() - places[k]), 1e-4f);
    }

    // Held to the side by the cone's holding offset, over a tenth of a second.
    play(0.2);
    EXPECT_NEAR(cone.position().x, coneAt.x + 0.5f, 1e-4f);
    for (size_t k = 0; k < strands.size(); ++k)
        EXPECT_NEAR(strands[k]->position().x, places[k].x + 0.5f, 1e-4f) << "the cream moves with its cone";

    // The hand moves: everything goes along.
    h.hand->setPosition(h.hand->position() + engine::Vec3(0.f, 3.f, 0.f));
    EXPECT_NEAR(strands[0]->position().y, places[0].y + 3.f, 1e-4f);

    // A second call (a repeated animation event) moves nothing again.
    relay().pickup();
    // Twice the length of the sideways move, so a second move would have finished and shown as 1.0
    // instead of 0.5.
    play(0.2);
    EXPECT_NEAR(cone.position().x, coneAt.x + 0.5f, 1e-4f);
}

TEST_F(PickUp, WithoutAHandOrAShownConeNothingMoves) {
    engine::LogCapture log;
    gm().cones[0]->setActive(false);
    relay().pickup();
    EXPECT_EQ(log.count("no cone is shown"), 1);
    EXPECT_EQ(h.dispenser->node().childCount(), 5);
    // The cone is shown again so that the missing tag is the only thing wrong in the second half.
    // The relay is reached through the fixture's pointer, so it is still found without the tag.
    gm().cones[0]->setActive(true);

    h.hand->setTag("Untagged");
    relay().pickup();
    EXPECT_EQ(log.count("no object tagged \"hand\""), 1);
    EXPECT_EQ(gm().cones[0]->parent()->name(), "coneHolder");
    EXPECT_EQ(h.dispenser->node().childCount(), 5);
}

TEST(PickUpAlone, ARelayWithoutAControllerOnlyLogs) {
    engine::Scene scene;
    auto& relay = scene.createNode("customer").addComponent<presentation::pickUp>();
    // The step comes before the capture, so the count covers only what pickup() itself logs.
    scene.step(0.016f);
    engine::LogCapture log;
    relay.pickup();
    EXPECT_EQ(log.count("no game controller"), 1);
}

} // namespace
