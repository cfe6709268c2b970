#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace presentation {

/// An endless shine sweep: after a random pause the stripe `shineT` moves in its local x from -`offset` to
/// +`offset` in `speed` seconds (linear), then jumps back and the next sweep begins, for as long as the
/// component lives.
class shine final : public engine::Behaviour {
public:
    engine::Ref<engine::Node> shineT; ///< scene; the moving shine stripe
    float offset = 1.f;               ///< scene; the stripe sweeps in local x from -offset to +offset
    float speed = 1.f;                ///< scene; seconds one sweep takes
    float minDelay = 0.f;             ///< scene; shortest pause before a sweep, seconds
    float maxDelay = 0.f;             ///< scene; longest pause before a sweep, seconds

    /// Once, when it starts: begins the first sweep.
    void start() override;
    /// Puts the stripe at -offset and starts one sweep after a pause drawn in [minDelay, maxDelay]; the
    /// sweep's end calls this again.
    void animate();
};

} // namespace presentation
