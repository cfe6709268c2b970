/*
 * Builds the rating card under one dialog root, from the heading at the top down to the two answer
 * keys, and leaves it hidden. The caller gets pointers to the root and to both buttons. No click
 * handler is bound here, so the caller must attach the answers and show the root itself.
 */
#include "content/panels/RatingPanel.h"

#include "content/kit/Palette.h"
#include "content/kit/PopIn.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"
#include "game/config/StringTable.h"

namespace content {

using engine::Color;
using engine::Node;
using Icon = IconPainter::Icon;
using Place = UiKit::Place;

RatingPanel::Handles RatingPanel::build(engine::Scene& s, const game::config::StringTable& texts) {
    Handles h;
    const UiKit::Dialog dialog =
        UiKit::dialog(s, "ratingPanel", sortOrder, Place({0.5f, 0.5f}, {860.f, 920.f}, {0.f, 40.f}),
                      Palette::pink, Palette::cream);
    Node& root = *dialog.root;
    h.root = &root;
    Node& face = *dialog.card.face;

    UiKit::heading(s, face, texts.text("rating.title"), 76.f, Palette::pinkDeep, 60.f, 720.f);
    for (int k = 0; k < 5; ++k) {
        // Stars sit symmetrically about the centre: k - 2 runs from -2 to 2, which gives x = -252,
        // -126, 0, 126 and 252. Each is 112 wide, so neighbours are 14 apart.
        Node& star =
            UiKit::icon(s, "star", &face, Icon::Star,
                        Place({0.5f, 1.f}, {112.f, 112.f}, {float(k - 2) * 126.f, -280.f}, {0.5f, 0.5f}));
        // Staggers the pop from left to right, with delays of 0.1 for the first star up to 0.42
        // for the fifth.
        star.addComponent<PopIn>().delay = 0.1f + 0.08f * float(k);
    }
    // Hangs from y = -370, which is 34 below the stars: their centres are at -280 and they reach
    // 56 further down, to -336.
    Node& body = SceneKit::uiNode(s, "body", &face, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {700.f, 170.f},
                                  {0.f, -370.f});
    UiKit::bodyLabel(body, texts.text("rating.body"), 46.f, Palette::ink);

    UiKit::Key rate = UiKit::key(s, "rateBtn", &face, Place({0.5f, 0.f}, {560.f, 150.f}, {0.f, 156.f}),
                                 Palette::mint, 50.f, texts.text("rating.yes"), 68.f);
    h.rateBtn = rate.button;
    UiKit::Key later = UiKit::key(s, "declineBtn", &face, Place({0.5f, 0.f}, {400.f, 110.f}, {0.f, 30.f}),
                                  Palette::creamDeep, 40.f, texts.text("rating.no"), 50.f);
    // key() has already styled its label, so the softer ink and the clear outline must be set
    // after it returns.
    later.label->color = Palette::inkSoft;
    later.label->outlineColor = Color::clear();
    h.declineBtn = later.button;
    root.setActive(false);
    return h;
}

} // namespace content
