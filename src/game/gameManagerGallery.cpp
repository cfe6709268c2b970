// The target pictures, the gallery photo, the gallery list and the single gallery view.

#include <exception>

#include "cream/CreamDispenser.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "game/GalleryList.h"
#include "game/GalleryPhotos.h"
#include "game/NodeSwitch.h"
#include "game/TargetRecolour.h"
#include "game/config/SavedValues.h"
#include "game/config/flavorConfig.h"
#include "game/config/levelConfig.h"
#include "game/gameManager.h"
#include "platform/SaveStore.h"
#include "services/analytics/eventsScript.h"

namespace game {
namespace {

/// Draws the camera once into a new square render target of `size` pixels and hands the target back.
std::shared_ptr<engine::RenderTexture> renderOnce(engine::Camera& camera, int size) {
    auto target = std::make_shared<engine::RenderTexture>(size, size, true);
    camera.targetTexture = target;
    camera.render();
    // Detaching the target keeps later renders of this camera from drawing over the finished
    // picture. The returned pointer keeps the picture alive.
    camera.targetTexture = nullptr;
    return target;
}

} // namespace

std::shared_ptr<engine::Sprite> gameManager::getTargetSprite() {
    // Callers must accept a null picture when the scene has no target camera.
    if (!targetCam) {
        engine::Log::warning("gameManager: no target camera (targetCam); the target picture stays empty");
        return nullptr;
    }
    // The picture stays where the renderer drew it: the UI samples the render target itself, so no pixels
    // travel back and forth at scene start.
    return std::make_shared<engine::Sprite>(renderOnce(*targetCam, pictureSize));
}

void gameManager::TakeScreenShot(int decorationID) {
    if (!galleryCam) {
        engine::Log::warning("gameManager: no gallery camera (galleryCam); no photo is taken");
        return;
    }
    engine::RgbaImage photo = renderOnce(*galleryCam, pictureSize)->readPixels();
    GalleryPhotos::Entry entry;
    entry.creamID = levelId;
    entry.decorationID = decorationID;
    // The level's cone, also when no cone happens to be shown at the photo.
    entry.coneID = _levelCone >= 0 ? _levelCone : 0;
    entry.procedural = proceduralLvl;
    for (size_t slot = 0; slot < 3 && slot < proceduralFlavors.size(); ++slot)
        entry.colors[slot] = proceduralFlavors[slot];
    // A photo the store could not keep tells the player, as any failed save does; the notice may be gone
    // with its scene by the time the store knows.
    GalleryPhotos::save(store(), entry, std::move(photo), [notice = saveNotice] { showSaveNotice(notice); });
}

void gameManager::populateGallery() {
    // If the saved count cannot be read it stays 0, so the list is built empty and the empty
    // notice appears.
    int count = 0;
    try {
        count = config::SavedValues(store()).galleryCount();
    } catch (const std::exception& e) {
        engine::Log::error(std::string("gameManager: the gallery cannot be listed (") + e.what() + ")");
    }
    _gallery.list(galleryItemContainer.get(), galleryItemTemplate.get(), count);
    if (galleryPanel && galleryPanel->childCount() > 2)
        galleryPanel->child(2).setActive(count == 0);
}

void gameManager::trackGalleryOpen() {
    if (auto* relay = services::eventsScript::instance.get())
        relay->designEvents("GalleryOpen");
}

void gameManager::startGalleryItem(int entry) {
    if (_galleryViewRunning) {
        engine::Log::info("gameManager: a gallery view is open already");
        return;
    }
    if (_flow != GameFlow::Menu) {
        engine::Log::info("gameManager: the gallery opens only from the menu");
        return;
    }
    // The flag goes up before the routine starts, because showGalleryItem lowers it again when an
    // entry cannot be shown. Setting it afterwards could overwrite that and block further clicks.
    _galleryViewRunning = true;
    startRoutine(showGalleryItem(entry));
}

engine::Routine gameManager::showGalleryItem(int id) {
    GalleryPhotos::Limits limits;
    // creamID indexes both the level data and the templates, so the shorter list sets the limit:
    // 40 levels with 35 templates allow 35. Without a level configuration the limit is 0.
    limits.levels = _levelConfig ? int(std::min(_levelConfig->levelData.size(), iceCreams.size())) : 0;
    limits.decorations = int(decorations.size());
    limits.cones = int(cones.size());
    const config::flavorConfig* flavors = flavorTable();
    limits.flavors = flavors ? int(flavors->flavorData.size()) : 0;
    GalleryPhotos::Read read;
    // An exception becomes problem text, so a failed read and an invalid entry leave through the
    // same exit below.
    try {
        read = GalleryPhotos::read(store(), id, limits);
    } catch (const std::exception& e) {
        read.problem = e.what();
    }
    // This points into the local read result, which lives in the routine's frame and must not be
    // reassigned while the pointer is in use.
    const GalleryPhotos::Entry* entry = read.entry ? &*read.entry : nullptr;
    // An index within the limits can still name an empty slot in the scene lists. Checking all
    // three here, before any panel is switched, lets the code below dereference them directly.
    if (entry && (!iceCreams[size_t(entry->creamID)] || !decorations[size_t(entry->decorationID)] ||
                  !cones[size_t(entry->coneID)]))
        read.problem = "gallery entry " + std::to_string(id) + " names a model the scene does not hold";
    if (!entry || !read.problem.empty()) {
        // Nothing has changed on screen yet: the gallery list stays open.
        engine::Log::warning("gameManager: " + read.problem + "; the view is not opened");
        // Lowering the flag lets the player pick another thumbnail after a refusal.
        _galleryViewRunning = false;
        co_return;
    }

    NodeSwitch::set(menuPanel, false);
    NodeSwitch::set(matchPanel, false);
    NodeSwitch::set(gamePanel, false);
    NodeSwitch::set(framePanel, false);
    NodeSwitch::set(galleryPanel, false);
    NodeSwitch::set(galleryDecorationPanel, true);
    // Every cone is hidden first, so that only the entry's own cone is visible once it is switched
    // on below.
    for (const auto& cone : cones)
        NodeSwitch::set(cone, false);
    if (dispenerScript && dispenerScript->creamTap)
        dispenerScript->creamTap->setActive(false);
    NodeSwitch::oneAtRandom(decorateFx);

    const engine::Quat none(1.f, 0.f, 0.f, 0.f);
    // The reference to the new clone is kept because recolouring works on this clone and not on
    // the template.
    engine::Node& iceCream = scene().instantiate(*iceCreams[size_t(entry->creamID)], engine::Vec3(0.f), none);
    scene().instantiate(*decorations[size_t(entry->decorationID)], engine::Vec3(0.f), none);
    NodeSwitch::set(cones[size_t(entry->coneID)], true);
    // The template stands for the configured level, so an entry from a generated level needs its
    // stored colours applied. _levelConfig can be used unchecked here: without it the level limit
    // was 0.
    if (entry->procedural && flavors)
        TargetRecolour::recolour(iceCream, _levelConfig->levelData[size_t(entry->creamID)].flavors,
                                 entry->colors, *flavors);

    // The panel follows one second after the models appear. The running flag stays set past this
    // point, so startGalleryItem refuses a second view on top of this one.
    co_await engine::wait(1.f);
    NodeSwitch::set(decorationPanel, true);
}

} // namespace game
