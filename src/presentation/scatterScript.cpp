#include "presentation/scatterScript.h"

#include <cstdint>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Scene.h"

namespace presentation {

void scatterScript::spawnObjs() {
    if (!template_) {
        engine::Log::warning("scatterScript on '" + node().name() + "': no template to scatter");
        return;
    }
    // A 64-bit count cannot overflow before any float bound is reached; a NaN bound makes no attempts.
    for (int64_t k = 0; static_cast<double>(k) < static_cast<double>(iteration); ++k) {
        const engine::Vec2 point = engine::Random::insideUnitCircle() * scatterRadius;
        const engine::Vec3 origin = node().position() + engine::Vec3(point.x, 0.f, point.y);
        engine::RaycastHit hit;
        if (!scene().physics().raycastDown(origin, hit))
            continue;
        engine::Vec3 angles;
        angles.x = engine::Random::range(minRot, maxRot);
        angles.y = engine::Random::range(minRot, maxRot);
        angles.z = engine::Random::range(minRot, maxRot);
        // Drawn before cloning, so that a clone which draws while it wakes cannot change this attempt.
        const float factor = engine::Random::range(minScale, maxScale);
        engine::Node& clone =
            scene().instantiate(*template_, hit.point, engine::vec::euler(angles), parent.get());
        clone.setLocalScale(clone.localScale() * factor);
    }
}

} // namespace presentation
