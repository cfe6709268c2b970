#pragma once

#include <filesystem>

#include "platform/audio/SoundClip.h"

namespace platform {

/// Writes sounds as WAV files (16-bit PCM, mono, the clip's rate), to listen to them or look at them in
/// an audio editor.
class WavFile {
public:
    /// Writes the clip; samples beyond -1..1 are clamped. Throws std::runtime_error naming the file when it
    /// cannot be written.
    static void write(const std::filesystem::path& file, const SoundClip& clip);
};

} // namespace platform
