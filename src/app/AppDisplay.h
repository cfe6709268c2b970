#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/RunOptions.h"

namespace render {
class Renderer;
class Window;
} // namespace render

namespace app {

/// The window (or the offscreen context) and its renderer, as the game and the sandbox open them from the
/// run options: size, fullscreen, headless, the layers that stand still and are drawn once, and the
/// smoothing that suits the machine.
class AppDisplay {
public:
    /// Opens the window titled `title` and its renderer; `stillLayers` is the mask of layers the renderer
    /// draws once and copies every frame. Throws (render::RenderError and others) when no display, context
    /// or renderer can be made; the caller reports it with exit status 1.
    AppDisplay(const RunOptions& options, const std::string& title, uint32_t stillLayers);
    ~AppDisplay();
    AppDisplay(const AppDisplay&) = delete;
    AppDisplay& operator=(const AppDisplay&) = delete;

    render::Window& window() { return *_window; }
    render::Renderer& renderer() { return *_renderer; }

private:
    std::unique_ptr<render::Window> _window;
    std::unique_ptr<render::Renderer> _renderer;
};

} // namespace app
