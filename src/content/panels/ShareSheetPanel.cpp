/*
 * Builds the share sheet once, as a modal dialog anchored to the bottom of the screen, and leaves
 * it hidden. The heading and key captions come from the string table, but the card's title, its
 * description and the file name start empty. They belong to a particular request, so
 * ShareSheetPresenter writes them through the returned handles before each showing. The presenter
 * also binds the two buttons, which have no handlers when build() returns.
 */
#include "content/panels/ShareSheetPanel.h"

#include "content/kit/Palette.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/StringTable.h"

namespace content {

using engine::Color;
using engine::Node;
using Icon = IconPainter::Icon;
using Place = UiKit::Place;
namespace ui = engine::ui;

ShareSheetPanel::Handles ShareSheetPanel::build(engine::Scene& s, const game::config::StringTable& texts) {
    Handles h;
    const UiKit::Dialog dialog = UiKit::dialog(
        s, "shareSheet", sortOrder, Place({0.5f, 0.f}, {1000.f, 1000.f}, {0.f, 40.f}),
        Color(0.16f, 0.15f, 0.2f), Color(0.98f, 0.97f, 1.f), Color(0.05f, 0.04f, 0.08f, 0.6f), 6.f);
    Node& root = *dialog.root;
    // Keeps the sheet across scene loads, so the pointers in the handles don't go stale when the
    // scene changes.
    s.dontDestroyOnLoad(root);
    h.root = &root;
    const UiKit::Card& card = dialog.card;
    Node& face = *card.face;
    UiKit::heading(s, face, texts.text("share.title"), 68.f, Color(0.16f, 0.15f, 0.2f), 40.f, 820.f);

    // The video's preview: a dark frame with a play mark, the card's lines beside it.
    Node& preview = SceneKit::uiNode(s, "preview", &face, {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {300.f, 420.f},
                                     {60.f, -180.f});
    SceneKit::roundedImage(preview, Color(0.12f, 0.1f, 0.16f), 30.f);
    // Covers the upper half of the preview with a 12 unit margin: 300 - 24 = 276 wide and 210 - 12
    // = 198 high, starting 12 below the top and ending at the middle.
    Node& shine = SceneKit::uiNode(s, "shine", &preview, {0.f, 0.5f}, {1.f, 1.f}, {0.5f, 1.f}, {-24.f, -12.f},
                                   {0.f, -12.f});
    SceneKit::roundedImage(shine, Color::white(), 22.f).sprite =
        IconPainter::gradient(Color(1.f, 0.55f, 0.62f, 0.7f), Color(0.66f, 0.46f, 0.94f, 0.25f));
    UiKit::icon(s, "play", &preview, Icon::Video, Place({0.5f, 0.5f}, {140.f, 140.f}));
    Node& name = SceneKit::uiNode(s, "fileName", &preview, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {-24.f, 60.f},
                                  {0.f, 14.f});
    h.fileName = &SceneKit::text(name, "", 26.f, Color(1.f, 1.f, 1.f, 0.8f), false);
    // File names can be long and the strip is 276 wide, so the text may shrink from 26 down to 14
    // to fit.
    h.fileName->bestFit = true;
    h.fileName->minFontSize = 14.f;

    // Starts at x = 400, 40 right of the preview, which ends at 60 + 300 = 360. The width is the
    // face's minus 440, which leaves 40 free at the right edge.
    Node& cardTitle = SceneKit::uiNode(s, "cardTitle", &face, {0.f, 1.f}, {1.f, 1.f}, {0.f, 1.f},
                                       {-440.f, 110.f}, {400.f, -190.f});
    h.cardTitle =
        &SceneKit::text(cardTitle, "", 48.f, Color(0.16f, 0.15f, 0.2f), true, ui::Text::Align::TopLeft);
    h.cardTitle->bestFit = true;
    h.cardTitle->minFontSize = 24.f;
    // Begins 10 below the title box, which ends at -190 - 110 = -300. It ends at -310 - 290 =
    // -600, level with the bottom of the preview at -180 - 420.
    Node& cardText = SceneKit::uiNode(s, "cardDescription", &face, {0.f, 1.f}, {1.f, 1.f}, {0.f, 1.f},
                                      {-440.f, 290.f}, {400.f, -310.f});
    h.cardDescription =
        &SceneKit::text(cardText, "", 38.f, Color(0.4f, 0.38f, 0.46f), false, ui::Text::Align::TopLeft);
    h.cardDescription->bestFit = true;
    h.cardDescription->minFontSize = 20.f;

    UiKit::Key post = UiKit::key(s, "postBtn", &face, Place({0.5f, 0.f}, {820.f, 140.f}, {0.f, 200.f}),
                                 Color(0.98f, 0.2f, 0.36f), 70.f, texts.text("share.post"), 64.f);
    h.postBtn = post.button;
    UiKit::Key cancel = UiKit::key(s, "cancelBtn", &face, Place({0.5f, 0.f}, {820.f, 120.f}, {0.f, 50.f}),
                                   Color(0.9f, 0.89f, 0.93f), 60.f, texts.text("share.cancel"), 54.f);
    cancel.label->color = Color(0.3f, 0.28f, 0.36f);
    cancel.label->outlineColor = Color::clear();
    h.cancelBtn = cancel.button;
    root.setActive(false);
    return h;
}

} // namespace content
