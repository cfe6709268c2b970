#pragma once

#include <vector>

#include "engine/Vec.h"

namespace content {

/// The path a perfect pour lays: the nozzle circles the y axis at 250 degrees a second, starting towards
/// +z, while the arm radius runs from one stack radius to the next over each turn and the landing plane
/// rises one cream thickness per turn. Cream poured with one tap is a stretch of this path; a tap's share
/// of the portions is its share of the angle, since the nozzle turns at one speed on wide and narrow turns.
class IdealSwirl {
public:
    /// The swirl of a stack: `stackRadii` (two or more) at the start of every turn, `thickness` the rise
    /// per turn.
    IdealSwirl(std::vector<float> stackRadii, float thickness);

    /// Turns of the stack (radii - 1).
    int turns() const { return int(_radii.size()) - 1; }
    /// The whole angle the nozzle turns, in degrees.
    float totalDegrees() const { return 360.f * float(turns()); }
    /// The landing point after `degrees` of turning (clamped to the stack).
    engine::Vec3 at(float degrees) const;
    /// Points every `stepDegrees` from `fromDegrees` to `toDegrees`, both ends included.
    std::vector<engine::Vec3> points(float fromDegrees, float toDegrees, float stepDegrees) const;
    /// The height of the path's last point.
    float topY() const { return _thickness * float(turns()); }

private:
    std::vector<float> _radii;
    float _thickness;
};

} // namespace content
