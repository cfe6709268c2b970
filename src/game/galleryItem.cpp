/*
 * Links a thumbnail's button to the game controller: awake binds the click, start looks up the
 * controller, and a click passes on the entry number, or logs a warning when no controller was
 * found.
 */
#include "game/galleryItem.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "game/gameManager.h"

namespace game {

void galleryItem::awake() {
    if (auto* button = getComponent<engine::ui::Button>()) {
        // The handler tests its Ref before use, so a click does nothing once the Ref is empty.
        engine::Ref<galleryItem> self(this);
        button->onClick.push_back([self] {
            if (self)
                self->click();
        });
    }
}

void galleryItem::start() {
    engine::Node* manager = scene().findWithTag("manager");
    gameManagerScript = manager ? manager->getComponent<gameManager>() : nullptr;
}

void galleryItem::click() {
    if (!gameManagerScript) {
        engine::Log::warning("galleryItem: no game controller on an object tagged \"manager\"; "
                             "the gallery view cannot open");
        return;
    }
    gameManagerScript->startGalleryItem(entry);
}

} // namespace game
