#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/props/ShopLook.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/RenderSettings.h"
#include "engine/RenderTexture.h"
#include "engine/RgbaImage.h"
#include "engine/Scene.h"
#include "platform/PngCodec.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace picturetest {

/// One offscreen 1080 x 1920 window and renderer for the whole program (GL contexts are slow to make).
struct Gpu {
    std::unique_ptr<render::Window> window;
    std::unique_ptr<render::Renderer> renderer;
    std::string error;

    static Gpu& get() {
        static Gpu gpu = [] {
            Gpu g;
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            try {
                render::WindowOptions o;
                o.headless = true;
                o.width = 1080;
                o.height = 1920;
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

/// A portrait picture of props: the shop's light and render settings, a camera of the test's choosing,
/// and a shot that is written to the build folder's pictures (and to SOFTSERVE_DOC_PICTURES when set,
/// where docs/ keeps them).
class PictureTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 1920;

    void SetUp() override {
        Gpu& g = Gpu::get();
        ASSERT_TRUE(g.renderer) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen, EGL/Mesa): "
                                << g.error;
        renderer = g.renderer.get();
        scene.screen().setSize({float(kWidth), float(kHeight)});
        camera = content::ShopLook::build(scene, -3.45f).camera;
        settings = scene.find("renderSettings")->getComponent<engine::RenderSettings>();
    }

    /// Aims the camera from `eye` at `target` with a vertical field of view.
    void aim(engine::Vec3 eye, engine::Vec3 target, float fov) {
        camera->fieldOfView = fov;
        camera->farClipPlane = 400.f;
        camera->node().setPosition(eye);
        camera->node().setRotation(engine::vec::fromTo(engine::vec::forward, target - eye));
    }

    /// Draws the scene and its UI at 1080 x 1920 and keeps the picture under `name`.
    engine::RgbaImage shoot(const std::string& name) {
        auto target = std::make_shared<engine::RenderTexture>(kWidth, kHeight);
        renderer->renderScene(scene, *camera, target.get());
        renderer->renderUi(scene, target.get());
        engine::RgbaImage img = renderer->readPixels(*target);
        const auto dir = std::filesystem::path(SOFTSERVE_BINARY_DIR) / "pictures";
        std::filesystem::create_directories(dir);
        platform::PngCodec::writeFile(dir / name, img);
        if (const char* docs = std::getenv("SOFTSERVE_DOC_PICTURES"))
            platform::PngCodec::writeFile(std::filesystem::path(docs) / name, img);
        return img;
    }

    /// Steps the scene `seconds` of game time at 60 frames a second.
    void run(float seconds) {
        for (int i = 0; i < int(seconds * 60.f + 0.5f); ++i)
            scene.step(1.f / 60.f);
    }

    engine::Scene scene;
    render::Renderer* renderer = nullptr;
    engine::Camera* camera = nullptr;
    engine::RenderSettings* settings = nullptr;
};

} // namespace picturetest
