/*
 * Keeps the enabled flag and combines it with the node's state.
 */
#include "engine/Component.h"

#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

Scene& Component::scene() const {
    return _node->scene();
}

void Component::setEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    // Before registration the flag is only stored; afterwards the scene must act on the change.
    if (_registered)
        _node->scene().activate(*this);
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _node && _node->activeInHierarchy();
}

} // namespace engine
