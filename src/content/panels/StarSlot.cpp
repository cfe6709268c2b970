#include "content/panels/StarSlot.h"

#include "content/kit/PopIn.h"
#include "content/kit/SceneKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/Image.h"
#include "presentation/starFx.h"

namespace content {

using engine::Color;
using Icon = IconPainter::Icon;

StarSlot::Handles StarSlot::build(engine::Scene& s, const std::string& name, engine::Node* parent,
                                  const UiKit::Place& place) {
    Handles h;
    h.node = &UiKit::icon(s, name, parent, Icon::StarSlot, place);
    const float size = std::max(place.size.x, place.size.y);
    h.lit = &UiKit::icon(s, "lit", h.node, Icon::Star, UiKit::Place({0.5f, 0.5f}, place.size * 1.08f));
    h.lit->addComponent<PopIn>().from = 0.2f;
    h.lit->setActive(false);

    h.fx = &SceneKit::fill(s, "starFx", h.node);
    h.fx->addComponent<presentation::starFx>().activeT = *h.lit;
    auto& burst = h.fx->addComponent<engine::ParticleEmitter>();
    burst.space = engine::ParticleEmitter::Space::Local;
    burst.looping = false;
    burst.duration = 0.6f;
    burst.bursts = {{0.f, 14}};
    burst.lifetimeMin = 0.45f;
    burst.lifetimeMax = 0.8f;
    burst.speedMin = size * 3.f;
    burst.speedMax = size * 6.f;
    burst.spread = 180.f;
    burst.gravity = {0.f, -size * 6.f, 0.f};
    burst.drag = 2.5f;
    burst.sizeMin = size * 0.22f;
    burst.sizeMax = size * 0.42f;
    burst.spinMin = -240.f;
    burst.spinMax = 240.f;
    burst.rotationMax = 90.f;
    burst.startColors = {Color(1.f, 0.92f, 0.45f), Color(1.f, 1.f, 1.f), Color(1.f, 0.7f, 0.3f)};
    burst.sizeOverLife = {{0.f, 0.6f}, {0.3f, 1.f}, {1.f, 0.f}};
    burst.sprite = IconPainter::icon(Icon::Sparkle, 48);
    burst.additive = false;
    h.fx->setActive(false);
    return h;
}

} // namespace content
