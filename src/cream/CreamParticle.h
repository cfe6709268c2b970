#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Vec.h"

namespace cream {

class CreamDispenser;

/// One portion of cream. It falls from the nozzle the dispenser's landing height of the moment it was
/// emitted, turning with the dispenser ever more slowly as it falls, then rests exactly that far below
/// its start for the rest of the level. Its landing lets the nozzle start turning.
class CreamParticle final : public engine::Behaviour {
public:
    engine::Ref<CreamDispenser> dispenser; ///< set at emission; whose orbit it follows
    float fallInitialSpeed = 0.f;          ///< set at emission; units per second, positive downwards
    float fallAcceleration = 1.f; ///< set at emission; taken off the speed every second (negative speeds up)
    float maxDistance = -1.f;    ///< set at emission; length of the fall (negative: one step; 0: never lands)
    bool followDispenser = true; ///< template; whether it turns with the dispenser while falling

    /// Records the start position and speed. A copy of a particle that is already under way (the bridge
    /// between two strands) carries on from where its original was, so it lands on the same plane.
    void start() override;
    /// One fall step while still falling; a resting particle only checks its fall flag.
    void update() override;

    /// True until the particle has landed (or made its single step for a negative maxDistance).
    bool falling() const { return _fall; }
    /// Sum of the lengths of all fall steps so far.
    float distanceCovered() const { return _distanceCovered; }
    /// World position at the start of the fall.
    engine::Vec3 startPosition() const { return _startPos; }

    /// Waits until the end of the current frame, after rendering, then runs the action once.
    static engine::Routine AtTheEndOfFrame(std::function<void()> action);

private:
    float _currentSpeed = 0.f;
    float _distanceCovered = 0.f;
    bool _fall = true;
    bool _begun = false; // start position recorded
    engine::Vec3 _startPos{0.f};
};

} // namespace cream
