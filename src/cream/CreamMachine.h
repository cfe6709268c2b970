#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace cream {

class CreamDispenser;

/// Drives the dispenser arm radius along the stack radii in step with the nozzle's turns and ends the
/// pour when the stack is complete.
class CreamMachine final : public engine::Behaviour {
public:
    engine::Ref<CreamDispenser> dispenser;          ///< scene
    const std::vector<float>* stackRadii = nullptr; ///< set at level set-up; the configuration's own list
    /// Set once the stack is complete; stays set for the scene and makes the dispenser ignore presses.
    bool iceCreamCompleted = false;

    /// An accepted press: the radius path runs (or goes on). A completed machine stays completed.
    void Run();
    /// The last tap was released or the pour was stopped: the radius path pauses.
    void Stop();
    /// Whether the radius path is running.
    bool running() const { return _isExecuting; }

    /// Every frame while running: completes the stack once the dispenser has made its last turn,
    /// otherwise moves the arm radius by the share of this turn's radius step that the nozzle turned.
    void update() override;

private:
    bool _isExecuting = false;
};

} // namespace cream
