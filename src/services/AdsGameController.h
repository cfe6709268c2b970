#pragma once

#include <vector>

namespace engine {
class Node;
}

namespace services {

/// What the ad, analytics and consent coordinators need of the game controller: the grants of a
/// watched rewarded ad, the consent panel, the tutorial overlays and the level. The game controller
/// implements it and registers itself with the coordinators at every scene start; they hold it weakly
/// (ControllerRef), since it is gone during a scene reload.
class AdsGameController {
public:
    virtual ~AdsGameController() = default;
    /// Starts the decoration sequence (the rewarded ad for "decoration" has paid out).
    virtual void startDecorateIceCream() = 0;
    /// Opens or doubles the mystery box (the rewarded ad for "mysteryBox" has paid out).
    virtual void playMysteryBoxAnimation() = 0;
    /// Adds gems to the balance (100 for the rewarded ad for "gems").
    virtual void addGem(double amount) = 0;
    /// The consent panel of the scene (activated to ask the player), or null.
    virtual engine::Node* gdprPanel() const = 0;
    /// The tutorial overlays of the scene, in order (element 0 for level 1, element 1 for level 11).
    virtual std::vector<engine::Node*> tutorialOverlays() const = 0;
    /// The level number being played, from 1.
    virtual int level() const = 0;
};

} // namespace services
