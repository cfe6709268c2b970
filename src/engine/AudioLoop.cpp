/*
 * Each update compares the fields and the time scale with what the audio service was last told and
 * sends only the differences.
 */
#include "engine/AudioLoop.h"

#include "engine/Scene.h"
#include "engine/Services.h"

namespace engine {

// The handle, the frozen flag and the sent values keep their defaults, so a clone can never stop
// or retune the original's voice.
AudioLoop::AudioLoop(const AudioLoop& other)
    : Behaviour(other), sound(other.sound), volume(other.volume), pitch(other.pitch), playing(other.playing) {
}

void AudioLoop::update() {
    if (!playing) {
        stop();
        return;
    }
    Audio& audio = Services::audio();
    const bool frozen = scene().time().timeScale() <= 0.f;
    if (!_voice) {
        // A loop asked for while game time stands still waits for time to run before it sounds at all.
        if (frozen)
            return;
        // An empty handle returned here makes the next update try again.
        _voice = audio.startLoop(sound, volume, pitch);
        _frozen = false;
        _sentVolume = volume;
        _sentPitch = pitch;
        return;
    }
    if (frozen != _frozen) {
        audio.setLoopPaused(_voice, frozen);
        _frozen = frozen;
    }
    if (volume != _sentVolume || pitch != _sentPitch) {
        audio.setLoop(_voice, volume, pitch);
        _sentVolume = volume;
        _sentPitch = pitch;
    }
}

void AudioLoop::onDisable() {
    stop();
}

void AudioLoop::onDestroy() {
    stop();
}

void AudioLoop::stop() {
    if (_voice)
        Services::audio().stopLoop(_voice);
    // Clearing the handle makes a repeated stop harmless and lets a later update start a fresh
    // voice.
    _voice = {};
    _frozen = false;
}

} // namespace engine
