#include "content/props/IdealSwirl.h"

#include <algorithm>
#include <cmath>

namespace content {

IdealSwirl::IdealSwirl(std::vector<float> stackRadii, float thickness)
    : _radii(std::move(stackRadii)), _thickness(thickness) {
    if (_radii.size() < 2)
        _radii.resize(2, _radii.empty() ? 1.f : _radii.front());
}

engine::Vec3 IdealSwirl::at(float degrees) const {
    degrees = std::clamp(degrees, 0.f, totalDegrees());
    const float turn = degrees / 360.f;
    const int k = std::min(int(turn), turns() - 1);
    const float within = turn - float(k);
    const float r = _radii[size_t(k)] + (_radii[size_t(k) + 1] - _radii[size_t(k)]) * within;
    // The nozzle's own turn: towards +z at the start, about +y by the right-hand rule.
    const engine::Vec3 dir =
        engine::vec::rotate(engine::vec::angleAxis(degrees, engine::vec::up), engine::vec::forward);
    return engine::Vec3(dir.x * r, _thickness * turn, dir.z * r);
}

std::vector<engine::Vec3> IdealSwirl::points(float fromDegrees, float toDegrees, float stepDegrees) const {
    std::vector<engine::Vec3> out;
    const int steps = std::max(1, int(std::ceil((toDegrees - fromDegrees) / stepDegrees - 1e-4f)));
    out.reserve(size_t(steps) + 1);
    for (int i = 0; i < steps; ++i)
        out.push_back(at(fromDegrees + (toDegrees - fromDegrees) * float(i) / float(steps)));
    // The very end, not a sum that rounds near it: the next stretch starts from the same point.
    out.push_back(at(toDegrees));
    return out;
}

} // namespace content
