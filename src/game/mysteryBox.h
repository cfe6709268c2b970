#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/tween/Tween.h"

namespace game {

class gameManager;

/// The mystery box on its panel: it bobs while it waits, and each burst (the opening animation's event,
/// or the double) scales it up, shows "+n" and sends n gems flying from the box to the gem counter. The
/// reward n is drawn once, from minGems up to maxGems - 1, so the double pays the same again. The
/// controller credits a burst's gems when it starts, so gems still in the air when the scene reloads are
/// not lost; each arrival counts up the labels.
class mysteryBox final : public engine::Behaviour {
public:
    int minGems = 20;                         ///< scene; least reward
    int maxGems = 51;                         ///< scene; the reward is below this
    engine::Ref<engine::Node> gemTemplate;    ///< scene; one flying gem (a UI node)
    engine::Ref<engine::Node> amountTemplate; ///< scene; the "+n" label (a UI node with a Text)
    engine::Ref<engine::Node> destinationT;   ///< scene; the gem counter the gems fly to
    engine::Ref<engine::Node> parent;         ///< scene; UI node the label and the gems are placed under
    float openScale = 15.f;                   ///< scene; uniform scale the box grows to at a burst
    float idleScale = 1.06f; ///< scene; the idle bob swells the box to this share of its scale

    /// Starts the idle bob whenever the box is shown.
    void onEnable() override;
    /// The gem burst: haptic and sound, the box scales up, the label and the flying gems. Does nothing
    /// when the controller owes no burst (an extra animation event, a third pay-out).
    void spawnGems();
    /// The drawn reward, -1 before the first burst.
    int reward() const { return _reward; }

private:
    engine::Ref<gameManager> gameManagerScript;
    int _reward = -1;
    engine::tween::Tween _idle;
};

} // namespace game
