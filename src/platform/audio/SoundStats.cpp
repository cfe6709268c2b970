/*
 * Measures a clip in one pass over its samples for levels and jumps, then in overlapping windowed
 * frames for its spectrum, and prints the figures as one line. The edge, step, head and tail
 * figures are divided by the clip's peak, so they don't depend on its loudness. The FFT works in
 * place on a buffer refilled for each frame, and only ratios of the summed power are kept.
 */
#include "platform/audio/SoundStats.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

constexpr double kPi = 3.141592653589793;

/// In-place radix-2 FFT of a power-of-two length.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Bit-reversal reordering: j counts with its carry running from the top bit down, so for n =
    // 8, i = 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped
    // back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * kPi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> t = 1.0;
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * t;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                t *= w;
            }
        }
    }
}

} // namespace

SoundStats SoundStats::measure(const SoundClip& clip) {
    SoundStats s;
    const std::vector<float>& x = clip.samples;
    // An empty or rateless clip returns all zeros, which also keeps front(), back() and the
    // divisions below valid.
    if (x.empty() || clip.sampleRate <= 0)
        return s;
    s.seconds = clip.seconds();
    double sum = 0.0, sq = 0.0, step = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        s.peak = std::max(s.peak, double(std::abs(x[i])));
        sum += x[i];
        sq += double(x[i]) * x[i];
        if (i > 0)
            step = std::max(step, double(std::abs(x[i] - x[i - 1])));
    }
    s.dc = sum / double(x.size());
    s.rms = std::sqrt(sq / double(x.size()));
    // The floor makes the relative figures of a silent clip 0 instead of NaN.
    const double peak = std::max(s.peak, 1e-12);
    s.largestStep = step / peak;
    s.seamStep = std::abs(double(x.front()) - double(x.back())) / peak;
    s.edgeStart = std::abs(double(x.front())) / peak;
    s.edgeEnd = std::abs(double(x.back())) / peak;
    // At 48000 Hz this is 12 samples, and the tail is 240; at least one sample is looked at even
    // at very low rates.
    const size_t head = std::max<size_t>(1, size_t(clip.sampleRate / 4000));
    const size_t tail = std::max<size_t>(1, size_t(clip.sampleRate / 200));
    for (size_t i = 0; i < head && i < x.size(); ++i)
        s.head = std::max(s.head, double(std::abs(x[i])) / peak);
    for (size_t i = 0; i < tail && i < x.size(); ++i)
        s.tail = std::max(s.tail, double(std::abs(x[x.size() - 1 - i])) / peak);

    // Averaged power spectrum; a sound shorter than a frame is padded with silence.
    constexpr size_t frame = 2048;
    std::vector<double> power(frame / 2 + 1, 0.0);
    std::vector<std::complex<double>> buf(frame);
    for (size_t start = 0; start < x.size(); start += frame / 2) {
        for (size_t k = 0; k < frame; ++k) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * double(k) / double(frame));
            buf[k] = start + k < x.size() ? w * x[start + k] : 0.0;
        }
        fft(buf);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += std::norm(buf[k]);
        // Stops once a frame reaches the end: 3000 samples take two frames, starting at 0 and
        // 1024.
        if (start + frame >= x.size())
            break;
    }
    double total = 0.0, weighted = 0.0, high = 0.0;
    // Bin 0 is skipped so an offset doesn't pull the centroid down. At 48000 Hz the bins are 23.4
    // Hz apart.
    for (size_t k = 1; k < power.size(); ++k) {
        const double hz = double(k) * clip.sampleRate / double(frame);
        total += power[k];
        weighted += power[k] * hz;
        if (hz > 5000.0)
            high += power[k];
    }
    if (total > 0.0) {
        s.centroidHz = weighted / total;
        s.above5k = high / total;
    }
    return s;
}

std::string SoundStats::format() const {
    char line[320];
    std::snprintf(line, sizeof line,
                  "seconds=%.3f peak=%.3f rms_db=%.1f dc=%.6f centroid_hz=%.0f above5k=%.4f edges=%.4f/%.4f "
                  "head=%.3f tail=%.4f largest_step=%.3f seam_step=%.4f",
                  seconds, peak, 20.0 * std::log10(std::max(rms, 1e-12)), dc, centroidHz, above5k, edgeStart,
                  edgeEnd, head, tail, largestStep, seamStep);
    return line;
}

} // namespace platform
