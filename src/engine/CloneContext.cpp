/*
 * Contexts on a thread form a stack through _outer, so nested clones must finish in reverse order.
 */
#include "engine/CloneContext.h"

#include "engine/Ref.h"

namespace engine {
namespace {
thread_local CloneContext* t_active = nullptr;
}

CloneContext::CloneContext() : _outer(t_active) {
    t_active = this;
}

CloneContext::~CloneContext() {
    // After remap the outer context is already active again, so only a clone abandoned before
    // remap restores it here.
    if (!_done)
        t_active = _outer;
}

CloneContext* CloneContext::active() {
    return t_active;
}

void CloneContext::remap() {
    // Stop collecting first: retargeting must not register anything.
    t_active = _outer;
    _done = true;
    for (RefBase* ref : _refs) {
        auto it = _map.find(ref->rawObject());
        if (it != _map.end())
            ref->retarget(it->second);
    }
    _refs.clear();
}

} // namespace engine
