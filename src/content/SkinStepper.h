#pragma once

#include <cstddef>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace cream {
class CreamRenderer;
}

namespace content {

/// Steps the strands' tube skins on their behalf, in the update phase, and clocks the time their mesh
/// rebuilds take, so the frame-time overlay and the benchmarks can tell mesh building from the rest of
/// the simulation. The skins themselves stay disabled (the scene does not step them twice); each is
/// started once and then updated every frame exactly as the scene would, its own countdown deciding when
/// it rebuilds.
class SkinStepper final : public engine::Behaviour {
public:
    engine::Ref<cream::CreamRenderer> renderer; ///< scene; whose skins to step

    /// Milliseconds the skins took in the last frame.
    double lastMs() const { return _lastMs; }

    void update() override;

private:
    double _lastMs = 0.0;
    size_t _started = 0;
};

} // namespace content
