#pragma once

#include "engine/Behaviour.h"

namespace presentation {

/// Switches its own object off `delay` seconds of game time after each enabling. Enabling it again starts
/// the lifetime afresh: a switch-off still pending from an earlier enabling is dropped.
class timedDisabler final : public engine::Behaviour {
public:
    float delay = 1.f; ///< scene; seconds the object stays on after each enabling

    /// Every time it is enabled: drops any pending switch-off and schedules `disable()` `delay` seconds on.
    void onEnable() override;
    /// Deactivates its own object.
    void disable();
};

} // namespace presentation
