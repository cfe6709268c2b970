/*
 * Makes the notice on the first call and finds it again by its root name on later ones. The canvas
 * survives scene loads and is left inactive, so a caller has to activate it to show the card.
 */
#include "content/panels/SaveNoticePanel.h"

#include "content/kit/Palette.h"
#include "content/kit/PopIn.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/config/StringTable.h"
#include "presentation/timedDisabler.h"

namespace content {

using engine::Node;
using Place = UiKit::Place;

SaveNoticePanel::Handles SaveNoticePanel::build(engine::Scene& s, const game::config::StringTable& texts) {
    Handles h;
    // The early return leaves an existing notice untouched: its texts stay those of the table
    // given when it was made.
    if (Node* made = s.find(rootName)) {
        h.root = made;
        return h;
    }
    Node& root = UiKit::canvas(s, rootName, sortOrder);
    s.dontDestroyOnLoad(root);
    h.root = &root;
    UiKit::Card card = UiKit::card(s, "card", &root, Place({0.5f, 1.f}, {900.f, 250.f}, {0.f, -300.f}),
                                   Palette::coral, Palette::cream, 48.f, 10.f);
    UiKit::heading(s, *card.face, texts.text("save.failed"), 60.f, UiKit::deep(Palette::coral, 0.8f), 28.f,
                   820.f);
    // The anchors span the face's width, so -80 is taken off that width: 40 units stay free on
    // each side.
    Node& body = SceneKit::uiNode(s, "body", card.face, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {-80.f, 96.f},
                                  {0.f, 26.f});
    UiKit::bodyLabel(body, texts.text("save.failedHint"), 40.f, Palette::inkSoft);
    card.root->addComponent<PopIn>();
    root.addComponent<presentation::timedDisabler>().delay = seconds;
    // The kit's cards and labels let pointers through, so play goes on under the notice.
    root.setActive(false);
    return h;
}

} // namespace content
