/*
 * Builds the canvas used during play: a restart key, a pill with the progress bar and stars, and a
 * framed target picture with a caption. The tap bar is built elsewhere and joins through
 * attachTapBar(), which needs the handles build() returned. Until then `tapBar` stays null.
 */
#include "content/panels/GamePanel.h"

#include "content/kit/Palette.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/StringTable.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::Vec2;
using Icon = IconPainter::Icon;
using Place = UiKit::Place;

GamePanel::Handles GamePanel::build(engine::Scene& s, const game::config::StringTable& texts) {
    Handles h;
    Node& root = UiKit::canvas(s, "gamePanel", sortOrder);
    h.root = &root;

    // Restart, round, under the money counter.
    UiKit::Key restart = UiKit::key(s, "restartBtn", &root, Place({0.f, 1.f}, {116.f, 116.f}, {40.f, -190.f}),
                                    Palette::coral, 58.f);
    UiKit::faceIcon(s, "icon", restart.plate, Icon::Restart, {0.f, 0.f}, {1.f, 1.f}, {30.f, 30.f});
    h.restartBtn = restart.button;

    // The progress bar and its stars on a pill of their own, readable over the machine.
    Node& hud = SceneKit::uiNode(s, "progress", &root, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {566.f, 96.f},
                                 {-20.f, -196.f});
    SceneKit::roundedImage(hud, Color(1.f, 0.97f, 0.93f, 0.94f), 48.f);
    UiKit::Bar bar =
        UiKit::bar(s, "progressBar", &hud, Place({0.f, 0.5f}, {304.f, 52.f}, {22.f, 0.f}), Palette::butter);
    h.progressBar = bar.root;
    h.levelProgressBar = bar.fill;
    // Places the stars from the pill's right edge, 70 units apart: their centres are 196, 126 and
    // 56 units in from it, so star 0 is the leftmost.
    for (size_t k = 0; k < 3; ++k)
        h.stars[k] = StarSlot::build(
            s, "star" + std::to_string(k), &hud,
            Place({1.f, 0.5f}, {74.f, 74.f}, {-56.f - (2.f - float(k)) * 70.f, 2.f}, {0.5f, 0.5f}));

    // The target picture, framed, in the top right.
    UiKit::Card frame =
        UiKit::card(s, "targetFrame", &root, Place({1.f, 1.f}, {236.f, 280.f}, {-36.f, -190.f}),
                    Palette::pink, Color::white(), 40.f, 10.f);
    h.targetFrame = frame.root;
    // The frame's root includes the shadow margin, so the inset skips that first and then leaves
    // 18 units of border. The picture loses 40 more in height and is anchored at the bottom, which
    // frees that strip at the top for the caption. A face of 236 by 280 leaves 200 by 204.
    const float inset = UiKit::shadowMargin + 18.f;
    Node& picture = SceneKit::uiNode(s, "targetImg", frame.root, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.f},
                                     {-2.f * inset, -2.f * inset - 40.f}, {0.f, inset});
    h.targetImg = &SceneKit::roundedImage(picture, Color::white(), 24.f);
    h.targetImg->preserveAspect = true;
    // Centred 4 units below the face's top edge, so the 60-unit caption straddles it: 26 above, 34
    // below, clear of the picture, which begins 58 down.
    Node& caption = SceneKit::uiNode(s, "caption", frame.root, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 0.5f},
                                     {200.f, 60.f}, {0.f, -UiKit::shadowMargin - 4.f});
    SceneKit::roundedImage(caption, Palette::pink, 30.f);
    h.targetCaption =
        &UiKit::displayLabel(SceneKit::fill(s, "text", &caption, 10.f), texts.text("game.target"), 40.f,
                             UiKit::deep(Palette::pink, 0.45f));
    // The root is left active here; hiding it is up to the caller.
    return h;
}

// Call after build(), since the bar is hung under `h.root`. The handle points to the same node as
// `bar.canvas`, not to a copy.
void GamePanel::attachTapBar(Handles& h, const TapButtonPanel::Handles& bar) {
    bar.canvas->setParent(h.root, false);
    h.tapBar = bar.canvas;
}

} // namespace content
