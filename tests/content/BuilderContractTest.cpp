// The scene shapes the components find by index, as the builders make them, and the handles that name
// the same nodes.

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

#include "content/panels/TapButtonPanel.h"
#include "content/props/DispenserRig.h"
#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "cream/CreamParticle.h"
#include "cream/CreamRenderer.h"
#include "cream/PourController.h"
#include "cream/skin/CreamSkin.h"
#include "edition/Edition.h"
#include "engine/Behaviour.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/flavorConfig.h"

using content::DispenserRig;
using content::TapButtonPanel;

namespace {

// One entry for each of the three taps, in slot order. The names and colours differ between
// entries, so a part painted with its neighbour's flavour is noticed.
game::config::flavorConfig flavours() {
    game::config::flavorConfig table;
    const auto c = [](const char* hex) { return engine::Color::fromHex(hex).value(); };
    table.flavorData.push_back({c("#D9B56A"), c("#F6E7C1"), c("#FFD966"), "Vanilla", "香草"});
    table.flavorData.push_back({c("#5A3522"), c("#7B4A2E"), c("#8B5A3C"), "Chocolate", "巧克力"});
    table.flavorData.push_back({c("#D9607A"), c("#F4A7B9"), c("#FF8FA8"), "Strawberry", "草莓"});
    return table;
}

/// The game controller's part the dispenser asks for: the flavours of the three tap slots.
class Flavours final : public engine::Behaviour, public cream::PourController {
public:
    // Slot k holds flavour k, which lets the tests index the flavour table by tap number. The span
    // returned below points into this array and is valid as long as the component lives.
    std::array<int, 3> slots{0, 1, 2};
    void addXp(int) override {}
    std::span<const int> levelFlavors() const override { return slots; }
    void startLevelCompleted() override {}
};

// Builds a fresh dispenser and button panel for each test, not yet connected to each other, so
// that the shape tests see exactly what the builders made.
struct Rig : testing::Test {
    engine::Scene scene;
    game::config::flavorConfig table = flavours();
    std::vector<float> radii{1.2f, 1.f, 0.8f};
    DispenserRig::Handles rig;
    TapButtonPanel::Handles buttons;

    void SetUp() override {
        DispenserRig::Settings settings;
        // The settings take addresses, so the radii and the flavour table are members of the
        // fixture and outlive this local object.
        settings.radii = &radii;
        settings.flavorTable = &table;
        rig = DispenserRig::build(scene, settings);
        buttons = TapButtonPanel::build(scene);
    }
};

} // namespace

TEST_F(Rig, DispenserChildrenAreTheNozzleThenTheArmAndEachTapsChildZeroIsItsHandle) {
    // An assertion, because the child lookups below would be out of range with fewer children. The
    // exact count also catches a node added to the dispenser by accident.
    ASSERT_EQ(rig.dispenserNode->childCount(), 2);
    EXPECT_EQ(&rig.dispenserNode->child(0), rig.nozzle);
    EXPECT_EQ(&rig.dispenserNode->child(1), rig.arm);
    // Compares addresses: the handle must be the very component that sits on the node, not merely
    // one of the same type.
    EXPECT_EQ(rig.dispenser, rig.dispenserNode->getComponent<cream::CreamDispenser>());
    EXPECT_EQ(rig.dispenser->creamTap.get(), rig.nozzle);
    EXPECT_EQ(rig.machine->dispenser.get(), rig.dispenser);
    EXPECT_EQ(rig.renderer->dispenser.get(), rig.dispenser);
    EXPECT_NE(rig.particleTemplate->getComponent<cream::CreamParticle>(), nullptr);
    EXPECT_NE(rig.strandTemplate->getComponent<cream::CreamSkin>(), nullptr);
    for (size_t k = 0; k < 3; ++k) {
        const DispenserRig::Tap& tap = rig.taps[k];
        EXPECT_EQ(rig.dispenser->taps[k].get(), tap.pivot);
        // At least one child, since just index 0 is part of the contract; further children may
        // follow the handle.
        ASSERT_GE(tap.pivot->childCount(), 1);
        EXPECT_EQ(&tap.pivot->child(0), tap.handle);
        EXPECT_NE(tap.handle->getComponent<engine::MeshRenderer>(), nullptr);
    }
}

TEST_F(Rig, TapButtonsHoldTheirImageAsChildZeroAndTheirLabelAsChildOneOfThePanel) {
    for (size_t k = 0; k < 3; ++k) {
        const TapButtonPanel::Key& key = buttons.keys[k];
        EXPECT_EQ(key.panel->parent(), buttons.canvas);
        // Exactly two here, the button and then the label, while the button itself may hold more
        // children after its image.
        ASSERT_EQ(key.panel->childCount(), 2);
        EXPECT_EQ(&key.panel->child(0), key.button);
        EXPECT_EQ(&key.panel->child(1), key.label);
        ASSERT_GE(key.button->childCount(), 1);
        EXPECT_EQ(&key.button->child(0), key.image);
        EXPECT_NE(key.image->getComponent<engine::ui::Image>(), nullptr);
        EXPECT_NE(key.label->getComponent<engine::ui::Text>(), nullptr);
    }
}

TEST_F(Rig, ConnectedDispenserPaintsThePartsItFindsByIndexInTheEditionsLanguage) {
    auto& controller = scene.createNode("manager");
    controller.setTag("manager");
    // The dispenser gets its flavour slots from this component, so the tagged node is in the scene
    // before connect() runs.
    controller.addComponent<Flavours>();
    DispenserRig::connect(rig, buttons);
    // The test holds in either edition: row 0 has the English names, row 1 the Chinese ones, and
    // the edition picks the row.
    const bool cn = edition::Edition::isChinese();
    const char* names[2][3] = {{"Vanilla", "Chocolate", "Strawberry"}, {"香草", "巧克力", "草莓"}};
    for (size_t k = 0; k < 3; ++k) {
        const auto& flavour = table.flavorData[k];
        EXPECT_EQ(rig.dispenser->tapBtns[k].get(), buttons.keys[k].button);
        EXPECT_EQ(buttons.keys[k].image->getComponent<engine::ui::Image>()->color, flavour.tapBtnColor);
        EXPECT_EQ(buttons.keys[k].label->getComponent<engine::ui::Text>()->text, names[cn ? 1 : 0][k]);
        EXPECT_EQ(rig.taps[k].handle->getComponent<engine::MeshRenderer>()->material->color(),
                  flavour.tapColor);
    }

    // Dressed for a screen, each key shows the other edition's name too, and holding it pours its tap.
    const std::array<const game::config::flavorData*, 3> slots{&table.flavorData[0], &table.flavorData[1],
                                                               &table.flavorData[2]};
    // Runs after connect() because it needs the working dispenser. The slot pointers follow the
    // same order as the keys.
    const auto pressable = TapButtonPanel::dress(scene, buttons, slots, *rig.dispenser);
    ASSERT_GE(buttons.keys[0].label->childCount(), 1);
    // The row index is flipped compared with the check above: where the label reads "Vanilla", its
    // child reads "香草", and the other way round.
    EXPECT_EQ(buttons.keys[0].label->child(0).getComponent<engine::ui::Text>()->text, names[cn ? 0 : 1][0]);
    EXPECT_EQ(pressable[1], buttons.keys[1].button->getComponent<engine::ui::Button>());
    // The button's target graphic is the image found as its child zero, so both ways of reaching
    // it lead to the same node.
    EXPECT_EQ(&pressable[1]->targetGraphic->node(), buttons.keys[1].image);
}
