// The customers: distinct figures under a randomCustomer, each with a tagged hand, its skin, its
// bubbles, and an animator whose "pickup" and "pickupwow" reactions take the cone once, in time for the
// controller's pay-out.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include <glm/geometric.hpp>

#include "content/props/ConeLineup.h"
#include "content/props/CustomerClips.h"
#include "content/props/CustomerFigures.h"
#include "content/props/ServingLayout.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/ui/Image.h"
#include "presentation/randomCustomer.h"
#include "presentation/randomEmoji.h"
#include "presentation/skinColorChanger.h"

using content::CustomerFigures;
using content::ServingLayout;

namespace {

/// Every node below `root` (itself included) with the tag.
int tagged(const engine::Node& root, const std::string& tag) {
    // The root counts too, so a figure whose own root wore the tag as well as its hand would give
    // 2 and fail the check for exactly one.
    int n = root.tag() == tag ? 1 : 0;
    for (int i = 0; i < root.childCount(); ++i)
        n += tagged(root.child(i), tag);
    return n;
}

} // namespace

TEST(Customers, EachFigureHasAHandItsSkinItsBubblesAndAnAnimatorWithBothReactions) {
    engine::Scene scene;
    const auto h = CustomerFigures::build(scene, {});
    ASSERT_NE(h.customers, nullptr);
    EXPECT_EQ(h.customers->getComponent<presentation::randomCustomer>(), h.chooser);
    ASSERT_GE(h.figures.size(), 5u);
    // The counts must agree because the loop below pairs child i with figure i; an extra node
    // among the children would shift the pairs.
    ASSERT_EQ(h.customers->childCount(), int(h.figures.size())) << "nothing but figures under customers";
    std::set<std::string> names;
    for (size_t i = 0; i < h.figures.size(); ++i) {
        const auto& f = h.figures[i];
        names.insert(f.root->name());
        EXPECT_EQ(&h.customers->child(int(i)), f.root);
        EXPECT_FALSE(f.root->activeSelf()) << "randomCustomer shows one";
        EXPECT_EQ(tagged(*f.root, "hand"), 1) << f.root->name();
        ASSERT_NE(f.hand, nullptr);
        EXPECT_EQ(f.hand->tag(), "hand");
        EXPECT_TRUE(f.hand->isChildOf(*f.root));
        ASSERT_NE(f.animator, nullptr);
        ASSERT_TRUE(f.animator->controller);
        EXPECT_EQ(f.animator->controller->parameters.count("pickup"), 1u);
        EXPECT_EQ(f.animator->controller->parameters.count("pickupwow"), 1u);
        ASSERT_NE(f.skin, nullptr);
        EXPECT_GE(f.skin->skinMats.size(), 3u);
        EXPECT_GE(f.skin->smr.size(), 3u);
        for (const auto* e : {f.emoji, f.wowEmoji}) {
            ASSERT_NE(e, nullptr);
            EXPECT_GE(e->emojis.size(), 3u);
            EXPECT_NE(e->getComponent<engine::ui::Image>(), nullptr);
        }
        EXPECT_FALSE(f.bubble->activeSelf());
        EXPECT_FALSE(f.wowBubble->activeSelf());
    }
    EXPECT_EQ(names.size(), h.figures.size());
}

TEST(Customers, TheSkinOfTheLevelGoesOnEveryPartThatWearsIt) {
    engine::Scene scene;
    const auto h = CustomerFigures::build(scene, {});
    // The chooser is switched off before the first step so that it cannot pick a single figure;
    // the test shows all of them itself.
    h.chooser->setEnabled(false);
    for (const auto& f : h.figures)
        f.root->setActive(true);
    // The woken components get their first frame here, and the materials are read only after it.
    scene.step(1.f / 60.f);
    for (const auto& f : h.figures) {
        // The first renderer serves as the reference. It must wear one of the figure's own skin
        // materials and all the others must wear the same one, so a figure with two valid but
        // different skins fails. Which skin was chosen does not matter.
        const auto worn = f.skin->smr.front()->material;
        EXPECT_NE(std::find(f.skin->skinMats.begin(), f.skin->skinMats.end(), worn), f.skin->skinMats.end());
        for (const auto& r : f.skin->smr)
            EXPECT_EQ(r->material, worn) << f.root->name();
    }
}

// Each figure's reaction, stepped frame by frame after the controller sets the parameter: the hand takes
// the cone exactly once, where the cone stands, before the pay-out (the controller pays 1.7 + 1 s after
// "pickup" and 2.25 + 1 s after "pickupwow"), and the figure leaves with it out of the shop's view.
TEST(Customers, TheHandTakesTheConeOnceAtTheCounterBeforeThePayOutAndLeavesWithIt) {
    struct Case {
        const char* parameter;
        float payOut;
        const char* bubble;
    };
    // The limits come out at 2.7 s and 3.25 s. With the half second of margin demanded below, the
    // cone has to be in the hand before 2.2 s and 2.75 s.
    const Case cases[] = {{"pickup", 1.7f + 1.f, "bubble"}, {"pickupwow", 2.25f + 1.f, "wowBubble"}};
    for (const Case& c : cases) {
        // Every pairing of reaction and figure gets a scene of its own, twelve in all, because the
        // pickup moves the cone under the hand and the next run needs it back at the counter.
        for (size_t i = 0; i < 6; ++i) {
            engine::Scene scene;
            const auto cones = content::ConeLineup::build(scene, ServingLayout::coneSettings());
            engine::Node& cone = *cones.cones[3];
            cone.setActive(true);
            // A list and not a single time, so that a second pickup shows as a size of 2 and does
            // not just overwrite the first.
            std::vector<float> takenAt;
            engine::Vec3 handAt(0.f);
            float seconds = 0.f;
            CustomerFigures::Settings settings;
            // The callback has to be in the settings before the figures are built, when no hand
            // exists yet. It captures this variable by reference and so sees the hand assigned
            // after build(); it must not run before that.
            engine::Node* hand = nullptr;
            settings.onPickup = [&](engine::Node& who) {
                takenAt.push_back(seconds);
                handAt = hand->position();
                EXPECT_EQ(who.findChild("hand"), hand);
                // What the controller's pickup does: the cone goes into the hand, keeping its place.
                cone.setParent(hand, true);
            };
            const auto h = CustomerFigures::build(scene, settings);
            ASSERT_LT(i, h.figures.size());
            const auto& f = h.figures[i];
            hand = f.hand;
            h.chooser->setEnabled(false);
            f.root->setActive(true);
            // This frame wakes the figure before its waiting place is read and the parameter is
            // set. It is not counted in seconds, which therefore run from the moment of the
            // parameter, as the pay-out times do.
            scene.step(1.f / 60.f);
            const float left = f.root->position().x;
            f.animator->setBool(c.parameter, true);
            // Six seconds reach well past the later pay-out at 3.25 s, which leaves room for the
            // walk out and for an unwanted second pickup to show. The time is advanced after each
            // step, so a pickup in the very first step is noted as 0.
            for (; seconds < 6.f; seconds += 1.f / 60.f)
                scene.step(1.f / 60.f);
            const std::string what = f.root->name() + " " + c.parameter;
            ASSERT_EQ(takenAt.size(), 1u) << what;
            EXPECT_GT(takenAt[0], 0.8f) << what << ": it has to walk in first";
            EXPECT_LT(takenAt[0], c.payOut - 0.5f) << what << ": the cone is taken before the money shows";
            // handAt was stored inside the callback, so this measures the hand at the moment of
            // the grab and not where it ended up.
            EXPECT_LT(glm::length(handAt - ServingLayout::grabPoint), 0.12f)
                << what << ": the hand is not at the cone";
            EXPECT_TRUE(f.root->findChild(c.bubble)->activeSelf()) << what;
            // After the pickup the cone is a child of the hand, so it gets this far to the side
            // only by being carried.
            EXPECT_GT(cone.position().x, 5.f) << what << ": it leaves with the cone";
            // The dot product of the two unit vectors is the cosine of the cone's tilt: 0.9 allows
            // about 25 degrees. It is taken once, at the end of the walk.
            EXPECT_GT(glm::dot(engine::vec::rotate(cone.rotation(), engine::vec::up), engine::vec::up), 0.9f)
                << what << ": the cone is carried upright";
            EXPECT_GE(left, 5.f) << what << ": it waits out of sight";
        }
    }
}
