/*
 * Turns the node about local z by `speed` degrees per second, wrapping to keep the angle small.
 */
#include "content/kit/Spin.h"

#include <cmath>

#include "engine/Node.h"
#include "engine/Scene.h"

namespace content {

void Spin::update() {
    engine::Vec3 e = node().localEulerAngles();
    e.z = std::fmod(e.z + speed * scene().time().deltaTime(), 360.f);
    node().setLocalEulerAngles(e);
}

} // namespace content
