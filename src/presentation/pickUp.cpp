/*
 * Forwards an animation event to the game controller, which is looked up by tag and kept in a Ref
 * between events.
 */
#include "presentation/pickUp.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/gameManager.h"

namespace presentation {

void pickUp::start() {
    engine::Node* manager = scene().findWithTag("manager");
    // Stays null when no object has the tag or the tagged one lacks the component; pickup() then
    // looks again.
    gameManagerScript = manager ? manager->getComponent<game::gameManager>() : nullptr;
}

void pickUp::pickup() {
    if (!gameManagerScript)
        start(); // an animation event before this component's first frame
    if (!gameManagerScript) {
        engine::Log::warning("pickUp on '" + node().name() +
                             "': no game controller on an object tagged \"manager\"; the cone stays");
        return;
    }
    gameManagerScript->pickup();
}

} // namespace presentation
