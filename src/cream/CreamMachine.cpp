#include "cream/CreamMachine.h"

#include "cream/CreamDispenser.h"
#include "cream/PourController.h"
#include "engine/Log.h"

namespace cream {

void CreamMachine::Run() {
    // Completion is final for the scene: nothing starts the path (or the level end) again.
    if (iceCreamCompleted)
        return;
    _isExecuting = true;
}

void CreamMachine::Stop() {
    _isExecuting = false;
}

void CreamMachine::update() {
    if (!_isExecuting)
        return;
    CreamDispenser* d = dispenser.get();
    if (!d)
        return;
    const long k = d->dispenserRotations;
    const long entries = stackRadii ? long(stackRadii->size()) : 0;
    if (k >= entries - 1) {
        iceCreamCompleted = true;
        d->StopPouring();
        _isExecuting = false;
        if (PourController* gm = d->gameManager())
            gm->startLevelCompleted();
        else
            engine::Log::warning("CreamMachine: the stack is complete but there is no game controller");
        return;
    }
    // The radius travels the turn's step r1 - r0 in proportion to the angle turned this frame.
    const float r0 = (*stackRadii)[size_t(k)];
    const float r1 = (*stackRadii)[size_t(k) + 1];
    d->armRadius = d->armRadius + (r1 - r0) * (d->rotationSpeed * deltaTime() / 360.f);
}

} // namespace cream
