#pragma once

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/props/ConeLineup.h"
#include "content/props/DispenserRig.h"
#include "content/props/MachineBody.h"
#include "content/props/ServingLayout.h"
#include "content/props/ShopBackdrop.h"
#include "content/props/ShopLook.h"
#include "content/props/TargetIceCreams.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/RenderSettings.h"
#include "engine/RenderTexture.h"
#include "engine/RgbaImage.h"
#include "engine/Scene.h"
#include "game/config/GameConfig.h"
#include "platform/PngCodec.h"
#include "render/RenderFixture.h"
#include "render/Renderer.h"

namespace picturetest {

/// A portrait picture of props: the shop's light and render settings, a camera of the test's choosing,
/// and a shot that is written to the build folder's pictures (and to SOFTSERVE_DOC_PICTURES when set,
/// where docs/ keeps them).
class PictureTest : public rendertest::RenderTest {
protected:
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 1920;

    void SetUp() override {
        rendertest::RenderTest::SetUp();
        if (HasFatalFailure())
            return;
        renderer = r;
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

    /// Draws the scene and its UI at 1080 x 1920.
    engine::RgbaImage picture() {
        auto target = std::make_shared<engine::RenderTexture>(kWidth, kHeight);
        renderer->renderScene(scene, *camera, target.get());
        renderer->renderUi(scene, target.get());
        return renderer->readPixels(*target);
    }

    /// Share of the pixels that differ between two pictures by more than `tolerance` in a channel.
    static float changed(const engine::RgbaImage& a, const engine::RgbaImage& b, int tolerance = 24) {
        size_t n = 0;
        for (size_t i = 0; i + 3 < a.bytes().size(); i += 4)
            for (size_t k = 0; k < 3; ++k)
                if (std::abs(int(a.bytes()[i + k]) - int(b.bytes()[i + k])) > tolerance) {
                    ++n;
                    break;
                }
        return float(n) / float(a.bytes().size() / 4);
    }

    /// Writes a picture under `name` to the build folder's pictures, and to SOFTSERVE_DOC_PICTURES too
    /// (where docs/ keeps them) when `keep`.
    static void keepPicture(const engine::RgbaImage& img, const std::string& name, bool keep) {
        const auto dir = std::filesystem::path(SOFTSERVE_BINARY_DIR) / "pictures";
        std::filesystem::create_directories(dir);
        platform::PngCodec::writeFile(dir / name, img);
        if (const char* docs = std::getenv("SOFTSERVE_DOC_PICTURES"); docs && keep)
            platform::PngCodec::writeFile(std::filesystem::path(docs) / name, img);
    }

    /// Draws the scene and its UI at 1080 x 1920 and keeps the picture under `name` (in docs/ too when
    /// `keep`).
    engine::RgbaImage shoot(const std::string& name, bool keep = true) {
        engine::RgbaImage img = picture();
        keepPicture(img, name, keep);
        return img;
    }

    /// The shop as the game shows it: backdrop, machine, the cone holder, and cone `cone` at the serving
    /// spot with the target ice cream of configured level `level` on it.
    void buildShop(int cone, int level) {
        using content::ServingLayout;
        content::ShopBackdrop::build(scene, ServingLayout::counterTop);
        content::DispenserRig::Settings rs;
        rs.radii = &cfg.iceCreamOf(cfg.levels.levelData[size_t(level - 1)]).stackRadii;
        rs.flavorTable = &cfg.flavors;
        rs.height = ServingLayout::nozzleHeight;
        const auto rig = content::DispenserRig::build(scene, rs);
        content::MachineBody::build(scene, rig, ServingLayout::nozzleHeight);
        ServingLayout::build(scene);
        const auto cones = content::ConeLineup::build(scene, ServingLayout::coneSettings());
        cones.cones[size_t(cone)]->setActive(true);
        const auto targets = content::TargetIceCreams::build(scene, cfg, {});
        scene.instantiate(*targets.iceCreams[size_t(level - 1)], engine::Vec3(0.f),
                          engine::Quat(1.f, 0.f, 0.f, 0.f));
    }

    /// Steps the scene `seconds` of game time at 60 frames a second.
    void run(float seconds) {
        for (int i = 0; i < int(seconds * 60.f + 0.5f); ++i)
            scene.step(1.f / 60.f);
    }

    game::config::GameConfig cfg =
        game::config::GameConfig::load(std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src/content/config");
    engine::Scene scene;
    render::Renderer* renderer = nullptr;
    engine::Camera* camera = nullptr;
    engine::RenderSettings* settings = nullptr;
};

} // namespace picturetest
