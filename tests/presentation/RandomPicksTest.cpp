/*
 * Checks two components that pick at random from a list: one paints a topping's material, the
 * other sets an image's sprite. Both are run often enough that every candidate should turn up, and
 * each result must be one of the candidates. Toppings pick within a scene step, whereas an emoji
 * is picked as soon as its node becomes active, so the emoji tests never step the scene. With an
 * empty list or nothing to write to, both log a message and leave what is there alone.
 */
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "presentation/randomEmoji.h"
#include "presentation/toppings.h"
#include "support/SceneFixture.h"

using engine::Color;
using engine::Node;
using presentation::randomEmoji;
using presentation::toppings;

namespace {

using RandomPicks = testsupport::SceneFixture;

const std::vector<Color> kToppingColors = {{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}};

} // namespace

TEST_F(RandomPicks, EachToppingTakesACandidateColourOnItsOwnMaterial) {
    // Sprinkles cloned from one template, all sharing the template's material.
    Node& sprinkle = scene.createTemplate("sprinkle");
    auto shared = std::make_shared<engine::Material>();
    sprinkle.addComponent<engine::MeshRenderer>().material = shared;
    sprinkle.addComponent<toppings>().toppingColors = kToppingColors;
    std::vector<Node*> clones;
    // With three equally likely colours, the chance that one is missing among 60 picks is about 3
    // x (2/3)^60, below one in a billion, so the check on three colours holds without a fixed
    // seed.
    for (int i = 0; i < 60; ++i)
        clones.push_back(&scene.instantiate(sprinkle));
    scene.step(0.01f);

    std::set<std::string> seen;
    // Compared by address. The clones stay alive in the scene and hold their materials, so equal
    // addresses would mean a shared material.
    std::set<const engine::Material*> materials;
    for (Node* n : clones) {
        const auto& material = n->getComponent<engine::MeshRenderer>()->material;
        ASSERT_TRUE(material);
        materials.insert(material.get());
        const Color c = material->color();
        EXPECT_TRUE(c == kToppingColors[0] || c == kToppingColors[1] || c == kToppingColors[2])
            << c.toHexKey();
        seen.insert(c.toHexKey());
    }
    EXPECT_EQ(seen.size(), 3u) << "every colour comes up among 60 toppings";
    EXPECT_EQ(materials.size(), clones.size()) << "each topping paints its own copy";
    EXPECT_FALSE(materials.count(shared.get()));
    // Still white: painting the shared material instead of a copy would recolour every clone and
    // the template too.
    EXPECT_EQ(shared->color(), Color::white());
}

TEST_F(RandomPicks, AToppingWithNothingToPickOrNothingToPaintSaysSo) {
    auto material = std::make_shared<engine::Material>();
    Node& plain = scene.createNode("plain");
    plain.addComponent<engine::MeshRenderer>().material = material;
    plain.addComponent<toppings>();
    scene.createNode("unpainted").addComponent<toppings>().toppingColors = kToppingColors;
    engine::LogCapture log;
    scene.step(0.01f);
    EXPECT_EQ(log.count("toppings on 'plain': toppingColors is empty"), 1);
    EXPECT_EQ(log.count("toppings on 'unpainted': the node has no mesh renderer"), 1);
    // The same pointer as before, so not even a private copy of the material was made when there
    // was no colour to apply.
    EXPECT_EQ(plain.getComponent<engine::MeshRenderer>()->material, material);
    EXPECT_EQ(material->color(), Color::white());
}

TEST_F(RandomPicks, AnEmojiIsDrawnAgainEachTimeItIsShown) {
    std::vector<std::shared_ptr<engine::Sprite>> emojis;
    for (int i = 0; i < 3; ++i)
        emojis.push_back(std::make_shared<engine::Sprite>());
    Node& face = scene.createNode("face");
    auto& image = face.addComponent<engine::ui::Image>();
    // The node is inactive before the component is added, which leaves time to fill the list
    // before the first showing triggers a pick.
    face.setActive(false);
    face.addComponent<randomEmoji>().emojis = emojis;
    EXPECT_FALSE(image.sprite) << "nothing is drawn before it is shown";

    std::set<const engine::Sprite*> seen;
    for (int i = 0; i < 40; ++i) {
        face.setActive(true);
        ASSERT_TRUE(image.sprite);
        EXPECT_TRUE(image.sprite == emojis[0] || image.sprite == emojis[1] || image.sprite == emojis[2]);
        seen.insert(image.sprite.get());
        face.setActive(false);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(RandomPicks, AnEmojiWithNothingToPickOrNoImageSaysSo) {
    Node& blank = scene.createNode("blank");
    auto& image = blank.addComponent<engine::ui::Image>();
    auto kept = std::make_shared<engine::Sprite>();
    image.sprite = kept;
    engine::LogCapture log;
    blank.addComponent<randomEmoji>();
    // The component is added to an active node and its list is filled only afterwards, so the
    // missing image has to be reported even while the list is still empty.
    scene.createNode("imageless").addComponent<randomEmoji>().emojis = {std::make_shared<engine::Sprite>()};
    EXPECT_EQ(log.count("randomEmoji on 'blank': emojis is empty"), 1);
    EXPECT_EQ(log.count("randomEmoji on 'imageless': the node has no image"), 1);
    EXPECT_EQ(image.sprite, kept);
}
