#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Vec.h"

namespace content {

/// Makes room for the ad banner along the bottom of the screen: while the banner is up, the screens'
/// bottom rows (the tap keys, the choices of the match panel, the mystery box's keys, the way home)
/// stand `height` higher, so no key lies under it. Finds the banner by its node's name (it
/// survives scene loads). Every frame while active.
class BannerRoom final : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Node>> raised; ///< scene; nodes anchored to the screen's bottom
    float height = 0.f;                            ///< scene; how far they rise, canvas units

    void start() override;
    void update() override;

private:
    engine::Ref<engine::Node> _banner;
    std::vector<engine::Vec3> _rest;
    float _lift = 0.f;
    int _lookAgain = 0;
};

} // namespace content
