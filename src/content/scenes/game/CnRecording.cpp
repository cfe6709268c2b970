/*
 * Follows the controller's flow to start and stop one screen recording, then shows the share key
 * once a new path is reported. _recording and _stopped allow a single recording per instance.
 */
#include "content/scenes/game/CnRecording.h"

#include "engine/Node.h"
#include "game/gameManager.h"
#include "services/ads/cnAdvert.h"

namespace content {

void CnRecording::update() {
    services::cnAdvert* cn = services::cnAdvert::instance.get();
    if (!cn || !controller)
        return;
    const game::GameFlow flow = controller->flow();
    if (flow == game::GameFlow::Playing && !_recording && !_stopped) {
        // Kept to tell an earlier recording from this one: the share key stays hidden while the
        // path is still the same.
        _before = cn->recordingPath();
        cn->ScreenRecordStart();
        _recording = true;
    } else if (_recording && flow != game::GameFlow::Menu && flow != game::GameFlow::Playing) {
        cn->ScreenRecordStop();
        _recording = false;
        _stopped = true;
    }
    if (shareKey) {
        const std::string& path = cn->recordingPath();
        const bool ready = _stopped && !path.empty() && path != _before && matchPanel &&
                           matchPanel->activeInHierarchy() && cn->isShareAppAvailable();
        if (shareKey->activeSelf() != ready)
            shareKey->setActive(ready);
    }
}

void CnRecording::share() {
    if (auto* cn = services::cnAdvert::instance.get())
        cn->VideoShare();
}

void CnRecording::onDestroy() {
    if (!_recording)
        return;
    if (auto* cn = services::cnAdvert::instance.get())
        cn->ScreenRecordStop();
    _recording = false;
}

} // namespace content
