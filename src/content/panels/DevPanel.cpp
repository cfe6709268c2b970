/*
 * Lays out a bottom card with four colour pickers and two keys, then creates a separate backdrop
 * of a wall and a floor, and returns raw pointers to the parts the caller works with. No click or
 * colour handler is bound here, so the caller wires the handles up. The card's root and the
 * backdrop are two independent node trees, each switched off on its own.
 */
#include "content/panels/DevPanel.h"

#include "content/kit/MeshShapes.h"
#include "content/kit/Palette.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/Text.h"
#include "game/config/StringTable.h"

namespace content {

using engine::Color;
using engine::Node;
using Place = UiKit::Place;

namespace {

constexpr float kHeight = 470.f; // the card along the bottom
constexpr float kPicker = 190.f; // side of each picker's square
constexpr float kColumn = 246.f; // between the pickers' centres
// The order fixes the index of each picker in the handles. Each key must start with the four
// characters "dev.", because the node names are cut from it by that length.
constexpr const char* kNames[4] = {"dev.frame", "dev.background", "dev.ground", "dev.fog"};

} // namespace

DevPanel::Handles DevPanel::build(engine::Scene& s, const game::config::StringTable& texts,
                                  float counterTop) {
    Handles h;
    Node& root = UiKit::canvas(s, "devPanel", sortOrder);
    h.root = &root;
    UiKit::Card card = UiKit::card(s, "card", &root, Place({0.5f, 0.f}, {1048.f, kHeight}, {0.f, 16.f}),
                                   Palette::sky, Color(1.f, 0.98f, 0.95f, 0.94f), 40.f, 8.f);
    // The card takes the pointers that miss a picker, so they do not reach the game below.
    if (auto* face = card.face->getComponent<engine::ui::Image>())
        face->raycastTarget = true;

    for (int k = 0; k < 4; ++k) {
        // Centres the row on the card: k = 0 to 3 gives x = -369, -123, 123 and 369.
        const float x = (float(k) - 1.5f) * kColumn;
        Node& name = SceneKit::uiNode(s, "name", card.face, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 0.5f},
                                      {kColumn - 16.f, 54.f}, {x, -46.f});
        auto& t = UiKit::displayLabel(name, texts.text(kNames[k]), 40.f, Color::clear());
        t.color = Palette::ink;
        // Skipping four characters turns "dev.fog" into the node name "fog". The node is 228 wide
        // (190 * 1.2), which leaves 18 units between neighbours in a 246 column.
        Node& picker = SceneKit::uiNode(s, kNames[k] + 4, card.face, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f},
                                        {kPicker * 1.2f, kPicker}, {x, -86.f});
        h.pickers[size_t(k)] = &engine::ui::ColorPicker::build(picker, kPicker);
    }

    UiKit::Key frame =
        UiKit::key(s, "frameBtn", card.face, Place({0.5f, 0.f}, {430.f, 104.f}, {-236.f, 34.f}), Palette::sky,
                   40.f, texts.text("dev.toggleFrame"), 44.f);
    h.frameBtn = frame.button;
    UiKit::Key bg = UiKit::key(s, "bgBtn", card.face, Place({0.5f, 0.f}, {430.f, 104.f}, {236.f, 34.f}),
                               Palette::lilac, 40.f, texts.text("dev.toggleBackdrop"), 44.f);
    h.bgBtn = bg.button;

    // The second background set: a plain stage, a soft wall over a pale floor at the counter's height.
    Node& stage = s.createNode("stage");
    SceneKit::meshNode(s, "wall", &stage,
                       MeshShapes::gradientQuad({40.f, 30.f}, SceneKit::rgb(0.72f, 0.78f, 0.96f),
                                                SceneKit::rgb(0.96f, 0.95f, 1.f), 12),
                       SceneKit::material("unlit", Color::white()), {0.f, 4.f, 9.f});
    // The box is 0.3 thick, so its centre sits 0.15 below counterTop to bring its top face level
    // with it; a counterTop of 1 puts the centre at 0.85.
    SceneKit::meshNode(s, "floor", &stage, MeshShapes::box({30.f, 0.3f, 12.f}),
                       SceneKit::material("standard", Color(0.9f, 0.9f, 0.95f, 1.f), 0.3f),
                       {0.f, counterTop - 0.15f, 3.5f});
    // The stage is created on the scene, not under the panel's root, so hiding or showing the
    // panel does not affect it.
    stage.setActive(false);
    h.stage = &stage;

    root.setActive(false);
    return h;
}

} // namespace content
