/*
 * Builds a canvas with a sign, a progress pill and the frame-time overlay, and returns pointers to
 * the parts that change during play. The sign's texts are read from the table once, while
 * building, and are not in the handles. The fill and its caption start empty, and nothing here
 * updates them: the caller drives both through the handles.
 */
#include "content/panels/HudPanel.h"

#include "content/panels/FrameTimesPanel.h"

#include "content/kit/SceneKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/config/StringTable.h"

namespace content {

using engine::Color;
using engine::Node;
namespace ui = engine::ui;

HudPanel::Handles HudPanel::build(engine::Scene& s, const game::config::StringTable& texts) {
    Handles handles;
    Node& hud = s.createNode("hud");
    handles.hud = &hud;
    auto& canvas = hud.addComponent<ui::Canvas>();
    canvas.sortOrder = 1;
    canvas.matchWidthOrHeight = 0.f;
    hud.addComponent<ui::RectTransform>().setStretch();

    // The shop sign at the top.
    Node& sign = SceneKit::uiNode(s, "sign", &hud, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {700.f, 172.f},
                                  {0.f, -40.f});
    SceneKit::roundedImage(sign, Color(0.96f, 0.42f, 0.52f, 1.f), 60.f);
    // Stretched over the sign and 18 units smaller both ways, so a 9 unit rim of the sign's pink
    // shows all round. The smaller corner radius, 52 against 60, keeps the rim's curve even.
    Node& signFace =
        SceneKit::uiNode(s, "signFace", &sign, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {-18.f, -18.f});
    SceneKit::roundedImage(signFace, Color(1.f, 0.97f, 0.93f, 1.f), 52.f);
    // The title takes the upper 55% of the face and the subtitle the lower half, so their boxes
    // overlap by 5% of its height. Changing one anchor alone shifts that balance.
    Node& title =
        SceneKit::uiNode(s, "signTitle", &signFace, {0.f, 0.45f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f});
    auto& titleText = SceneKit::label(title, texts.text("sandbox.title"), 80.f,
                                      Color(0.93f, 0.36f, 0.47f, 1.f), true, Color(1.f, 1.f, 1.f, 1.f), 3.f);
    titleText.face = ui::Text::Face::Display;
    titleText.bestFit = true;
    Node& subtitle = SceneKit::uiNode(s, "signSubtitle", &signFace, {0.f, 0.f}, {1.f, 0.5f}, {0.5f, 0.5f},
                                      {0.f, 0.f}, {0.f, 6.f});
    SceneKit::label(subtitle, texts.text("sandbox.subtitle"), 40.f, Color(0.55f, 0.33f, 0.25f, 1.f), false,
                    Color::clear(), 0.f);

    // Stack progress: a pill that fills with the laid turns.
    Node& bar = SceneKit::uiNode(s, "progress", &hud, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {560.f, 60.f},
                                 {0.f, -224.f});
    SceneKit::roundedImage(bar, Color(0.45f, 0.25f, 0.2f, 0.35f), 32.f);
    // Inset by 6 units on each side, so the track stays visible around the fill, which is 548 by
    // 48 inside the 560 by 60 pill.
    Node& fillNode =
        SceneKit::uiNode(s, "progressFill", &bar, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {-12.f, -12.f});
    auto& fill = SceneKit::roundedImage(fillNode, Color(1.f, 0.78f, 0.3f, 1.f), 26.f);
    fill.type = ui::Image::Type::Filled;
    fill.fillMethod = ui::Image::FillMethod::Horizontal;
    // Starts empty; later progress is shown by changing the fill amount, not the node's size.
    fill.setFillAmount(0.f);
    Node& barText =
        SceneKit::uiNode(s, "progressText", &bar, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f});
    handles.progressFill = &fill;
    handles.progressText = &SceneKit::label(barText, "", 40.f, Color::white());

    // The frame-time overlay (F3), hidden at start.
    const FrameTimesPanel::Handles times = FrameTimesPanel::build(s, hud);
    // The overlay hangs on this canvas, so the canvas handle in times is null and is not passed
    // on. Hiding the display hides the overlay with it.
    handles.overlay = times.overlay;
    handles.overlayText = times.text;

    return handles;
}

} // namespace content
