#pragma once

#include "engine/AudioLoop.h"
#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace cream {

class CreamDispenser;

/// The sound of the pour: the soft flow of cream sounds while the dispenser pours, a little fuller and
/// lower while two taps twist a swirl, and fades out when the last tap is let go or the machine stops the
/// pour. It drives an engine::AudioLoop on its own node (added when it wakes, if the node has none), so
/// the flow runs on game time and pauses with it. Runs every frame.
class PourSound final : public engine::Behaviour {
public:
    engine::Ref<CreamDispenser> dispenser; ///< scene
    float singleVolume = 0.8f;             ///< scene; volume of the flow while one tap pours
    float swirlVolume = 1.f;               ///< scene; volume while two taps pour together
    float swirlPitch = 0.94f;              ///< scene; playback rate while two taps pour together

    /// Finds or adds the loop on its node.
    void awake() override;
    /// Follows the dispenser: sounding while it pours, with the volume and pitch of one tap or a swirl.
    void update() override;

    /// The loop it drives (none before it wakes).
    engine::AudioLoop* flow() const { return _flow.get(); }

private:
    engine::Ref<engine::AudioLoop> _flow;
};

} // namespace cream
