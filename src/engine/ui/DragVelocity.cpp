#include "engine/ui/DragVelocity.h"

#include <algorithm>

namespace engine::ui {

Vec2 DragVelocity::blend(Vec2 velocity, Vec2 moved, float dt) {
    if (!(dt > 0.f))
        return velocity;
    // About a tenth of a second of memory: quick to follow the finger, steady against uneven frames.
    const float k = std::min(dt * 10.f, 1.f);
    return velocity + (moved / dt - velocity) * k;
}

void DragVelocity::endFrame(float dt) {
    if (!(dt > 0.f))
        return;
    _velocity = blend(_velocity, _pending, dt);
    _pending = Vec2(0.f);
}

Vec2 DragVelocity::velocity(float dt) const {
    if (dt > 0.f && _pending != Vec2(0.f))
        return blend(_velocity, _pending, dt);
    return _velocity;
}

} // namespace engine::ui
