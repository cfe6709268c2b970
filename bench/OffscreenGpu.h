#pragma once

// The offscreen window and renderer the drawing benchmarks share: one 1080 x 1920 headless context per run.
#include <cstdlib>
#include <memory>

#include "render/Renderer.h"
#include "render/Window.h"

namespace benchgpu {

/// The run's offscreen window and renderer, made on first use.
struct Gpu {
    std::unique_ptr<render::Window> window;
    std::unique_ptr<render::Renderer> renderer;
    static Gpu& get() {
        static Gpu g = [] {
            Gpu x;
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            render::WindowOptions o;
            o.headless = true;
            o.width = 1080;
            o.height = 1920;
            x.window = std::make_unique<render::Window>(o);
            x.renderer = std::make_unique<render::Renderer>(*x.window);
            return x;
        }();
        return g;
    }
};

} // namespace benchgpu
