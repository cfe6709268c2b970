/*
 * Builds a dark, pointer-transparent box with a text label that starts empty, for the caller to
 * show and fill. One overload attaches the box to a given node; the other first makes a canvas of
 * its own and then calls the first with it.
 */
#include "content/panels/FrameTimesPanel.h"

#include "content/kit/SceneKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content {

using engine::Color;
using engine::Node;
namespace ui = engine::ui;

FrameTimesPanel::Handles FrameTimesPanel::build(engine::Scene& s, Node& parent, float bottom) {
    Handles h;
    h.overlay = &SceneKit::uiNode(s, "frameTimes", &parent, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f},
                                  {470.f, 330.f}, {24.f, bottom});
    // Figures to read, not to touch: pointers go through to the game underneath.
    SceneKit::roundedImage(*h.overlay, Color(0.1f, 0.06f, 0.05f, 0.72f), 24.f).raycastTarget = false;
    // Stretched over the panel and shrunk by 36 by 28, which leaves margins of 18 at the sides and
    // 14 above and below, so the text area is 434 by 302.
    Node& text = SceneKit::uiNode(s, "frameTimesText", h.overlay, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f},
                                  {-36.f, -28.f});
    h.text = &SceneKit::label(text, "", 32.f, Color(0.95f, 1.f, 0.9f, 1.f), false, Color::clear(), 0.f);
    h.text->alignment = ui::Text::Align::TopLeft;
    h.overlay->setActive(false);
    return h;
}

FrameTimesPanel::Handles FrameTimesPanel::build(engine::Scene& s) {
    Node& root = s.createNode("frameTimesCanvas");
    auto& canvas = root.addComponent<ui::Canvas>();
    canvas.sortOrder = 90; // above the game's panels, below nothing the player must reach
    canvas.matchWidthOrHeight = 0.f;
    root.addComponent<ui::RectTransform>().setStretch();
    // The shared builder leaves the canvas handle null, so it is filled in afterwards. Only the
    // overlay is inactive; the canvas node itself stays active.
    Handles h = build(s, root, 480.f);
    h.canvas = &root;
    return h;
}

} // namespace content
