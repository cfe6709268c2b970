#pragma once

#include <string>

#include "platform/audio/SoundClip.h"

namespace platform {

/// Levels and spectrum of a sound, measured to check by numbers that an effect is soft and clean: its
/// peak and loudness, no DC, a spectrum weighted low (not a harsh beep), and ends that start and stop at
/// silence with short fades instead of jumps.
struct SoundStats {
    double seconds = 0.0;
    double peak = 0.0;        ///< largest |sample|
    double rms = 0.0;         ///< root mean square over the whole sound
    double dc = 0.0;          ///< mean sample
    double centroidHz = 0.0;  ///< spectral centroid of the power spectrum
    double above5k = 0.0;     ///< share of the power above 5 kHz, 0 to 1
    double edgeStart = 0.0;   ///< |first sample|, relative to the peak
    double edgeEnd = 0.0;     ///< |last sample|, relative to the peak
    double head = 0.0;        ///< largest |sample| in the first quarter millisecond, relative to the peak
    double tail = 0.0;        ///< largest |sample| in the last 5 ms, relative to the peak
    double largestStep = 0.0; ///< largest jump between neighbouring samples, relative to the peak
    double seamStep = 0.0;    ///< the jump from the last sample back to the first, relative to the peak

    /// Measures a clip (an averaged Hann-windowed spectrum of 2048-sample frames).
    static SoundStats measure(const SoundClip& clip);
    /// One line of every figure: "seconds=0.220 peak=0.550 rms_db=-18.1 dc=0.000000 centroid_hz=252 ...".
    std::string format() const;
};

} // namespace platform
