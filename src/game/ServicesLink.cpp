/*
 * Passes service calls on to the controller and, while none is set, ignores actions and answers
 * queries with null, an empty list or level 0.
 */
#include "game/ServicesLink.h"

#include "game/gameManager.h"

namespace game {

void ServicesLink::startDecorateIceCream() {
    if (controller)
        controller->startDecorateIceCream();
}

void ServicesLink::playMysteryBoxAnimation() {
    if (controller)
        controller->playMysteryBoxAnimation();
}

void ServicesLink::addGem(double amount) {
    if (controller)
        controller->addGem(amount);
}

engine::Node* ServicesLink::gdprPanel() const {
    return controller ? controller->gdprPanel.get() : nullptr;
}

std::vector<engine::Node*> ServicesLink::tutorialOverlays() const {
    // Holds one element per tutorial reference, in the same order; none is filtered out.
    std::vector<engine::Node*> overlays;
    if (controller)
        for (const auto& t : controller->tutorial)
            overlays.push_back(t.get());
    return overlays;
}

int ServicesLink::level() const {
    return controller ? controller->level : 0;
}

} // namespace game
