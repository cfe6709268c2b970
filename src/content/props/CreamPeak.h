#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Mesh.h"
#include "engine/Ref.h"
#include "engine/Vec.h"

namespace cream {
class CreamDispenser;
class CreamMachine;
} // namespace cream

namespace content {

/// The soft peak on top of a finished ice cream. Once the machine has completed the stack and the last
/// strand's cream has come to rest, it lays a short fluted curl on the strand's end: the end goes on a
/// little, rises and narrows to a point, its ridges turning as it goes, in the strand's own material. So
/// the cream finishes as a soft-serve tip rather than a cut end. Builds once per scene.
class CreamPeak final : public engine::Behaviour {
public:
    engine::Ref<cream::CreamDispenser> dispenser; ///< scene; whose last strand gets the peak
    engine::Ref<cream::CreamMachine> machine;     ///< scene; the peak waits for its completion
    float thickness = 0.3f;                       ///< scene; the cream's radius (the strands' radius)

    /// Waits for the finished stack to come to rest, then lays the peak.
    void update() override;
    /// Whether the peak has been laid.
    bool laid() const { return _laid; }

    /// The curl's mesh in world space: starting at `base` (the strand's end) along `along` (its last
    /// direction, level or not), `radius` thick at the base.
    static std::shared_ptr<engine::Mesh> curl(const engine::Vec3& base, const engine::Vec3& along,
                                              float radius);

private:
    bool _laid = false;
};

} // namespace content
