#pragma once

#include <filesystem>
#include <memory>

namespace platform {
class Mixer;
class SaveStore;
class SdlAudioDevice;
} // namespace platform

namespace app {

/// The game's sound for one run of the game or the sandbox: opens the audio device, makes the sounds,
/// installs the mixer as the engine's audio service and applies the player's saved mute setting; when it
/// goes, it takes the service away again and closes the device. Without an audio device (none there, or
/// SDL_AUDIODRIVER naming one that is not) the silent service stays and the game runs as before; the log
/// says so in one line.
class SoundSetup {
public:
    /// Sets up the sound; `dataDir` is the save store's folder as given on the command line (empty for
    /// the default). The mute setting is read only from a store that exists already: a run that saves
    /// nothing leaves no store behind.
    explicit SoundSetup(const std::filesystem::path& dataDir);
    /// Sets up the sound with the mute setting read from the game's open store.
    explicit SoundSetup(platform::SaveStore& store);
    ~SoundSetup();
    SoundSetup(const SoundSetup&) = delete;
    SoundSetup& operator=(const SoundSetup&) = delete;

    /// Whether a device is open and the mixer installed.
    bool audible() const { return _device != nullptr; }

private:
    bool open();
    void start();

    std::shared_ptr<platform::Mixer> _mixer;
    std::unique_ptr<platform::SdlAudioDevice> _device;
};

} // namespace app
