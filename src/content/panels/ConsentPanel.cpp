/*
 * Builds the consent dialog from UiKit pieces and connects it to the gdpr component placed on its
 * root. The texts come from the string table, while the tick, the play button and its two colours
 * are handed to that component. The three buttons forward their clicks to it, so this code holds
 * layout and wiring only. The dialog is returned hidden, and the caller shows it through the root.
 */
#include "content/panels/ConsentPanel.h"

#include "content/kit/Palette.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/StringTable.h"
#include "services/consent/gdpr.h"

namespace content {

using engine::Color;
using engine::Node;
using Icon = IconPainter::Icon;
using Place = UiKit::Place;
namespace ui = engine::ui;

ConsentPanel::Handles ConsentPanel::build(engine::Scene& s, const game::config::StringTable& texts) {
    Handles h;
    const UiKit::Dialog dialog =
        UiKit::dialog(s, "gdprPanel", sortOrder, Place({0.5f, 0.5f}, {880.f, 1160.f}, {0.f, 20.f}),
                      Palette::sky, Palette::cream);
    Node& root = *dialog.root;
    h.root = &root;
    Node& face = *dialog.card.face;

    UiKit::heading(s, face, texts.text("consent.title"), 80.f, UiKit::deep(Palette::sky, 0.7f), 50.f, 740.f);
    // The pivot follows the anchor, so this hangs from 180 to 310 below the face's top, between
    // the heading's end at 170 and the body's start at 330.
    UiKit::icon(s, "shield", &face, Icon::Lock, Place({0.5f, 1.f}, {130.f, 130.f}, {0.f, -180.f}));
    Node& body = SceneKit::uiNode(s, "body", &face, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {740.f, 270.f},
                                  {0.f, -330.f});
    UiKit::bodyLabel(body, texts.text("consent.body"), 46.f, Palette::ink);

    // The tick box and its caption, one pressable row.
    UiKit::Key tickRow = UiKit::key(s, "tickRow", &face, Place({0.5f, 0.f}, {700.f, 130.f}, {0.f, 376.f}),
                                    Color::white(), 34.f);
    // The negative inset gives a width of 90 from a span of no width. The box covers -325 to -235
    // from the row's centre, and the caption starts at -205.
    Node& box = UiKit::onFace(s, "box", tickRow.plate, {0.f, 0.f}, {0.f, 1.f}, {-90.f, 24.f}, {70.f, 0.f});
    SceneKit::roundedImage(box, Palette::sky, 18.f);
    Node& rim = SceneKit::fill(s, "rim", &box, 6.f);
    SceneKit::roundedImage(rim, Color::white(), 13.f);
    // Larger than the 90 wide box on purpose of its size, 104, so the mark reaches over the rim;
    // as a child of the box it moves with it when the row is pressed.
    Node& tick = UiKit::icon(s, "tick", &box, Icon::Check, Place({0.5f, 0.5f}, {104.f, 104.f}, {6.f, 8.f}));
    tick.setActive(false);
    Node& caption =
        UiKit::onFace(s, "caption", tickRow.plate, {0.f, 0.f}, {1.f, 1.f}, {190.f, 30.f}, {50.f, 0.f});
    // A clear ink hides the outline, which leaves plain letters in the display face.
    auto& ct = UiKit::displayLabel(caption, texts.text("consent.tick"), 54.f, Color::clear());
    ct.color = Palette::ink;
    ct.alignment = ui::Text::Align::Left;
    h.tick = &tick;
    h.tickBtn = tickRow.button;

    // The privacy link: a small pale pill in the link colour.
    Node& link = SceneKit::uiNode(s, "privacyLink", &face, {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.5f},
                                  {400.f, 76.f}, {0.f, 300.f});
    SceneKit::roundedImage(link, Color(0.87f, 0.93f, 1.f, 1.f), 38.f, true);
    auto& lt = SceneKit::text(SceneKit::fill(s, "text", &link, 14.f), texts.text("consent.privacy"), 40.f,
                              UiKit::deep(Palette::sky, 0.7f));
    lt.bestFit = true;
    lt.minFontSize = 22.f;
    h.privacyBtn = &link.addComponent<ui::Button>();
    h.privacyBtn->targetGraphic = *link.getComponent<ui::Image>();
    h.privacyBtn->pressedColor = Color(0.85f, 0.85f, 0.9f, 1.f);

    UiKit::Key play = UiKit::key(s, "playBtn", &face, Place({0.5f, 0.f}, {560.f, 160.f}, {0.f, 70.f}),
                                 Palette::mint, 52.f, texts.text("consent.play"), 76.f);
    h.playBtn = play.button;

    auto& consent = root.addComponent<services::gdpr>();
    consent.toggle = tick;
    consent.playBtn = *play.button;
    // Tints over the key's own colours: the full key while ticked, a muted one while not.
    consent.playBtnColor = {Color::white(), Color(0.78f, 0.8f, 0.79f, 1.f)};
    // Matches the tick, which starts hidden: the key looks muted from the first frame.
    play.plate.top->color = consent.playBtnColor[1];
    h.gdpr = &consent;
    // A pointer copied into the handlers; the component sits on the same root that the buttons
    // hang under.
    services::gdpr* g = &consent;
    h.tickBtn->onClick.push_back([g] { g->togglePlayBtn(); });
    h.playBtn->onClick.push_back([g] { g->setGDPR(); });
    h.privacyBtn->onClick.push_back([g] { g->showPrivacyPolicy(); });
    root.setActive(false);
    return h;
}

} // namespace content
