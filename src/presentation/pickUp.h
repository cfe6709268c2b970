#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace game {
class gameManager;
}

namespace presentation {

/// The pickup relay on a customer figure: its pickup animation calls pickup() at the moment the hand
/// takes the cone, and the relay hands that to the game controller.
class pickUp final : public engine::Behaviour {
public:
    /// Once, when it starts: finds the controller on the object tagged "manager".
    void start() override;
    /// The hand takes the cone: the controller's pickup.
    void pickup();

private:
    engine::Ref<game::gameManager> gameManagerScript;
};

} // namespace presentation
