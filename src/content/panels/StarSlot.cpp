/*
 * Builds a star socket with a hidden lit star and a hidden effect that refers to that star, sized
 * from the place it is given.
 */
#include "content/panels/StarSlot.h"

#include "content/kit/PopIn.h"
#include "content/kit/SceneKit.h"
#include "content/props/SceneEffects.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "presentation/starFx.h"

namespace content {

using Icon = IconPainter::Icon;

StarSlot::Handles StarSlot::build(engine::Scene& s, const std::string& name, engine::Node* parent,
                                  const UiKit::Place& place) {
    Handles h;
    h.node = &UiKit::icon(s, name, parent, Icon::StarSlot, place);
    // The longer side sizes the burst, so a slot of 100 by 120 passes 120.
    const float size = std::max(place.size.x, place.size.y);
    // Must be created before the effect, since creation order makes it child 0. At 1.08 times the
    // socket's size it covers the rim.
    h.lit = &UiKit::icon(s, "lit", h.node, Icon::Star, UiKit::Place({0.5f, 0.5f}, place.size * 1.08f));
    h.lit->addComponent<PopIn>().from = 0.2f;
    h.lit->setActive(false);

    h.fx = &SceneKit::fill(s, "starFx", h.node);
    h.fx->addComponent<presentation::starFx>().activeT = *h.lit;
    SceneEffects::uiStarBurst(s, *h.fx, size);
    h.fx->setActive(false);
    return h;
}

} // namespace content
