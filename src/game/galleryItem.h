#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace game {

class gameManager;

/// One thumbnail of the gallery list. It knows the gallery entry it shows (the list sets `entry` as it
/// places the thumbnail) and, when its button is clicked, asks the controller to rebuild that entry.
class galleryItem final : public engine::Behaviour {
public:
    int entry = -1; ///< code; the gallery entry shown, -1 for none

    /// Binds the click of the button on its own node (each thumbnail binds its own).
    void awake() override;
    /// Finds the controller on the object tagged "manager".
    void start() override;
    /// The thumbnail's button: the gallery view of `entry`.
    void click();

private:
    engine::Ref<gameManager> gameManagerScript;
};

} // namespace game
