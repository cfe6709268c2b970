#include "engine/Services.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {
namespace {
struct ServiceState {
    std::shared_ptr<UrlOpener> opener;
    float volume = 1.f;
};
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
}

} // namespace engine
