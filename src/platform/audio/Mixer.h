#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/Audio.h"
#include "platform/audio/Limiter.h"
#include "platform/audio/SoundClip.h"

namespace platform {

/// The game's audio service: it keeps the synthesised sounds and up to kVoices playing voices, and mixes
/// them into the output block the audio device asks for. The voices are summed in float and scaled by
/// kHeadroom, then pass the limiter, so the output never clips. Every gain change glides (loops fade in
/// and out, pauses and the master volume ramp over a few milliseconds), so nothing clicks. The master
/// volume, the mute flag and the output pause multiply everything; while the output is paused or the
/// master gain is 0 and every voice has faded out, voices hold their place.
///
/// The calls of engine::Audio come from the main thread and `render` from the audio device's thread; one
/// lock guards the voices, held for a block of mixing (tens of microseconds) or a call.
class Mixer final : public engine::Audio {
public:
    /// Voices that can sound at once; a one-shot asked for beyond that is dropped.
    static constexpr int kVoices = 32;
    /// Copies of one one-shot that can sound at once; a further one fades the oldest copy out.
    static constexpr int kSameSound = 6;
    /// Fade of a copy that makes room, in seconds.
    static constexpr float kStealFade = 0.006f;
    /// Gain of the summed voices before the limiter.
    static constexpr float kHeadroom = 0.7f;
    /// Fade-in of a new loop, and fade-out of a stopped one, in seconds.
    static constexpr float kLoopFadeIn = 0.12f;
    static constexpr float kLoopFadeOut = 0.2f;
    /// Fade of a paused or resumed loop, and of a loop's volume change, in seconds.
    static constexpr float kPauseFade = 0.04f;
    /// Ramp of the master gain (volume, mute, output pause), in seconds.
    static constexpr float kMasterRamp = 0.02f;

    /// A mixer at a sample rate with every sound made by SoundSynth (a few milliseconds).
    explicit Mixer(int sampleRate);
    /// A mixer with given sounds, by SoundId (tests); they are resampled nowhere, so their rates must
    /// match the mixer's.
    Mixer(int sampleRate, std::array<SoundClip, engine::kSoundCount> clips);

    void play(engine::SoundId sound, float volume = 1.f, float pitch = 1.f) override;
    engine::LoopHandle startLoop(engine::SoundId sound, float volume = 1.f, float pitch = 1.f) override;
    void setLoop(engine::LoopHandle loop, float volume, float pitch) override;
    void setLoopPaused(engine::LoopHandle loop, bool paused) override;
    void stopLoop(engine::LoopHandle loop) override;
    bool loopSounding(engine::LoopHandle loop) const override;
    void setMuted(bool muted) override;
    bool muted() const override;
    void setMasterVolume(float volume) override;
    void setPaused(bool paused) override;

    /// Mixes the next `frames` frames into `out` as interleaved stereo (left, right) floats.
    void render(float* out, int frames);

    int sampleRate() const { return _sampleRate; }
    const SoundClip& clip(engine::SoundId sound) const { return _clips[size_t(sound)]; }
    /// Voices playing or fading now.
    int activeVoices() const;
    /// Where a loop is in its sound, in samples; none when the handle names no voice.
    std::optional<double> loopPosition(engine::LoopHandle loop) const;

private:
    struct Voice {
        const SoundClip* clip = nullptr; ///< null: the voice is free
        uint32_t serial = 0;             ///< matches the handle of a loop
        uint64_t started = 0;            ///< order of starts, for taking over the oldest copy
        engine::SoundId sound = engine::SoundId::Pour;
        double pos = 0.0;
        float rate = 1.f;       ///< playback rate now
        float rateTarget = 1.f; ///< playback rate it glides to
        float gain = 0.f;       ///< gain now
        float volume = 1.f;     ///< gain while sounding
        float step = 0.f;       ///< most the gain moves per sample
        bool loop = false;
        bool paused = false;
        bool stopping = false;
    };

    Voice* find(engine::LoopHandle loop);
    const Voice* find(engine::LoopHandle loop) const;
    Voice* freeVoice();
    void aim(Voice& v, float seconds);
    float masterTarget() const;

    int _sampleRate;
    std::array<SoundClip, engine::kSoundCount> _clips;
    mutable std::mutex _lock;
    std::array<Voice, kVoices> _voices{};
    uint32_t _nextSerial = 1;
    uint64_t _starts = 0;
    bool _muted = false;
    bool _paused = false;
    float _volume = 1.f;
    float _master = 1.f; ///< master gain now, gliding to masterTarget()
    Limiter _limiter;
    std::vector<float> _bus;
};

} // namespace platform
