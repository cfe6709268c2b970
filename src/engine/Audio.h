#pragma once

#include <cstdint>

#include "engine/SoundId.h"

namespace engine {

/// A looping voice started by Audio::startLoop. The empty handle names no voice; a handle whose loop has
/// ended is ignored by every call.
struct LoopHandle {
    uint32_t id = 0;

    explicit operator bool() const { return id != 0; }
    bool operator==(const LoopHandle&) const = default;
};

/// The sound the game hears: effects played once, looping voices with handles, mute and the master
/// volume. The app installs the platform's mixer through Services::setAudio; until then (tests, runs
/// without an audio device) a silent service takes every call. Calls come from the main thread and
/// return at once; volumes are 0 to 1 and pitch is the playback rate (1 as made, 2 an octave up),
/// kept within 0.25 to 4; NaN volumes count as 0 and NaN pitches as 1.
class Audio {
public:
    virtual ~Audio() = default;

    /// Plays a sound once from its start.
    virtual void play(SoundId sound, float volume = 1.f, float pitch = 1.f) = 0;
    /// Starts a looping voice that fades in; returns its handle (empty when nothing can sound).
    virtual LoopHandle startLoop(SoundId sound, float volume = 1.f, float pitch = 1.f) = 0;
    /// Moves a loop's volume and pitch to new values, gliding there in a few milliseconds.
    virtual void setLoop(LoopHandle loop, float volume, float pitch) = 0;
    /// Pauses a loop (a short fade to silence, then it holds its place) or resumes it (a short fade in
    /// from where it stopped).
    virtual void setLoopPaused(LoopHandle loop, bool paused) = 0;
    /// Fades a loop out and ends it; its handle is then unknown.
    virtual void stopLoop(LoopHandle loop) = 0;
    /// True while the loop exists and is not paused or fading out for good.
    virtual bool loopSounding(LoopHandle loop) const = 0;

    /// Silences everything (the player's sound setting) or lets it be heard again.
    virtual void setMuted(bool muted) = 0;
    virtual bool muted() const = 0;
    /// The master volume, 0 to 1; set through Services::setMasterVolume, which forwards it here.
    virtual void setMasterVolume(float volume) = 0;
    /// Holds all sound while the game is away (window focus lost): voices fade out and keep their place.
    virtual void setPaused(bool paused) = 0;
};

} // namespace engine
