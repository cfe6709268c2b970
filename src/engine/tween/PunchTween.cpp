/*
 * Adds a fading, alternating share of a punch vector to the scale read in begin(). apply() gets
 * the share from shape() and always works from the stored start, so errors don't build up from
 * frame to frame.
 */
#include "engine/tween/PunchTween.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine::tween {

namespace {
constexpr float kPi = 3.14159265358979f;
}

PunchTween::PunchTween(Node& node, const Vec3& punch, float duration, int vibrato, float elasticity)
    : TweenCore(node, duration), _node(&node), _punch(punch), _vibrato(std::max(1, vibrato)),
      _elasticity(std::clamp(elasticity, 0.f, 1.f)) {}

float PunchTween::shape(float p, int vibrato, float elasticity) {
    if (!(p > 0.f) || p >= 1.f)
        return 0.f;
    const int swings = std::max(1, vibrato);
    // Keyframes 0 .. swings + 1: rest, the swings, rest; equal time between keyframes.
    auto key = [&](int k) -> float {
        if (k <= 0 || k > swings)
            return 0.f;
        // With vibrato 4, the outward peaks at keyframes 1 and 3 are 1 and 0.5; the backward ones
        // at 2 and 4 are 0.75 and 0.25 times the elasticity.
        const float amplitude = static_cast<float>(swings - k + 1) / static_cast<float>(swings);
        return (k % 2 == 1) ? amplitude : -amplitude * elasticity;
    };
    const float segments = static_cast<float>(swings + 1);
    const float x = p * segments;
    // For p just below 1 the product can round up to swings + 1; the cap keeps it in the last
    // segment.
    const int k = std::min(static_cast<int>(x), swings);
    const float f = x - static_cast<float>(k);
    const float a = key(k);
    const float b = key(k + 1);
    // Smooth turn at every keyframe.
    return a + (b - a) * (0.5f - 0.5f * std::cos(kPi * f));
}

void PunchTween::begin() {
    _from = _node->localScale();
}

void PunchTween::apply(float e) {
    // Overshooting curves must not run the shake past its end.
    const float p = std::clamp(e, 0.f, 1.f);
    if (p >= 1.f) {
        _node->setLocalScale(_from);
        return;
    }
    _node->setLocalScale(_from + _punch * shape(p, _vibrato, _elasticity));
}

} // namespace engine::tween
