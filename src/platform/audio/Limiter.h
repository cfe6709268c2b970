#pragma once

#include <cstdint>
#include <vector>

namespace platform {

/// The last stage of the mix: a look-ahead peak limiter followed by a soft knee, so that however many
/// voices sum up the output stays inside -1 to 1 without flat tops. The limiter sees each peak a little
/// before it leaves (1.5 ms of delay) and lowers its gain smoothly ahead of it, so loud passages keep their
/// shape and only get quieter; after the peak the gain recovers over about a tenth of a second. What the
/// gain ramp still lets through above the threshold meets the knee, which bends it towards 1 and never
/// reaches it.
class Limiter {
public:
    /// Level above which the gain is lowered.
    static constexpr float kThreshold = 0.8f;
    /// Where the soft knee starts; above it the output bends towards 1.
    static constexpr float kKnee = 0.9f;

    explicit Limiter(int sampleRate);

    /// Takes one sample and gives back the one from 1.5 ms before, limited.
    float process(float x);
    /// The gain applied to the sample just given back (1 when not limiting).
    float gain() const { return float(_gain); }
    /// Samples of delay.
    int latency() const { return int(_delay.size()); }
    /// The soft knee alone: identity up to kKnee, then a smooth bend towards 1 (which it never reaches).
    static float softKnee(float x);

private:
    std::vector<float> _delay;
    // Required gains of the samples in the look-ahead window, kept as a rising run of minima (a sliding
    // window minimum): index and value.
    std::vector<int64_t> _minIndex;
    std::vector<float> _minValue;
    int _head = 0;
    int _tail = 0;
    int64_t _pos = 0;
    double _gain = 1.0;
    double _attack = 0.0;
    double _release = 0.0;
};

} // namespace platform
