#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/RenderTexture.h"
#include "engine/RgbaImage.h"
#include "engine/Scene.h"
#include "render/RenderError.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace rendertest {

/// One offscreen window and renderer for the whole test program (making GL contexts is slow).
struct Gpu {
    std::unique_ptr<render::Window> window;
    std::unique_ptr<render::Renderer> renderer;
    std::string error;

    static Gpu& get() {
        static Gpu gpu = [] {
            Gpu g;
            // Tests never need a display.
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            try {
                render::WindowOptions o;
                o.headless = true;
                o.width = 64;
                o.height = 64;
                g.window = std::make_unique<render::Window>(o);
                g.renderer = std::make_unique<render::Renderer>(*g.window);
            } catch (const std::exception& e) {
                g.error = e.what();
            }
            return g;
        }();
        return gpu;
    }
};

/// A second, headless OpenGL ES 3.0 window of size x size pixels (its context current); throws when
/// none can be made. Make the shared context current again afterwards (Gpu::get().window->makeCurrent()).
inline std::unique_ptr<render::Window> esWindow(int size) {
    render::WindowOptions o;
    o.headless = true;
    o.gles = true;
    o.width = o.height = size;
    return std::make_unique<render::Window>(o);
}

/// Base of render tests: fails (never skips) when no GL context can be made.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gpu& g = Gpu::get();
        ASSERT_TRUE(g.renderer) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen, EGL/Mesa): "
                                << g.error;
        r = g.renderer.get();
    }
    render::Renderer* r = nullptr;
};

/// A flat quad in the node's x-y plane from (x0, y0) to (x1, y1), facing -z (towards a camera in front).
inline std::shared_ptr<engine::Mesh> quadMesh(float x0, float y0, float x1, float y1) {
    auto m = std::make_shared<engine::Mesh>();
    m->setVertices({{x0, y0, 0.f}, {x1, y0, 0.f}, {x1, y1, 0.f}, {x0, y1, 0.f}});
    m->setNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    m->setUVs(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m->setIndices({0, 1, 2, 3}, engine::MeshTopology::Quads);
    return m;
}

/// A node drawing `mesh` with a material of the given shader and main colour.
inline engine::Node& addMesh(engine::Scene& scene, const std::string& name,
                             std::shared_ptr<engine::Mesh> mesh, const std::string& shader,
                             engine::Color color, engine::Vec3 position = {0, 0, 0}) {
    engine::Node& n = scene.createNode(name);
    n.setLocalPosition(position);
    n.addComponent<engine::MeshFilter>().mesh = std::move(mesh);
    auto& mr = n.addComponent<engine::MeshRenderer>();
    mr.material = std::make_shared<engine::Material>(shader);
    mr.material->setColor(color);
    mr.castShadows = false;
    return n;
}

/// A camera at `position` looking along +z, clearing to `background`.
inline engine::Camera& addCamera(engine::Scene& scene, engine::Vec3 position, engine::Color background) {
    engine::Node& n = scene.createNode("camera");
    n.setLocalPosition(position);
    auto& c = n.addComponent<engine::Camera>();
    c.backgroundColor = background;
    c.fieldOfView = 60.f;
    c.nearClipPlane = 0.1f;
    c.farClipPlane = 100.f;
    return c;
}

/// True when every channel of the pixel is within `tol` of the colour (0..255).
inline bool near(const uint8_t* p, int r, int g, int b, int tol = 3) {
    return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
}

/// Every GL error raised since the last call (GL_NO_ERROR when none): a call outside what the context
/// offers shows up here even when the picture looks right.
inline GLenum glErrors() {
    GLenum first = GL_NO_ERROR;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        if (first == GL_NO_ERROR)
            first = e;
    return first;
}

inline std::string px(const uint8_t* p) {
    return "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
           std::to_string(p[3]) + ")";
}

} // namespace rendertest
