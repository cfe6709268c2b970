#include "app/AppDisplay.h"

#include "render/Renderer.h"
#include "render/Window.h"

namespace app {

AppDisplay::AppDisplay(const RunOptions& o, const std::string& title, uint32_t stillLayers) {
    render::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.sizeGiven = o.sizeGiven;
    wo.headless = o.headless;
    wo.fullscreen = o.fullscreen;
    wo.title = title;
    _window = std::make_unique<render::Window>(wo);
    _renderer = std::make_unique<render::Renderer>(*_window);
    // What stands still (the shop, the counter, the machine's housing) is drawn once and copied every frame.
    _renderer->setCachedLayers(stillLayers);
    // Smooth edges: four samples per pixel for pictures of render textures and for a headless screen
    // (drawn only when a picture is due), and for a window on a GPU. A software renderer fills four
    // samples at several times the cost (see docs/PERFORMANCE.md), so its window draws plain.
    _renderer->setTargetSamples(4);
    _renderer->setSamples(o.headless || !_window->softwareRenderer() ? 4 : 0);
}

AppDisplay::~AppDisplay() {
    // The renderer's GL objects go before the context that holds them.
    _renderer.reset();
    _window.reset();
}

} // namespace app
