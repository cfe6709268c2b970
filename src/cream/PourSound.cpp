/*
 * Polls the dispenser each frame and copies its pour state into an audio loop on the same node.
 */
#include "cream/PourSound.h"

#include "cream/CreamDispenser.h"
#include "engine/Node.h"

namespace cream {

void PourSound::awake() {
    engine::AudioLoop* loop = getComponent<engine::AudioLoop>();
    if (!loop) {
        loop = &node().addComponent<engine::AudioLoop>();
        loop->sound = engine::SoundId::Pour;
    }
    _flow = *loop;
}

void PourSound::update() {
    if (!_flow)
        return;
    engine::AudioLoop& flow = *_flow;
    const bool pouring = dispenser && dispenser->IsPouring();
    flow.playing = pouring;
    // Volume and pitch keep their last values once pouring ends.
    if (!pouring)
        return;
    const std::vector<int>& pair = dispenser->activeFlavorID;
    // Size alone cannot show a swirl: [1, 1] is one tap, [0, 1] is two.
    const bool swirl = pair.size() == 2 && pair[0] != pair[1];
    flow.volume = swirl ? swirlVolume : singleVolume;
    flow.pitch = swirl ? swirlPitch : 1.f;
}

} // namespace cream
