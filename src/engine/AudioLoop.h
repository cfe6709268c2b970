#pragma once

#include "engine/Audio.h"
#include "engine/Behaviour.h"

namespace engine {

/// A looping sound on a node that runs on game time: while `playing` is set and the behaviour is active
/// it sounds through the installed audio service, fading in when it starts and out when it stops; while
/// the scene's time scale is 0 (the game paused under a full-screen ad) it pauses and holds its place, and
/// it resumes there when time runs again. Volume and pitch are followed every frame. Disabling or
/// destroying the behaviour stops the loop; a clone starts without a voice of its own.
class AudioLoop final : public Behaviour {
public:
    SoundId sound = SoundId::Pour; ///< scene
    float volume = 1.f;            ///< scene or code
    float pitch = 1.f;             ///< scene or code
    bool playing = false;          ///< code: whether the loop should sound

    AudioLoop() = default;
    AudioLoop(const AudioLoop& other);

    /// Starts, pauses, resumes, retunes or stops the voice to match the fields and the time scale.
    void update() override;
    void onDisable() override;
    void onDestroy() override;

    /// The running voice, if any (empty before the first sounding frame and after a stop).
    LoopHandle voice() const { return _voice; }
    /// True while the voice is paused by a time scale of 0.
    bool frozen() const { return _frozen; }

private:
    void stop();

    LoopHandle _voice;
    bool _frozen = false;
    float _sentVolume = -1.f;
    float _sentPitch = -1.f;
};

} // namespace engine
