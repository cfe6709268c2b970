#include "platform/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace platform {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

using Buffer = std::vector<float>;

/// A small deterministic noise source, so that a sound is the same on every machine and every start.
class Noise {
public:
    explicit Noise(uint32_t seed) : _state(seed ? seed : 1u) {}
    /// White noise, -1 to 1.
    float next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return float(double(_state) * (2.0 / 4294967296.0) - 1.0);
    }

private:
    uint32_t _state;
};

/// One-pole low-pass: a gentle 6 dB per octave roll-off above `hz`.
class OnePole {
public:
    OnePole(double hz, int sr) : _a(1.0 - std::exp(-kTwoPi * hz / sr)) {}
    float low(float x) {
        _y += _a * (x - _y);
        return float(_y);
    }
    /// The matching high-pass: what the low-pass leaves out.
    float high(float x) { return x - low(x); }

private:
    double _a;
    double _y = 0.0;
};

/// Band-pass biquad (constant peak gain), retunable while it runs.
class BandPass {
public:
    void tune(double hz, double q, int sr) {
        const double w = kTwoPi * std::clamp(hz, 20.0, 0.45 * sr) / sr;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        _b0 = alpha / a0;
        _b2 = -alpha / a0;
        _a1 = -2.0 * std::cos(w) / a0;
        _a2 = (1.0 - alpha) / a0;
    }
    float run(float x) {
        const double y = _b0 * x + _z1;
        _z1 = -_a1 * y + _z2;
        _z2 = _b2 * x - _a2 * y;
        return float(y);
    }

private:
    double _b0 = 0, _b2 = 0, _a1 = 0, _a2 = 0, _z1 = 0, _z2 = 0;
};

/// A partial of a tone: its frequency as a ratio of the fundamental, its level and how much faster it
/// dies away than the fundamental (1 as fast, 0.5 twice as fast).
struct Partial {
    double ratio = 1.0;
    double level = 1.0;
    double decayScale = 1.0;
};

/// Partials of a soft bell: the octave and the twelfth, quiet and short, so the tone is round, not tinny.
const std::initializer_list<Partial> kBell = {{1.0, 1.0, 1.0}, {2.0, 0.2, 0.45}, {3.0, 0.05, 0.25}};
/// Partials of a small coin: the inharmonic ring of a struck disc, kept low.
const std::initializer_list<Partial> kCoin = {{1.0, 1.0, 1.0}, {2.76, 0.22, 0.35}, {5.4, 0.05, 0.15}};
/// A plain rounded pop: the fundamental and a little octave.
const std::initializer_list<Partial> kPop = {{1.0, 1.0, 1.0}, {2.0, 0.18, 0.6}};

/// One struck or plucked tone added into a buffer: a raised-cosine attack, an exponential decay, and a
/// pitch that glides from `freq` towards `freqEnd` (the cartoon pops) with time constant `glide`.
struct Tone {
    double at = 0.0;      ///< start, seconds
    double freq = 440.0;  ///< starting frequency, Hz
    double freqEnd = 0.0; ///< frequency it glides to; 0 keeps `freq`
    double glide = 0.04;  ///< glide time constant, seconds
    double level = 1.0;
    double attack = 0.003; ///< seconds
    double decay = 0.2;    ///< time constant of the fundamental, seconds
};

void addTone(Buffer& buf, int sr, const Tone& t, std::initializer_list<Partial> partials) {
    const size_t first = size_t(std::max(0.0, t.at) * sr);
    const double end = t.freqEnd > 0.0 ? t.freqEnd : t.freq;
    const size_t attack = std::max<size_t>(1, size_t(t.attack * sr));
    constexpr size_t kBlock = 16; // the pitch is set again every few samples as it glides
    const double glideStep = std::exp(-double(kBlock) / (t.glide * sr));

    // Each partial turns a unit phasor; they run side by side, so their chains of multiplications overlap.
    struct Osc {
        double re = 1.0, im = 0.0, c = 1.0, s = 0.0, env = 1.0, decay = 1.0, level = 0.0, ratio = 1.0;
        bool on = true;
    };
    std::array<Osc, 4> osc{};
    size_t count = 0;
    for (const Partial& p : partials) {
        if (count == osc.size())
            break;
        Osc& o = osc[count++];
        o.decay = std::exp(-1.0 / (t.decay * p.decayScale * sr));
        o.level = t.level * p.level;
        o.ratio = p.ratio;
    }
    double glide = 1.0;
    for (size_t i = first, k = 0; i < buf.size(); ++i, ++k) {
        if (k % kBlock == 0) {
            bool any = false;
            for (size_t j = 0; j < count; ++j) {
                Osc& o = osc[j];
                const double f = (end + (t.freq - end) * glide) * o.ratio;
                // Above what the rate can hold, a partial is left out rather than folded down; below -80 dB
                // it is over.
                if (f >= 0.45 * sr || (k >= attack && o.env < 1e-4))
                    o.on = false;
                if (!o.on)
                    continue;
                any = true;
                o.c = std::cos(kTwoPi * f / sr);
                o.s = std::sin(kTwoPi * f / sr);
                const double norm = 1.0 / std::sqrt(o.re * o.re + o.im * o.im);
                o.re *= norm;
                o.im *= norm;
            }
            if (!any)
                break;
            glide *= glideStep;
        }
        const bool attacking = k < attack;
        const double rise = attacking ? 0.5 - 0.5 * std::cos(kPi * double(k) / double(attack)) : 1.0;
        double sum = 0.0;
        for (size_t j = 0; j < count; ++j) {
            Osc& o = osc[j];
            if (!o.on)
                continue;
            sum += o.level * (attacking ? rise : o.env) * o.im;
            const double r = o.re * o.c - o.im * o.s;
            o.im = o.re * o.s + o.im * o.c;
            o.re = r;
            if (!attacking)
                o.env *= o.decay;
        }
        buf[i] += float(sum);
    }
}

/// A short breath of low-passed noise: the felt touch at the start of a press or a click.
void addTouch(Buffer& buf, int sr, double at, double level, double hz, double decay, uint32_t seed) {
    Noise noise(seed);
    OnePole lp1(hz, sr), lp2(hz, sr);
    const size_t first = size_t(at * sr);
    const double attack = 0.001;
    for (size_t i = first; i < buf.size(); ++i) {
        const double time = double(i - first) / sr;
        const double env =
            time < attack ? 0.5 - 0.5 * std::cos(kPi * time / attack) : std::exp(-(time - attack) / decay);
        if (time > attack && env < 1e-5)
            break;
        buf[i] += float(level * env * lp2.low(lp1.low(noise.next())));
    }
}

/// A swell of band-passed noise whose centre sweeps from `fromHz` to `toHz`: the whoosh of a lid.
void addWhoosh(Buffer& buf, int sr, double at, double length, double fromHz, double toHz, double level,
               uint32_t seed) {
    Noise noise(seed);
    BandPass bp;
    OnePole soft1(2500, sr), soft2(3000, sr); // the air, not the hiss
    const size_t first = size_t(at * sr), n = size_t(length * sr);
    for (size_t k = 0; k < n && first + k < buf.size(); ++k) {
        const double u = double(k) / double(n);
        if (k % 32 == 0)
            bp.tune(fromHz * std::pow(toHz / fromHz, u), 1.4, sr);
        // Rises slowly and falls quickly, like air pushed out by an opening lid.
        const double env = std::sin(kPi * std::pow(u, 1.6));
        buf[first + k] += float(level * env * soft2.low(soft1.low(bp.run(noise.next()))));
    }
}

/// Takes out DC and the lowest rumble, fades the ends (raised cosine) and scales the peak to `peak`.
void finish(Buffer& buf, int sr, double fadeInMs, double fadeOutMs, double peak) {
    OnePole dc(20.0, sr);
    for (float& x : buf)
        x = dc.high(x);
    const size_t in = std::max<size_t>(1, size_t(fadeInMs * 1e-3 * sr));
    const size_t out = std::max<size_t>(1, size_t(fadeOutMs * 1e-3 * sr));
    for (size_t i = 0; i < in && i < buf.size(); ++i)
        buf[i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(in)));
    for (size_t i = 0; i < out && i < buf.size(); ++i)
        buf[buf.size() - 1 - i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(out)));
    // The mean that is left after the fades (a few millionths) goes too.
    double mean = 0.0;
    for (float x : buf)
        mean += x;
    mean /= double(std::max<size_t>(buf.size(), 1));
    float top = 0.f;
    for (float& x : buf) {
        x -= float(mean);
        top = std::max(top, std::abs(x));
    }
    if (top > 0.f)
        for (float& x : buf)
            x *= float(peak / top);
}

Buffer silence(int sr, double seconds) {
    return Buffer(size_t(seconds * sr), 0.f);
}

// ---- the effects ----

/// A rounded "bloop" falling in pitch, with the soft touch of a finger on the key.
Buffer tapPress(int sr) {
    Buffer b = silence(sr, 0.22);
    addTone(b, sr,
            {.freq = 330, .freqEnd = 185, .glide = 0.035, .level = 1.0, .attack = 0.002, .decay = 0.05},
            kPop);
    addTouch(b, sr, 0.0, 0.25, 1800, 0.006, 11);
    finish(b, sr, 1.5, 30, 0.55);
    return b;
}

/// A lighter "pop" rising in pitch as the key springs back.
Buffer tapRelease(int sr) {
    Buffer b = silence(sr, 0.16);
    addTone(b, sr,
            {.freq = 340, .freqEnd = 520, .glide = 0.03, .level = 1.0, .attack = 0.002, .decay = 0.032},
            kPop);
    addTouch(b, sr, 0.0, 0.12, 2200, 0.004, 12);
    finish(b, sr, 1.5, 25, 0.4);
    return b;
}

/// A three-note sparkle up a major chord, soft bells.
Buffer starLit(int sr) {
    Buffer b = silence(sr, 1.0);
    const double notes[3] = {1046.5, 1318.5, 1568.0}; // C6 E6 G6
    for (int k = 0; k < 3; ++k)
        addTone(b, sr,
                {.at = 0.055 * k, .freq = notes[k], .level = 1.0 - 0.12 * k, .attack = 0.004, .decay = 0.2},
                kBell);
    finish(b, sr, 2, 80, 0.6);
    return b;
}

/// Two coins landing one after the other and a third, fainter, a little later.
Buffer coins(int sr) {
    Buffer b = silence(sr, 0.8);
    addTone(b, sr, {.at = 0.0, .freq = 1318.5, .level = 1.0, .attack = 0.002, .decay = 0.14}, kCoin);
    addTone(b, sr, {.at = 0.085, .freq = 1760.0, .level = 0.9, .attack = 0.002, .decay = 0.18}, kCoin);
    addTone(b, sr, {.at = 0.19, .freq = 1568.0, .level = 0.45, .attack = 0.002, .decay = 0.12}, kCoin);
    addTouch(b, sr, 0.0, 0.1, 3000, 0.003, 21);
    addTouch(b, sr, 0.085, 0.08, 3000, 0.003, 22);
    finish(b, sr, 1.5, 60, 0.6);
    return b;
}

/// The lid lifts with a whoosh, pops, and a little fanfare climbs a chord.
Buffer mysteryBox(int sr) {
    Buffer b = silence(sr, 1.4);
    addWhoosh(b, sr, 0.0, 0.3, 350, 1600, 0.9, 31);
    addTone(b, sr,
            {.at = 0.26,
             .freq = 420,
             .freqEnd = 160,
             .glide = 0.05,
             .level = 0.8,
             .attack = 0.002,
             .decay = 0.07},
            kPop);
    const double notes[4] = {523.25, 659.25, 783.99, 1046.5}; // C5 E5 G5 C6
    for (int k = 0; k < 4; ++k)
        addTone(b, sr,
                {.at = 0.3 + 0.07 * k,
                 .freq = notes[k],
                 .level = 0.5 + 0.06 * k,
                 .attack = 0.004,
                 .decay = k == 3 ? 0.3 : 0.16},
                kBell);
    finish(b, sr, 2, 100, 0.65);
    return b;
}

/// A soft thump of the till and two rising bells.
Buffer purchase(int sr) {
    Buffer b = silence(sr, 0.85);
    addTone(b, sr, {.freq = 150, .freqEnd = 90, .glide = 0.04, .level = 0.7, .attack = 0.002, .decay = 0.05},
            kPop);
    addTone(b, sr, {.at = 0.02, .freq = 783.99, .level = 0.8, .attack = 0.003, .decay = 0.14}, kBell);
    addTone(b, sr, {.at = 0.12, .freq = 1046.5, .level = 0.9, .attack = 0.003, .decay = 0.24}, kBell);
    finish(b, sr, 1.5, 70, 0.6);
    return b;
}

/// A small soft tick-pop.
Buffer buttonClick(int sr) {
    Buffer b = silence(sr, 0.09);
    addTone(b, sr,
            {.freq = 820, .freqEnd = 560, .glide = 0.012, .level = 1.0, .attack = 0.0015, .decay = 0.015},
            kPop);
    addTouch(b, sr, 0.0, 0.18, 2500, 0.003, 41);
    finish(b, sr, 1.0, 15, 0.4);
    return b;
}

/// A short glassy tick: a fifth of two quiet sines.
Buffer gemArrive(int sr) {
    Buffer b = silence(sr, 0.16);
    addTone(b, sr, {.freq = 1568.0, .level = 1.0, .attack = 0.0015, .decay = 0.035}, kPop);
    addTone(b, sr, {.freq = 2349.3, .level = 0.35, .attack = 0.0015, .decay = 0.025}, {{1.0, 1.0, 1.0}});
    finish(b, sr, 1.0, 20, 0.4);
    return b;
}

/// The pour: a soft low hiss of cream through the nozzle, its colour slowly moving, a faint machine hum
/// and three creamy blops, as a loop of 2.4 s. Everything periodic completes whole cycles in the loop, and
/// the noise runs on past the end and is cross-faded into the start, so the loop has no seam.
Buffer pour(int sr) {
    const size_t n = size_t(2.4 * sr);
    const size_t x = size_t(0.3 * sr); // cross-fade
    const double N = double(n);
    auto cycle = [&](double cycles, size_t i) { return kTwoPi * cycles * double(i) / N; };

    // The hiss, run on for the cross-fade; the filters settle first.
    Buffer hiss(n + x);
    Noise noise(51);
    OnePole lpA(1100, sr), lpB(1100, sr), lpC(1800, sr), lpD(2400, sr), hp(60, sr);
    BandPass bp;
    const size_t settle = size_t(0.2 * sr);
    for (size_t k = 0; k < settle + n + x; ++k) {
        const size_t i = k >= settle ? k - settle : 0;
        if (k % 32 == 0)
            bp.tune(320.0 * (1.0 + 0.3 * std::sin(cycle(3, i)) + 0.12 * std::sin(cycle(7, i) + 1.1)), 1.3,
                    sr);
        const float w = noise.next();
        const float low = lpB.low(lpA.low(w));
        const float v = hp.high(lpC.low(lpD.low(2.6f * bp.run(w) + 1.4f * low)));
        if (k >= settle)
            hiss[i] = v;
    }
    Buffer b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = hiss[i];
    for (size_t i = 0; i < x; ++i) {
        // Equal power: the two ends of the noise are not alike, so their powers add.
        const double u = kPi * 0.5 * double(i) / double(x);
        b[i] = float(hiss[i] * std::sin(u) + hiss[n + i] * std::cos(u));
    }
    // A slow swell of the flow, and the machine's hum: whole cycles of about 110 Hz and two overtones.
    // Each is a phasor turned by exact whole cycles over the loop.
    struct Phasor {
        double re, im, c, s;
        Phasor(double cycles, double n, double phase)
            : re(std::cos(phase)), im(std::sin(phase)), c(std::cos(kTwoPi * cycles / n)),
              s(std::sin(kTwoPi * cycles / n)) {}
        double next() {
            const double v = im, r = re * c - im * s;
            im = re * s + im * c;
            re = r;
            return v;
        }
    };
    Phasor swellA(5, N, 0.3), swellB(11, N, 1.7);
    double rms = 0.0;
    for (size_t i = 0; i < n; ++i) {
        b[i] *= float(0.82 + 0.11 * swellA.next() + 0.07 * swellB.next());
        rms += double(b[i]) * b[i];
    }
    rms = std::sqrt(rms / N);
    const double hum = std::round(110.0 * N / sr);
    Phasor h1(hum, N, 0.0), h2(2 * hum, N, 0.5), h3(3 * hum, N, 1.3);
    for (size_t i = 0; i < n; ++i) {
        b[i] *= float(0.12 / std::max(rms, 1e-9));
        b[i] += float(0.022 * h1.next() + 0.012 * h2.next() + 0.004 * h3.next());
    }

    // Blops, well inside the loop so none runs over its ends.
    Buffer blops(n, 0.f);
    const double at[3] = {0.35, 1.15, 1.8};
    const double freq[3] = {150, 125, 170};
    for (int k = 0; k < 3; ++k)
        addTone(blops, sr,
                {.at = at[k],
                 .freq = freq[k],
                 .freqEnd = freq[k] * 0.6,
                 .glide = 0.05,
                 .level = 0.05,
                 .attack = 0.01,
                 .decay = 0.045},
                kPop);
    for (size_t i = 0; i < n; ++i)
        b[i] += blops[i];
    return b;
}

} // namespace

SoundClip SoundSynth::make(engine::SoundId id, int sampleRate) {
    assert(sampleRate >= 8000 && sampleRate <= 192000 && "sample rates from 8 kHz to 192 kHz");
    sampleRate = std::clamp(sampleRate, 8000, 192000);
    SoundClip clip;
    clip.sampleRate = sampleRate;
    using engine::SoundId;
    switch (id) {
    case SoundId::Pour:
        clip.samples = pour(sampleRate);
        clip.loops = true;
        break;
    case SoundId::TapPress:
        clip.samples = tapPress(sampleRate);
        break;
    case SoundId::TapRelease:
        clip.samples = tapRelease(sampleRate);
        break;
    case SoundId::StarLit:
        clip.samples = starLit(sampleRate);
        break;
    case SoundId::Coins:
        clip.samples = coins(sampleRate);
        break;
    case SoundId::MysteryBox:
        clip.samples = mysteryBox(sampleRate);
        break;
    case SoundId::Purchase:
        clip.samples = purchase(sampleRate);
        break;
    case SoundId::ButtonClick:
        clip.samples = buttonClick(sampleRate);
        break;
    case SoundId::GemArrive:
        clip.samples = gemArrive(sampleRate);
        break;
    }
    return clip;
}

} // namespace platform
