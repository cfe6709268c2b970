/*
 * Opens the audio device, registers a mixer with engine::Services, applies the saved sound setting
 * and only then starts playback, so a saved mute holds from the first sample. Without a device
 * both constructors return early and the members stay empty.
 */
#include "app/SoundSetup.h"

#include <exception>
#include <system_error>

#include "engine/Log.h"
#include "engine/Services.h"
#include "game/SoundSetting.h"
#include "platform/DataDir.h"
#include "platform/SqliteSaveStore.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SdlAudioDevice.h"

namespace app {

bool SoundSetup::open() {
    _device = platform::SdlAudioDevice::open();
    if (!_device)
        return false;
    // The mixer takes the device's sample rate, so the device must be open first.
    _mixer = std::make_shared<platform::Mixer>(_device->sampleRate());
    engine::Services::setAudio(_mixer);
    return true;
}

void SoundSetup::start() {
    if (_mixer->muted())
        engine::Log::info("sound: muted by the saved setting");
    _device->start(_mixer);
}

SoundSetup::SoundSetup(const std::filesystem::path& dataDir) {
    if (!open())
        return;
    try {
        const std::filesystem::path dir = platform::DataDir::resolve(dataDir);
        std::error_code ec;
        // The store is opened only if its file is already there; with `ec`, a failed check counts
        // as no file instead of throwing.
        if (std::filesystem::exists(dir / platform::SqliteSaveStore::fileName, ec))
            game::SoundSetting::apply(*platform::SqliteSaveStore::openForGame(dir));
    } catch (const std::exception& e) {
        // An unreadable setting is logged and sound starts anyway.
        engine::Log::warning(std::string("sound: cannot read the sound setting: ") + e.what());
    }
    start();
}

SoundSetup::SoundSetup(platform::SaveStore& store) {
    if (!open())
        return;
    try {
        game::SoundSetting::apply(store);
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("sound: cannot read the sound setting: ") + e.what());
    }
    start();
}

SoundSetup::~SoundSetup() {
    if (!_device)
        return;
    engine::Services::setAudio(nullptr);
    _device.reset(); // the callback thread ends before the mixer goes
    _mixer.reset();
}

} // namespace app
