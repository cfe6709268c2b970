#include "PictureFixture.h"
#include "content/props/ConeLineup.h"
#include "content/props/DecorationModels.h"
#include "content/props/ServingLayout.h"
#include "content/props/TargetIceCreams.h"
#include "game/config/DecorationNames.h"
#include "game/config/GameConfig.h"

using content::ServingLayout;
using engine::Vec3;

namespace {

class DecorationPictures : public picturetest::PictureTest {};

} // namespace

// The eight decorations, each dropped onto an ice cream as the controller does it: the decoration cloned
// at the ice cream's spot after the cream stands there, its pieces falling in one after another.
TEST_F(DecorationPictures, EachDecorationLandsOnTopOfItsIceCream) {
    settings->fog = false;
    settings->contactShadows = false;
    camera->backgroundColor = engine::Color(1.f, 0.93f, 0.86f, 1.f);
    const auto targets = content::TargetIceCreams::build(scene, cfg, {});
    const auto cones = content::ConeLineup::build(scene, ServingLayout::coneSettings());
    const auto decorations = content::DecorationModels::build(scene, {});
    const int levels[8] = {3, 4, 6, 15, 5, 17, 20, 14};
    for (int i = 0; i < 8; ++i) {
        const Vec3 at((float(i % 2) - 0.5f) * 5.4f, (1.5f - float(i / 2)) * 6.6f, 0.f);
        scene.instantiate(*cones.coneTemplates[size_t(i * 3)], at, engine::Quat(1.f, 0.f, 0.f, 0.f));
        scene.instantiate(*targets.iceCreams[size_t(levels[i] - 1)], at, engine::Quat(1.f, 0.f, 0.f, 0.f));
        scene.instantiate(*decorations.decorations[size_t(i)], at, engine::Quat(1.f, 0.f, 0.f, 0.f));
    }
    run(3.f);
    aim({0.f, 12.f, -85.f}, {0.f, 0.8f, 0.f}, 19.f);
    shoot("decorations.png");
}
