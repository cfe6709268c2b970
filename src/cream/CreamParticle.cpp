#include "cream/CreamParticle.h"

#include <algorithm>
#include <cmath>

#include "cream/CreamDispenser.h"
#include "engine/Node.h"

namespace cream {

engine::Routine CreamParticle::AtTheEndOfFrame(std::function<void()> action) {
    co_await engine::endOfFrame();
    action();
}

void CreamParticle::start() {
    if (_begun)
        return;
    _begun = true;
    _startPos = node().position();
    _currentSpeed = fallInitialSpeed;
}

void CreamParticle::update() {
    if (!_fall)
        return;
    const float dt = deltaTime();
    engine::Node& self = node();

    // Turn with the dispenser, at its full speed at the nozzle and not at all at the landing plane.
    CreamDispenser* d = dispenser.get();
    if (followDispenser && d && d->allowRotation) {
        const float factor =
            maxDistance > 0.f ? 1.f - std::clamp(_distanceCovered / maxDistance, 0.f, 1.f) : 1.f;
        d->Orbit(self, d->rotationSpeed * dt * factor);
    }

    _currentSpeed -= fallAcceleration * dt;
    const float step = _currentSpeed * dt;
    self.setPosition(self.position() + engine::vec::down * step);
    _distanceCovered += std::fabs(step);

    if (maxDistance > 0.f && _distanceCovered >= maxDistance) {
        // The particle rests exactly its fall length below its start, whatever the last step overshot.
        const engine::Vec3 p = self.position();
        self.setPosition(engine::Vec3(p.x, _startPos.y - maxDistance, p.z));
        _fall = false;
        // The nozzle starts turning from the frame after the first landing.
        engine::Ref<CreamDispenser> owner = dispenser;
        startRoutine(AtTheEndOfFrame([owner] {
            if (owner)
                owner->allowRotation = true;
        }));
    }
    if (maxDistance < 0.f)
        _fall = false;
}

} // namespace cream
