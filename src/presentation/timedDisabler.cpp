#include "presentation/timedDisabler.h"

#include "engine/Node.h"

namespace presentation {

void timedDisabler::onEnable() {
    // Only the scheduled switch-off is this behaviour's own call.
    cancelInvoke();
    invoke(delay, [this] { disable(); });
}

void timedDisabler::disable() {
    node().setActive(false);
}

} // namespace presentation
