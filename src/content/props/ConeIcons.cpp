/*
 * Draws an icon for each catalogue cone and keeps the set in a function-local static. get()
 * returns a finished set at once; otherwise it starts over, with painted icons when nothing can
 * render, or with a temporary camera that drawCone points at one freshly built cone after another.
 * The set counts as drawn only if every picture succeeded, so a partly painted one is handed out
 * but made again at the next call.
 */
#include "content/props/ConeIcons.h"

#include "content/kit/IconPainter.h"
#include "content/kit/SceneKit.h"
#include "content/props/ConeCatalog.h"
#include "content/props/ConeLineup.h"
#include "content/props/ServingLayout.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace content {

namespace {

// Far from the shop and the target display, where no other camera looks.
constexpr engine::Vec3 kStudio{600.f, 0.f, 0.f};

struct Cache {
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    bool drawn = false;
};

Cache& cache() {
    static Cache c;
    return c;
}

std::shared_ptr<engine::Sprite> drawCone(engine::Scene& s, engine::Camera& camera, int id) {
    ConeLineup::Settings settings = ServingLayout::coneSettings();
    settings.parent = nullptr;
    const ConeLineup::Cone cone = ConeLineup::buildCone(s, id, nullptr, settings);
    // Turned towards the camera a little, so the rim's opening shows as on the counter.
    cone.root->setPosition(kStudio);
    cone.root->setEulerAngles({-12.f, 0.f, 0.f});
    SceneKit::setLayerDeep(*cone.root, ConeIcons::layer);
    auto target = std::make_shared<engine::RenderTexture>(ConeIcons::size, ConeIcons::size, true);
    camera.targetTexture = target;
    camera.render();
    camera.targetTexture = nullptr;
    engine::RgbaImage image = target->readPixels();
    // The cones take turns at the same spot and layer, so this one must be hidden before the next
    // render, even if its destruction takes effect later.
    cone.root->setActive(false);
    cone.root->destroy();
    // Null makes get() use the painted icon for this id and leave the set unfinished.
    if (image.width() != ConeIcons::size)
        return nullptr;
    return std::make_shared<engine::Sprite>(std::make_shared<engine::Texture>(std::move(image)));
}

} // namespace

bool ConeIcons::drawn() {
    return cache().drawn;
}

// The reference is to the cache itself, so a later call that starts over replaces the contents
// under a caller who kept it.
const std::vector<std::shared_ptr<engine::Sprite>>& ConeIcons::get(engine::Scene& s) {
    Cache& c = cache();
    const size_t count = ConeCatalog::all().size();
    if (c.drawn && c.sprites.size() == count)
        return c.sprites;
    c.sprites.clear();
    if (!engine::Camera::canRender()) {
        c.sprites.assign(count, IconPainter::icon(IconPainter::Icon::Cone, size));
        return c.sprites;
    }
    engine::Node& eye = s.createNode("coneIconCamera");
    auto& camera = eye.addComponent<engine::Camera>();
    camera.cullingMask = 1u << layer;
    camera.clearFlags = engine::Camera::Clear::SolidColor;
    camera.backgroundColor = engine::Color(0.f, 0.f, 0.f, 0.f);
    // At 6.5 units away, 30 degrees take in about 3.5 units, roughly y = 0.24 down to -3.24.
    camera.fieldOfView = 30.f;
    camera.nearClipPlane = 1.f;
    camera.farClipPlane = 40.f;
    camera.setEnabled(false);
    // The cone spans its rim at y = 0 down to its tip near y = -3.1: the picture frames it whole.
    eye.setPosition(kStudio + engine::Vec3(0.f, -1.5f, -6.5f));
    bool all = true;
    for (size_t id = 0; id < count; ++id) {
        auto sprite = drawCone(s, camera, int(id));
        all = all && sprite;
        c.sprites.push_back(sprite ? sprite : IconPainter::icon(IconPainter::Icon::Cone, size));
    }
    eye.destroy();
    c.drawn = all;
    return c.sprites;
}

} // namespace content
