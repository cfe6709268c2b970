#include "content/scenes/game/BannerRoom.h"

#include "content/panels/AdBannerPanel.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace content {

void BannerRoom::start() {
    for (const auto& n : raised)
        _rest.push_back(n ? n->localPosition() : engine::Vec3(0.f));
}

void BannerRoom::update() {
    if (!_banner && --_lookAgain <= 0) {
        // The banner's canvas appears when the ad stand-in is installed; look for it now and then.
        _banner = scene().find(AdBannerPanel::rootName);
        _lookAgain = 30;
    }
    const float lift = _banner && _banner->activeInHierarchy() ? height : 0.f;
    if (lift == _lift)
        return;
    _lift = lift;
    for (size_t k = 0; k < raised.size() && k < _rest.size(); ++k)
        if (raised[k]) {
            engine::Vec3 p = raised[k]->localPosition();
            p.y = _rest[k].y + lift;
            raised[k]->setLocalPosition(p);
        }
}

} // namespace content
