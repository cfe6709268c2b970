#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace game {
class gameManager;
}

namespace content {

/// The Chinese edition's screen recording of a level: it starts when play begins and stops when the
/// stack is complete; the match panel's share key shows once that level's recording is finished (and the
/// short-video app can take it) and shares it. A level left mid-recording (restart, home) stops it. Does
/// nothing without the Chinese coordinator. Every frame while active.
class CnRecording final : public engine::Behaviour {
public:
    engine::Ref<game::gameManager> controller; ///< scene
    engine::Ref<engine::Node> matchPanel;      ///< scene
    engine::Ref<engine::Node> shareKey;        ///< scene; hidden until a recording of this level exists

    /// The share key's click.
    void share();

    void update() override;
    void onDestroy() override;

private:
    bool _recording = false;
    bool _stopped = false;
    std::string _before; // the recording that existed when this level's began
};

} // namespace content
