/*
 * Builds one canvas holding a caption plate with a large key below it, and hands back pointers so
 * the caller can show the panel and bind the key. Nothing is bound here. The canvas is switched
 * off as the last step, so the pieces come into view when the caller activates the root.
 */
#include "content/panels/DecorationPanel.h"

#include "content/kit/Palette.h"
#include "content/kit/PopIn.h"
#include "content/kit/UiKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "game/config/StringTable.h"

namespace content {

using engine::Node;
using Icon = IconPainter::Icon;
using Place = UiKit::Place;
namespace ui = engine::ui;

DecorationPanel::Handles DecorationPanel::build(engine::Scene& s, const game::config::StringTable& texts) {
    Handles h;
    Node& root = UiKit::canvas(s, "decorationPanel", sortOrder);
    h.root = &root;
    UiKit::Plate caption = UiKit::plate(s, "caption", &root, Place({0.5f, 0.f}, {600.f, 120.f}, {0.f, 420.f}),
                                        Palette::pink, 60.f);
    UiKit::displayLabel(UiKit::onFace(s, "text", caption, {0.f, 0.f}, {1.f, 1.f}, {70.f, 18.f}),
                        texts.text("decoration.caption"), 70.f, UiKit::deep(Palette::pink, 0.45f));
    caption.root->addComponent<PopIn>();
    h.caption = caption.root;

    UiKit::Key home = UiKit::key(s, "homeBtn", &root, Place({0.5f, 0.f}, {700.f, 170.f}, {0.f, 150.f}),
                                 Palette::mint, 52.f);
    // Icon and label split the key's face at 24% of its width: the icon has the left part, the
    // label the other 76%. The 0.24 appears in both anchors, so change the two together.
    UiKit::faceIcon(s, "icon", home.plate, Icon::Home, {0.f, 0.f}, {0.24f, 1.f}, {30.f, 40.f}, {18.f, 0.f});
    Node& label = UiKit::onFace(s, "label", home.plate, {0.24f, 0.f}, {1.f, 1.f}, {48.f, 24.f}, {-12.f, 0.f});
    home.label =
        &UiKit::displayLabel(label, texts.text("decoration.home"), 54.f, UiKit::deep(Palette::mint, 0.4f));
    // The key waits 0.15 s, while the caption keeps PopIn's own default.
    home.root->addComponent<PopIn>().delay = 0.15f;
    h.homeBtn = home.button;
    root.setActive(false);
    return h;
}

} // namespace content
