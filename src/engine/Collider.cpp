/*
 * Ties membership in the scene's physics to the active state.
 */
#include "engine/Collider.h"

#include "engine/Node.h"
#include "engine/Physics.h"
#include "engine/Scene.h"

namespace engine {

Collider::Collider() = default;

// The physics id and index are not copied: a clone begins outside physics and joins through its
// own activation.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), center(other.center) {}

void Collider::onActiveChanged(bool activeAndEnabled) {
    if (activeAndEnabled)
        scene().physics().add(*this);
    else
        scene().physics().remove(*this);
}

void Collider::onUnregister() {
    scene().physics().remove(*this);
}

} // namespace engine
