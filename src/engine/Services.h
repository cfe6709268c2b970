#pragma once

#include <memory>
#include <string>

#include "engine/Audio.h"

namespace engine {

/// Opens a web address in the system browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Opens the address; returns false when it could not be handed to the system.
    virtual bool open(const std::string& url) = 0;
};

/// The engine services the game calls: opening an address, sound and the master audio volume. The app
/// installs real implementations; tests install recording ones.
class Services {
public:
    /// Opens an address through the installed opener (logs and returns false when there is none).
    static bool openUrl(const std::string& url);
    static void setUrlOpener(std::shared_ptr<UrlOpener> opener);

    /// Master volume of everything heard, 0 to 1 (the audio listener's volume).
    static float masterVolume();
    /// Sets the master volume, clamped to 0..1, and hands it to the audio service; a NaN leaves it as it is.
    static void setMasterVolume(float volume);

    /// The installed audio service; a silent one (it keeps only the mute flag) while none is installed.
    static Audio& audio();
    /// Installs the audio service, or the silent one for null; the new service gets the master volume.
    static void setAudio(std::shared_ptr<Audio> audio);
};

} // namespace engine
