#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "engine/Log.h"
#include "platform/audio/Mixer.h"

namespace platform {
namespace {

void silent(const std::string& cause) {
    engine::Log::info("sound: no audio output (" + cause + "); the game plays silently");
}

void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {}

/// While SDL looks for an output, ALSA's library prints its own complaints about missing devices to
/// standard error; SDL reports the same cause, which goes to the log in one line. So ALSA's printer is
/// quietened during the search (when the library is there at all) and given back afterwards.
class QuietAlsa {
public:
    QuietAlsa() {
        _lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (_lib)
            _set = reinterpret_cast<SetHandler>(dlsym(_lib, "snd_lib_error_set_handler"));
        if (_set)
            _set(&ignoreAlsa);
    }
    ~QuietAlsa() {
        if (_set)
            _set(nullptr); // ALSA's own printer again
        if (_lib)
            dlclose(_lib);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* _lib = nullptr;
    SetHandler _set = nullptr;
};

} // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open() {
    const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        silent(SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512; // about 11 ms: a tap sounds at once
    want.callback = &SdlAudioDevice::fill;
    want.userdata = d.get();
    // SDL converts to the device's format and channels; the mixer works at the device's own rate.
    d->_id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (d->_id == 0) {
        silent(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    d->_sampleRate = std::clamp(have.freq, 8000, 192000);
    d->_blockFrames = have.samples;
    const char* driver = SDL_GetCurrentAudioDriver();
    d->_driver = driver ? driver : "unknown";
    engine::Log::info("sound: " + d->_driver + " output at " + std::to_string(d->_sampleRate) + " Hz");
    return d;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (_id) {
        SDL_CloseAudioDevice(_id); // waits for the callback thread
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::start(std::shared_ptr<Mixer> mixer) {
    SDL_LockAudioDevice(_id);
    _mixer = std::move(mixer);
    _source = _mixer.get();
    SDL_UnlockAudioDevice(_id);
    SDL_PauseAudioDevice(_id, 0);
}

void SdlAudioDevice::fill(void* self, uint8_t* stream, int bytes) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    const int frames = bytes / int(2 * sizeof(float));
    if (!d->_source) {
        std::memset(stream, 0, size_t(bytes));
        return;
    }
    d->_source->render(reinterpret_cast<float*>(stream), frames);
    d->_pulled.fetch_add(uint64_t(frames));
}

} // namespace platform
