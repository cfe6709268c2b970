#include "PictureFixture.h"
#include "content/props/ConeLineup.h"
#include "content/props/DecorationModels.h"
#include "content/props/ServingLayout.h"
#include "content/props/ShopBackdrop.h"
#include "content/props/TargetIceCreams.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "game/config/GameConfig.h"

using content::ServingLayout;
using engine::Vec3;

namespace {

class PhotoPictures : public picturetest::PictureTest {
protected:
    /// The camera's 1024 x 1024 picture, as the controller takes it (kept in docs/ when `keep`).
    engine::RgbaImage photo(engine::Camera& cam, const std::string& name, bool keep) {
        auto target = std::make_shared<engine::RenderTexture>(1024, 1024);
        renderer->renderScene(scene, cam, target.get());
        engine::RgbaImage img = renderer->readPixels(*target);
        keepPicture(img, name, keep);
        return img;
    }

    /// The share of a picture's border pixels (a band `band` wide) that show the background.
    static float borderBackground(const engine::RgbaImage& img, engine::Color bg, int band) {
        int n = 0, bgCount = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if (x >= band && y >= band && x < img.width() - band && y < img.height() - band)
                    continue;
                const uint8_t* p = img.pixel(x, y);
                ++n;
                if (std::abs(p[0] - int(bg.r * 255.f)) + std::abs(p[1] - int(bg.g * 255.f)) +
                        std::abs(p[2] - int(bg.b * 255.f)) <
                    24)
                    ++bgCount;
            }
        return float(bgCount) / float(n);
    }
};

} // namespace

// What the two photo cameras see: the target display at x = -200 (a template cone and target clone)
// and, at the serving spot, the decorated ice cream on its cone in front of the shop. Each shows the
// whole ice cream, cone and decoration inside its square, with nothing of the shop behind.
TEST_F(PhotoPictures, TheTargetAndGalleryCamerasFrameTheWholeIceCream) {
    content::ShopBackdrop::build(scene, ServingLayout::counterTop);
    const auto layout = ServingLayout::build(scene);
    const auto cones = content::ConeLineup::build(scene, ServingLayout::coneSettings());
    const auto targets = content::TargetIceCreams::build(scene, cfg, {});
    const auto decorations = content::DecorationModels::build(scene, {});
    const engine::Quat none(1.f, 0.f, 0.f, 0.f);
    // The tallest stack, on the target display and at the serving spot with a decoration.
    scene.instantiate(*cones.coneTemplates[27], ServingLayout::targetSpot, none);
    scene.instantiate(*targets.iceCreams[24], ServingLayout::targetSpot, none);
    cones.cones[27]->setActive(true);
    scene.instantiate(*targets.iceCreams[24], ServingLayout::servingSpot, none);
    scene.instantiate(*decorations.decorations[1], ServingLayout::servingSpot, none);
    run(2.f);
    for (auto [cam, name] : {std::pair{layout.targetCam, "target-photo.png"},
                             std::pair{layout.galleryCam, "gallery-photo.png"}}) {
        const engine::RgbaImage img = photo(*cam, name, cam == layout.galleryCam);
        EXPECT_GT(borderBackground(img, cam->backgroundColor, 24), 0.97f)
            << name << ": something is cut at the edge";
        // The middle of the picture is the ice cream.
        int shown = 0, all = 0;
        for (int y = 300; y < 760; y += 4)
            for (int x = 380; x < 640; x += 4) {
                const uint8_t* p = img.pixel(x, y);
                ++all;
                shown += std::abs(p[0] - int(cam->backgroundColor.r * 255.f)) +
                             std::abs(p[1] - int(cam->backgroundColor.g * 255.f)) +
                             std::abs(p[2] - int(cam->backgroundColor.b * 255.f)) >
                         24;
            }
        EXPECT_GT(float(shown) / float(all), 0.7f) << name << ": the ice cream is not in the middle";
    }
}
