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

    /// The curl's mesh in world space: from a little behind `base` (the strand's end) on along `along`
    /// (its last direction, level or not), `radius` thick, its texture u starting at `startDistance`.
    static std::shared_ptr<engine::Mesh> curl(const engine::Vec3& base, const engine::Vec3& along,
                                              float radius, float startDistance = 0.f);

    /// The curl going on from a strand's last full ring (its points and texture coordinates in world
    /// space, the closing point included; `before` the centre of the ring before it): the ring itself
    /// first, then turned up with the path, narrowing to a point and twisting a quarter.
    static std::shared_ptr<engine::Mesh> curlFrom(const std::vector<engine::Vec3>& ring,
                                                  const std::vector<engine::Vec2>& coords,
                                                  const engine::Vec3& before, float radius);

private:
    bool _laid = false;
    int _restingFrames = 0;
};

} // namespace content
