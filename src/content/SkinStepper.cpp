#include "content/SkinStepper.h"

#include <chrono>

#include "cream/CreamRenderer.h"
#include "cream/skin/CreamSkin.h"
#include "engine/Node.h"

namespace content {

void SkinStepper::update() {
    const auto t0 = std::chrono::steady_clock::now();
    if (renderer) {
        // Skins are only ever appended, so the first _started of them have had their start.
        auto& skins = renderer->creamSkins;
        for (size_t k = 0; k < skins.size(); ++k) {
            cream::CreamSkin* skin = skins[k].get();
            if (k >= _started) {
                if (skin)
                    skin->start();
                _started = k + 1;
            }
            if (skin && skin->node().activeInHierarchy())
                skin->update();
        }
    }
    _lastMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace content
