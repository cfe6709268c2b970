/*
 * Skips empty references, tests the others through their whole hierarchy, and writes the target's
 * own flag only on change.
 */
#include "content/kit/ShowUnless.h"

#include "engine/Node.h"

namespace content {

void ShowUnless::update() {
    if (!target)
        return;
    bool clear = true;
    for (const auto& o : others)
        if (o && o->activeInHierarchy())
            clear = false;
    if (target->activeSelf() != clear)
        target->setActive(clear);
}

} // namespace content
