#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "services/AdsGameController.h"

namespace game {

class gameManager;

/// The game controller as the ad, analytics and consent coordinators see it. It sits on the controller's
/// node (the controller adds it when it wakes) and forwards each call to the controller, which keeps the
/// field names of the game's data (its `level` and `gdprPanel` are fields, not these calls).
class ServicesLink final : public engine::Behaviour, public services::AdsGameController {
public:
    engine::Ref<gameManager> controller; ///< the controller on the same node

    void startDecorateIceCream() override;
    void playMysteryBoxAnimation() override;
    void addGem(double amount) override;
    engine::Node* gdprPanel() const override;
    std::vector<engine::Node*> tutorialOverlays() const override;
    int level() const override;
};

} // namespace game
