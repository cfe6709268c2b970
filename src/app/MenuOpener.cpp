/*
 * Turns the requested panel into one finger tap, spread over two calls of events(): the press,
 * then the release. loaded() starts the clock; events() returns nothing until the settle time has
 * passed and the button offers a spot to touch, and tries again at each call.
 */
#include "app/MenuOpener.h"

#include "app/GameAutoplay.h"

namespace app {
namespace {

constexpr int64_t kOpenerFinger = 2200;

} // namespace

const std::vector<std::string>& MenuOpener::panels() {
    static const std::vector<std::string> words = {"gallery", "shop"};
    return words;
}

MenuOpener::MenuOpener(engine::Scene& scene, std::shared_ptr<content::GameScene::Handles> handles,
                       std::string panel)
    : _scene(scene), _handles(std::move(handles)), _panel(std::move(panel)) {}

void MenuOpener::loaded(double time) {
    // Only the first load: the panel is opened on the menu the run starts on.
    if (!_loadedAt)
        _loadedAt = time;
}

std::vector<render::Event> MenuOpener::events(double time, engine::Vec2 origin, engine::Vec2 screen) {
    std::vector<render::Event> out;
    if (_up) {
        out.push_back(*_up);
        _up.reset();
        _tapped = true;
        return out;
    }
    if (_tapped || !_loadedAt || time - *_loadedAt < GameAutoplay::settleSeconds)
        return out;
    // Every word but "shop" means the gallery, so a new word in panels() needs its own case here.
    engine::ui::Button* button = _panel == "shop" ? _handles->menu.coneShopBtn : _handles->menu.galleryBtn;
    if (!button)
        return out;
    const auto spot = GameAutoplay::fingerSpot(_scene, screen, *button);
    if (!spot)
        return out;
    const engine::Vec2 at = *spot + origin;
    out.push_back(render::Event::finger(render::Event::Type::FingerDown, kOpenerFinger, at.x, at.y));
    // Kept for the next call, which sends it and only then sets _tapped.
    _up = render::Event::finger(render::Event::Type::FingerUp, kOpenerFinger, at.x, at.y);
    return out;
}

} // namespace app
