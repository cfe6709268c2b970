#pragma once

#include <vector>

namespace platform {

/// One sound as the mixer plays it: mono samples at the mixer's sample rate, and whether it loops (a loop's
/// last sample runs on into its first without a seam).
struct SoundClip {
    std::vector<float> samples;
    int sampleRate = 48000;
    bool loops = false;

    /// Length in seconds.
    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

} // namespace platform
