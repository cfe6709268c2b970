/*
 * Keeps one process-wide set of services behind static functions: the address opener, the audio
 * service and the master volume. The volume is stored beside the audio service, not in it, so it
 * survives a change of service and is handed to the next one. A silent service stands in until
 * another is installed, so audio() has an object to return from the start.
 */
#include "engine/Services.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {
namespace {

/// The audio service while none is installed: nothing sounds, no loop exists.
class SilentAudio final : public Audio {
public:
    void play(SoundId, float, float) override {}
    LoopHandle startLoop(SoundId, float, float) override { return {}; }
    void setLoop(LoopHandle, float, float) override {}
    void setLoopPaused(LoopHandle, bool) override {}
    void stopLoop(LoopHandle) override {}
    bool loopSounding(LoopHandle) const override { return false; }
    void setMuted(bool muted) override { _muted = muted; }
    bool muted() const override { return _muted; }
    void setMasterVolume(float) override {}
    void setPaused(bool) override {}

private:
    bool _muted = false;
};

struct ServiceState {
    std::shared_ptr<UrlOpener> opener;
    float volume = 1.f;
    std::shared_ptr<Audio> audio = std::make_shared<SilentAudio>();
};
// Built on the first call, so static initialisers elsewhere can use the services whatever order
// they run in.
ServiceState& state() {
    static ServiceState s;
    return s;
}
} // namespace

bool Services::openUrl(const std::string& url) {
    if (!state().opener) {
        Log::warning("no address opener installed; cannot open " + url);
        return false;
    }
    return state().opener->open(url);
}

void Services::setUrlOpener(std::shared_ptr<UrlOpener> opener) {
    state().opener = std::move(opener);
}

float Services::masterVolume() {
    return state().volume;
}

void Services::setMasterVolume(float volume) {
    if (std::isnan(volume))
        return; // keep the volume there is rather than hand the audio a NaN
    state().volume = std::clamp(volume, 0.f, 1.f);
    state().audio->setMasterVolume(state().volume);
}

// The reference may dangle once setAudio() replaces the service, so fetch it again afterwards.
Audio& Services::audio() {
    return *state().audio;
}

void Services::setAudio(std::shared_ptr<Audio> audio) {
    if (!audio)
        audio = std::make_shared<SilentAudio>();
    // Must come before the move below, which leaves this pointer empty.
    audio->setMasterVolume(state().volume);
    state().audio = std::move(audio);
}

} // namespace engine
