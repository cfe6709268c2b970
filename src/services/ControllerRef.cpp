/*
 * Pairs a raw interface pointer with a weak reference to the same component; the two change
 * together, and get() trusts the pointer only while the reference still holds.
 */
#include "services/ControllerRef.h"

#include <cassert>

namespace services {

void ControllerRef::set(engine::Component& controller) {
    _controller = dynamic_cast<AdsGameController*>(&controller);
    assert(_controller && "the game controller must implement services::AdsGameController");
    // Where asserts are compiled out, a component without the interface leaves the handle empty.
    _component = _controller ? engine::Ref<engine::Component>(&controller) : engine::Ref<engine::Component>();
}

void ControllerRef::reset() {
    _component = nullptr;
    _controller = nullptr;
}

AdsGameController* ControllerRef::get() const {
    return _component ? _controller : nullptr;
}

} // namespace services
