/*
 * Switches on one assigned object at start, or logs a warning when there is none.
 */
#include "presentation/starFx.h"

#include "engine/Log.h"
#include "engine/Node.h"

namespace presentation {

void starFx::start() {
    if (!activeT) {
        engine::Log::warning("starFx on '" + node().name() + "': no object (activeT) to switch on");
        return;
    }
    activeT->setActive(true);
}

} // namespace presentation
