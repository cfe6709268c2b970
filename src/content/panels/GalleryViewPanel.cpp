/*
 * Builds a canvas with a captioned ribbon at the top and a pulsing glint at each end of it, then
 * hides the canvas. Only the root is handed back, so showing and hiding it is all the caller
 * controls.
 */
#include "content/panels/GalleryViewPanel.h"

#include "content/kit/Palette.h"
#include "content/kit/PopIn.h"
#include "content/kit/Pulse.h"
#include "content/kit/UiKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/config/StringTable.h"

namespace content {

using engine::Node;
using Icon = IconPainter::Icon;
using Place = UiKit::Place;

GalleryViewPanel::Handles GalleryViewPanel::build(engine::Scene& s, const game::config::StringTable& texts) {
    Handles h;
    Node& root = UiKit::canvas(s, "galleryDecorationPanel", sortOrder);
    h.root = &root;
    UiKit::Plate ribbon = UiKit::plate(s, "caption", &root, Place({0.5f, 1.f}, {640.f, 118.f}, {0.f, -120.f}),
                                       Palette::sky, 59.f);
    UiKit::displayLabel(UiKit::onFace(s, "text", ribbon, {0.f, 0.f}, {1.f, 1.f}, {70.f, 18.f}),
                        texts.text("view.caption"), 64.f, UiKit::deep(Palette::sky, 0.4f));
    ribbon.root->addComponent<PopIn>();
    // Glints at the ribbon's ends.
    for (float side : {-1.f, 1.f}) {
        // The ribbon is 640 wide, so 330 puts each glint's centre 10 units past its end. The
        // glints hang from the root, not the ribbon, and so take no part in its pop-in.
        Node& glint = UiKit::icon(s, "glint", &root, Icon::Sparkle,
                                  Place({0.5f, 1.f}, {70.f, 70.f}, {side * 330.f, -100.f}, {0.5f, 0.5f}));
        auto& beat = glint.addComponent<Pulse>();
        beat.scale = 1.3f;
        // Different periods, 1.1 s on the right and 1.4 s on the left, keep the two from beating
        // in step.
        beat.period = side > 0.f ? 1.1f : 1.4f;
    }
    root.setActive(false);
    return h;
}

} // namespace content
