#include "cream/SpiralMovementComponent.h"

#include "engine/Node.h"
#include "engine/Vec.h"

namespace cream {

void SpiralMovementComponent::update() {
    if (!center || !axisTop)
        return;
    const float dt = deltaTime();
    const engine::Vec3 c = center->position();
    for (const auto& ref : moveables) {
        engine::Node* m = ref.get();
        if (!m)
            continue;
        const engine::Vec3 axis = engine::vec::unit(axisTop->position() - c);
        const engine::Quat turn = engine::vec::angleAxis(rotationSpeed * dt, axis);
        const engine::Vec3 pos = m->position();
        // The pivot stays on the vertical through the centre, also for a tilted axis.
        const engine::Vec3 pivot(c.x, pos.y, c.z);
        const engine::Vec3 offset = pos - pivot;
        const float r = engine::vec::length(offset);
        // (r - in) times the turned unit offset, written so that zero speeds leave the node exactly
        // where it is instead of letting rounding walk it away over many frames.
        engine::Vec3 radial(0.f);
        if (r > engine::vec::kUnitEpsilon)
            radial = engine::vec::rotate(turn, offset) * ((r - inSpeed * dt) / r);
        m->setPosition(pivot + radial + (upSpeed * dt) * axis);
    }
}

} // namespace cream
