#pragma once

#include "engine/SoundId.h"
#include "platform/audio/SoundClip.h"

namespace platform {

/// Makes the game's sound effects from oscillators, filtered noise and envelopes, at start time (a few
/// milliseconds for all of them) and without any sound files. The voices are soft and rounded: sine
/// partials with gentle overtones, low-passed noise, pitch glides for the cartoon pops, and every
/// one-shot fades in over a millisecond or more and out over ten or more, so none clicks; DC is taken out.
/// The pour is a seamless loop of a soft low hiss with a faint machine hum and a few creamy blops.
class SoundSynth {
public:
    /// The sound at a sample rate (8000 to 192000); the same id and rate always give the same samples.
    static SoundClip make(engine::SoundId id, int sampleRate);
};

} // namespace platform
