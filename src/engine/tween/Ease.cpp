/*
 * Maps linear progress to eased progress with closed-form curves, after pinning both ends so that
 * rounding inside a curve can't shift the start or end value.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine::tween {

namespace {
constexpr float kPi = 3.14159265358979f;
// Overshoot of the back curve: about 10 % past the end at its peak.
constexpr float kBack = 1.70158f;
} // namespace

float evaluate(Ease ease, float t) {
    // Negated so that NaN also gives 0.
    if (!(t > 0.f))
        return 0.f;
    if (t >= 1.f)
        return 1.f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::OutCubic: {
        const float u = 1.f - t;
        return 1.f - u * u * u;
    }
    case Ease::InOutSine:
        return 0.5f - 0.5f * std::cos(kPi * t);
    case Ease::OutBack: {
        const float u = t - 1.f;
        // At t = 0.5, u is -0.5 and the result about 1.088, already past the end.
        return 1.f + u * u * ((kBack + 1.f) * u + kBack);
    }
    }
    return t;
}

} // namespace engine::tween
