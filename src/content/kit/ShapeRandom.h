#pragma once

#include <cstdint>

namespace content {

/// The builders' own small generator for placing things (sprinkles, dots, leaves): the same seed gives
/// the same shapes on every run, and the game's global generator is never touched.
class ShapeRandom {
public:
    explicit ShapeRandom(uint32_t seed) : _state(seed * 747796405u + 2891336453u) {}

    /// The next number in [0, 1).
    float next() {
        _state = _state * 747796405u + 2891336453u;
        uint32_t w = ((_state >> ((_state >> 28u) + 4u)) ^ _state) * 277803737u;
        w = (w >> 22u) ^ w;
        return float(w >> 8) / 16777216.f;
    }
    /// The next number in [a, b).
    float range(float a, float b) { return a + (b - a) * next(); }

private:
    uint32_t _state;
};

} // namespace content
