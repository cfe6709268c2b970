#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Mixer;

/// The sound card: SDL's audio output opened for float stereo at the device's own sample rate, whose
/// callback thread pulls every block from a mixer. Only the audio part of SDL is started here (video
/// belongs to the renderer). With SDL_AUDIODRIVER=dummy it runs and nothing is heard; without any usable
/// output it does not open at all, and the game goes on silently.
class SdlAudioDevice {
public:
    /// Opens the default output, paused until `start`; returns null, with one log line naming the cause,
    /// when SDL's audio or the device cannot start (no device, a driver named in SDL_AUDIODRIVER that is
    /// not there). One line also tells which driver and rate were opened.
    static std::unique_ptr<SdlAudioDevice> open();
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    /// Starts the output, pulling from `mixer` (made at sampleRate()); the device keeps it while it runs.
    void start(std::shared_ptr<Mixer> mixer);

    /// Frames per second of the open device.
    int sampleRate() const { return _sampleRate; }
    /// Frames in one block the device asks for.
    int blockFrames() const { return _blockFrames; }
    /// Name of SDL's audio driver ("pulseaudio", "alsa", "dummy", ...).
    const std::string& driver() const { return _driver; }
    /// Frames the device has pulled from the mixer so far.
    uint64_t framesPulled() const { return _pulled.load(); }

private:
    SdlAudioDevice() = default;
    static void fill(void* self, uint8_t* stream, int bytes);

    uint32_t _id = 0;
    int _sampleRate = 0;
    int _blockFrames = 0;
    std::string _driver;
    std::shared_ptr<Mixer> _mixer;
    Mixer* _source = nullptr; ///< read by the callback thread; set under the device lock
    std::atomic<uint64_t> _pulled{0};
};

} // namespace platform
