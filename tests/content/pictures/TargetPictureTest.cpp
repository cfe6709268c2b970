#include "PictureFixture.h"
#include "content/props/ConeLineup.h"
#include "content/props/ServingLayout.h"
#include "content/props/TargetIceCreams.h"
#include "game/config/GameConfig.h"

using content::ServingLayout;
using engine::Vec3;

namespace {

class TargetPictures : public picturetest::PictureTest {};

} // namespace

// Nine target ice creams on cones, one of every stack shape and mix of flavours, as the target display
// clones them: each template cloned with a cone, the tubes built when the clone wakes.
TEST_F(TargetPictures, TargetsShowEveryStackShape) {
    settings->fog = false;
    settings->contactShadows = false;
    camera->backgroundColor = engine::Color(1.f, 0.93f, 0.86f, 1.f);
    const auto targets = content::TargetIceCreams::build(scene, cfg, {});
    const auto cones = content::ConeLineup::build(scene, ServingLayout::coneSettings());
    const int levels[9] = {1, 3, 6, 10, 14, 15, 20, 25, 36};
    for (int i = 0; i < 9; ++i) {
        const Vec3 at((float(i % 3) - 1.f) * 4.6f, (1.f - float(i / 3)) * 7.2f, 0.f);
        scene.instantiate(*cones.coneTemplates[size_t(i * 4)], at, engine::Quat(1.f, 0.f, 0.f, 0.f));
        scene.instantiate(*targets.iceCreams[size_t(levels[i] - 1)], at, engine::Quat(1.f, 0.f, 0.f, 0.f));
    }
    aim({0.f, 9.f, -80.f}, {0.f, -0.5f, 0.f}, 17.f);
    shoot("targets.png");
}
