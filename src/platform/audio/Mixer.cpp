/*
 * Mixes one-shots and loops from a fixed set of clips into a mono signal, limits it and writes it
 * to both output channels. Control calls only set targets and flags on voices, and render moves
 * gains and rates towards them sample by sample, so changes ramp instead of clicking. Both sides
 * hold the same lock, because they share the voices and the master state. A loop is reached
 * through the serial in its handle, a one-shot cannot be reached after play.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/SoundSynth.h"

namespace platform {
namespace {

// NaN is tested first because std::clamp would hand it back; infinities land on the limits.
float cleanVolume(float v) {
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}

// The lower limit keeps the rate above zero, so a playing voice moves forward and its position
// never turns negative.
float cleanPitch(float p) {
    return std::isnan(p) ? 1.f : std::clamp(p, 0.25f, 4.f);
}

std::array<SoundClip, engine::kSoundCount> synthesise(int sampleRate) {
    std::array<SoundClip, engine::kSoundCount> clips;
    for (engine::SoundId id : engine::kAllSounds)
        clips[size_t(id)] = SoundSynth::make(id, sampleRate);
    return clips;
}

/// Moves `value` towards `target` by at most `step`.
float approach(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

} // namespace

Mixer::Mixer(int sampleRate) : Mixer(sampleRate, synthesise(sampleRate)) {}

Mixer::Mixer(int sampleRate, std::array<SoundClip, engine::kSoundCount> clips)
    : _sampleRate(sampleRate), _clips(std::move(clips)), _limiter(sampleRate) {}

void Mixer::aim(Voice& v, float seconds) {
    // A whole-scale change takes `seconds`; smaller ones go at the same speed.
    v.step = 1.f / std::max(1.f, seconds * float(_sampleRate));
}

// Skips stopping loops, so a later setLoop or setLoopPaused cannot disturb the fade-out. The
// caller must hold the lock.
Mixer::Voice* Mixer::find(engine::LoopHandle loop) {
    if (!loop)
        return nullptr;
    for (Voice& v : _voices)
        if (v.clip && v.loop && v.serial == loop.id && !v.stopping)
            return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::find(engine::LoopHandle loop) const {
    return const_cast<Mixer*>(this)->find(loop);
}

Mixer::Voice* Mixer::freeVoice() {
    for (Voice& v : _voices)
        if (!v.clip)
            return &v;
    return nullptr;
}

void Mixer::play(engine::SoundId sound, float volume, float pitch) {
    const SoundClip& c = _clips[size_t(sound)];
    if (c.samples.empty())
        return;
    std::lock_guard guard(_lock);
    // Many copies of one sound at once (coins paid in a burst) only get louder and muddier: beyond a few,
    // the oldest copy fades out quickly to make room.
    Voice* oldest = nullptr;
    int copies = 0;
    for (Voice& v : _voices)
        if (v.clip && !v.loop && !v.stopping && v.sound == sound) {
            ++copies;
            if (!oldest || v.started < oldest->started)
                oldest = &v;
        }
    // Looked up before any copy is faded: with no free voice the new sound is dropped and the
    // oldest copy plays on. A fading copy keeps its own slot meanwhile, so the new sound needs
    // another.
    Voice* v = freeVoice();
    if (!v)
        return;
    if (copies >= kSameSound) {
        oldest->stopping = true;
        aim(*oldest, kStealFade);
    }
    *v = Voice{};
    // Voices point into _clips, so the clips must stay in place and unchanged while anything
    // plays; a null clip marks a free voice.
    v->clip = &c;
    v->sound = sound;
    v->started = ++_starts;
    v->rate = v->rateTarget = cleanPitch(pitch);
    // A one-shot carries its own attack, so it starts at full gain.
    v->volume = v->gain = cleanVolume(volume);
    aim(*v, kPauseFade);
}

engine::LoopHandle Mixer::startLoop(engine::SoundId sound, float volume, float pitch) {
    const SoundClip& c = _clips[size_t(sound)];
    if (c.samples.empty())
        return {};
    std::lock_guard guard(_lock);
    Voice* v = freeVoice();
    if (!v)
        return {};
    *v = Voice{};
    v->clip = &c;
    v->sound = sound;
    v->started = ++_starts;
    v->loop = true;
    v->serial = _nextSerial++;
    if (_nextSerial == 0)
        _nextSerial = 1;
    v->rate = v->rateTarget = cleanPitch(pitch);
    v->volume = cleanVolume(volume);
    // Starts silent, and render raises it to the volume at the fade-in speed.
    v->gain = 0.f;
    aim(*v, kLoopFadeIn);
    return {v->serial};
}

void Mixer::setLoop(engine::LoopHandle loop, float volume, float pitch) {
    std::lock_guard guard(_lock);
    if (Voice* v = find(loop)) {
        v->volume = cleanVolume(volume);
        v->rateTarget = cleanPitch(pitch);
        // Replaces the current step, so a call during the fade-in finishes the fade at this speed.
        aim(*v, kPauseFade);
    }
}

void Mixer::setLoopPaused(engine::LoopHandle loop, bool paused) {
    std::lock_guard guard(_lock);
    if (Voice* v = find(loop)) {
        v->paused = paused;
        aim(*v, kPauseFade);
    }
}

void Mixer::stopLoop(engine::LoopHandle loop) {
    std::lock_guard guard(_lock);
    if (Voice* v = find(loop)) {
        v->stopping = true;
        aim(*v, kLoopFadeOut);
    }
}

// Turns false as soon as the loop is paused or stopped, even while its fade is still audible; mute
// and the global pause do not count.
bool Mixer::loopSounding(engine::LoopHandle loop) const {
    std::lock_guard guard(_lock);
    const Voice* v = find(loop);
    return v && !v->paused;
}

void Mixer::setMuted(bool muted) {
    std::lock_guard guard(_lock);
    _muted = muted;
}

bool Mixer::muted() const {
    std::lock_guard guard(_lock);
    return _muted;
}

void Mixer::setMasterVolume(float volume) {
    std::lock_guard guard(_lock);
    _volume = cleanVolume(volume);
}

void Mixer::setPaused(bool paused) {
    std::lock_guard guard(_lock);
    _paused = paused;
}

// Reads shared state without locking, so the caller must hold the lock, as render does.
float Mixer::masterTarget() const {
    return _muted || _paused ? 0.f : _volume;
}

int Mixer::activeVoices() const {
    std::lock_guard guard(_lock);
    return int(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.clip != nullptr; }));
}

std::optional<double> Mixer::loopPosition(engine::LoopHandle loop) const {
    std::lock_guard guard(_lock);
    if (!loop)
        return std::nullopt;
    // Searches by itself instead of using find, so that a loop fading out after stopLoop still
    // reports its position.
    for (const Voice& v : _voices)
        if (v.clip && v.loop && v.serial == loop.id)
            return v.pos;
    return std::nullopt;
}

void Mixer::render(float* out, int frames) {
    if (frames <= 0)
        return;
    std::lock_guard guard(_lock);
    // Cleared even when the voices are held, so the limiter is fed silence and gives out the
    // samples left in its delay. Muting alone does not hold the voices: they advance unheard.
    _bus.assign(size_t(frames), 0.f);
    const float masterStep = 1.f / std::max(1.f, kMasterRamp * float(_sampleRate));
    const float master = masterTarget();
    // With the output held, voices keep their place once the master gain has faded out.
    const bool hold = _paused && _master <= 0.f && master <= 0.f;
    if (!hold) {
        for (Voice& v : _voices) {
            if (!v.clip)
                continue;
            const std::vector<float>& s = v.clip->samples;
            const double length = double(s.size());
            const float target = v.stopping || v.paused ? 0.f : v.volume;
            for (int i = 0; i < frames; ++i) {
                v.gain = approach(v.gain, target, v.step);
                if (v.paused && v.gain <= 0.f)
                    break; // a paused loop holds its place
                if (v.stopping && v.gain <= 0.f) {
                    v.clip = nullptr;
                    break;
                }
                // Linear interpolation between neighbours; a loop reads across its end into its start.
                const size_t k = size_t(v.pos);
                const float frac = float(v.pos - double(k));
                const float a = s[k];
                // Past the last sample a one-shot blends towards silence.
                const float b = k + 1 < s.size() ? s[k + 1] : (v.loop ? s[0] : 0.f);
                _bus[size_t(i)] += v.gain * (a + (b - a) * frac);
                // Closes 0.2 % of the gap per sample, so a pitch change glides: from 1 towards 1.5
                // the first step gives 1.001.
                v.rate += (v.rateTarget - v.rate) * 0.002f;
                v.pos += v.rate;
                if (v.pos >= length) {
                    if (!v.loop) {
                        v.clip = nullptr;
                        break;
                    }
                    // Keeps the overshoot, so the loop stays in time: with length 100, position
                    // 101.5 continues at 1.5.
                    v.pos = std::fmod(v.pos, length);
                }
            }
        }
    }
    for (int i = 0; i < frames; ++i) {
        // Runs during a hold too, and per frame rather than per block, so the ramp lasts equally
        // long for any buffer size.
        _master = approach(_master, master, masterStep);
        // The master gain comes before the limiter, which therefore reacts to the level actually
        // sent out.
        const float y = _limiter.process(_bus[size_t(i)] * kHeadroom * _master);
        out[2 * i] = y;
        out[2 * i + 1] = y;
    }
}

} // namespace platform
