/*
 * Checks that a level model cloned from a template takes on the drawn flavours while the template
 * keeps its own. The parameterised test builds renderers with shared materials, clones them,
 * recolours the clone from one set of flavours to another and compares colours by hex key. The
 * table's cream colours are all different, so a key identifies one flavour. A separate test covers
 * a drawn flavour that the table does not have.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "game/TargetRecolour.h"
#include "game/config/flavorConfig.h"

namespace {

using engine::Color;

// Only the cream colour differs between the four entries. Flavour 3 is not used by the template,
// so it can stand for one newly drawn.
game::config::flavorConfig flavours() {
    game::config::flavorConfig f;
    for (const Color c : {Color(0.9f, 0.8f, 0.6f), Color(0.5f, 0.3f, 0.2f), Color(0.95f, 0.6f, 0.7f),
                          Color(0.55f, 0.7f, 0.35f)})
        f.flavorData.push_back({Color::white(), c, Color::white(), "f", "f"});
    return f;
}

// Position i of the template's flavours 0, 1, 2 is replaced by drawn[i]. In "Chain", 0 becomes 1,
// 1 becomes 2 and 2 becomes 0, so the swirl's 0 and 1 turn into 1 and 2, the topping's 2 into 0,
// and the stripe's 2 and 0 into 0 and 1.
struct RecolourCase {
    const char* name;
    std::array<int, 3> drawn;
    // The expected flavour of the swirl's two colours, the topping and the stripe (a second swirl that
    // carries the third and first flavours).
    std::array<int, 5> expected;
};

class Recolour : public ::testing::TestWithParam<RecolourCase> {};

TEST_P(Recolour, EveryColourIsReadBeforeAnyIsWritten) {
    const RecolourCase& c = GetParam();
    const auto table = flavours();
    const auto cream = [&](int f) { return table.flavorData[size_t(f)].creamColor; };
    engine::Scene scene;
    // The template of a level with flavours 0, 1, 2; its renderers share materials, as built models do.
    engine::Node& model = scene.createTemplate("model");
    auto swirl = std::make_shared<engine::Material>("cream");
    swirl->setColor("_Color1", cream(0));
    swirl->setColor("_Color2", cream(1));
    auto stripe = std::make_shared<engine::Material>("cream");
    stripe->setColor("_Color1", cream(2));
    stripe->setColor("_Color2", cream(0));
    auto top = std::make_shared<engine::Material>("standard");
    top->setColor(cream(2));
    scene.createNode("swirl", &model).addComponent<engine::MeshRenderer>().material = swirl;
    scene.createNode("swirlToo", &model).addComponent<engine::MeshRenderer>().material = swirl;
    engine::Node& inner = scene.createNode("inner", &model);
    // An inactive parent puts the stripe in a hidden part of the model, which a search of active
    // nodes only would miss.
    inner.setActive(false);
    scene.createNode("stripe", &inner).addComponent<engine::MeshRenderer>().material = stripe;
    scene.createNode("top", &model).addComponent<engine::MeshRenderer>().material = top;

    engine::Node& clone = scene.instantiate(model);
    const std::array<int, 3> from{0, 1, 2};
    // "Swap" shows why reading comes first: if 0 were written as 1 and the result then matched
    // again, it would turn back into 0.
    game::TargetRecolour::recolour(clone, from, c.drawn, table);

    const auto colourOf = [](engine::Node& root, const char* node, const char* property) {
        return root.findChild(node)
            ->getComponent<engine::MeshRenderer>()
            ->material->getColor(property)
            .toHexKey();
    };
    const auto key = [&](int f) { return cream(f).toHexKey(); };
    EXPECT_EQ(colourOf(clone, "swirl", "_Color1"), key(c.expected[0]));
    EXPECT_EQ(colourOf(clone, "swirl", "_Color2"), key(c.expected[1]));
    // Both swirls start from one material, so it must be converted once, not once per renderer: in
    // "Chain" a second pass would take flavour 1 past 2 to 0.
    EXPECT_EQ(colourOf(clone, "swirlToo", "_Color2"), key(c.expected[1]));
    EXPECT_EQ(colourOf(clone, "top", "_Color"), key(c.expected[2]));
    EXPECT_EQ(colourOf(clone, "stripe", "_Color1"), key(c.expected[3])) << "hidden parts are recoloured too";
    EXPECT_EQ(colourOf(clone, "stripe", "_Color2"), key(c.expected[4]));

    // The template and its shared materials keep the configured colours.
    EXPECT_EQ(swirl->getColor("_Color1").toHexKey(), key(0));
    // These hold only if the clone's renderers receive materials of their own instead of having
    // the shared ones edited.
    EXPECT_EQ(swirl->getColor("_Color2").toHexKey(), key(1));
    EXPECT_EQ(stripe->getColor("_Color1").toHexKey(), key(2));
    EXPECT_EQ(top->color().toHexKey(), key(2));
    EXPECT_EQ(colourOf(model, "swirl", "_Color1"), key(0));
}

INSTANTIATE_TEST_SUITE_P(Table, Recolour,
                         ::testing::Values(RecolourCase{"Unchanged", {0, 1, 2}, {0, 1, 2, 2, 0}},
                                           RecolourCase{"Swap", {1, 0, 2}, {1, 0, 2, 2, 1}},
                                           RecolourCase{"Chain", {1, 2, 0}, {1, 2, 0, 0, 1}},
                                           RecolourCase{"NewFlavour", {3, 1, 2}, {3, 1, 2, 2, 3}}),
                         [](const ::testing::TestParamInfo<RecolourCase>& p) {
                             // The case name becomes part of the test name, so it may hold only
                             // letters and digits.
                             return std::string(p.param.name);
                         });

TEST(RecolourOutsideTheTable, AFlavourBeyondTheTableKeepsItsColour) {
    const auto table = flavours();
    engine::Scene scene;
    engine::Node& model = scene.createNode("model");
    auto top = std::make_shared<engine::Material>("standard");
    top->setColor(table.flavorData[0].creamColor);
    model.addComponent<engine::MeshRenderer>().material = top;
    // Index 9 lies outside the four entries. The model's one colour is flavour 0, the one sent
    // there, so nothing is recoloured and the result is 0.
    const std::array<int, 3> from{0, 1, 2}, drawn{9, 1, 2};
    EXPECT_EQ(game::TargetRecolour::recolour(model, from, drawn, table), 0u);
    EXPECT_EQ(model.getComponent<engine::MeshRenderer>()->material->color(), table.flavorData[0].creamColor);
}

} // namespace
