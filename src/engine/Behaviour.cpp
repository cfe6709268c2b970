/*
 * Hands routines and delayed calls to the scene with this behaviour as their owner, which is what
 * lets them be cancelled together. Changes of the active state become onEnable and onDisable here,
 * and the first activation also queues the behaviour for its start.
 */
#include "engine/Behaviour.h"

#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

RoutineHandle Behaviour::startRoutine(Routine routine) {
    return scene().routines().start(*this, std::move(routine));
}

void Behaviour::stopAllRoutines() {
    scene().routines().stopAll(*this);
}

void Behaviour::invoke(float delay, std::function<void()> fn) {
    scene().scheduler().invoke(*this, delay, std::move(fn));
}

void Behaviour::invokeRepeating(float firstDelay, float interval, std::function<void()> fn) {
    scene().scheduler().invokeRepeating(*this, firstDelay, interval, std::move(fn));
}

void Behaviour::cancelInvoke() {
    scene().scheduler().cancelAll(*this);
}

float Behaviour::deltaTime() const {
    return node().scene().time().deltaTime();
}

void Behaviour::onActiveChanged(bool activeAndEnabled) {
    if (activeAndEnabled) {
        // Queued first, so that an error in onEnable cannot keep the behaviour from starting.
        if (!_started && !_queuedForStart) {
            // While set, this keeps a behaviour that is switched off and on again before starting
            // from entering the queue twice.
            _queuedForStart = true;
            scene()._startQueue.push_back(this);
        }
        onEnable();
    } else {
        onDisable();
    }
}

} // namespace engine
