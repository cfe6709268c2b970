#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Vec.h"

namespace cream {
class CreamSkin;
}

namespace content {

/// The root of a target ice cream: its strands are real cream tubes (CreamSkin) along the ideal swirl,
/// and their meshes are made only where they are shown. When a clone of the template wakes (the target
/// display at x = -200, the gallery view at the serving spot), each strand gets its path placed where the
/// clone stands and builds its tube once; the skins then rest, so nothing is rebuilt per frame. Each
/// strand's renderer also takes its own copy of its material there, so recolouring the clone never
/// repaints the template.
class TargetCream final : public engine::Behaviour {
public:
    std::vector<engine::Ref<cream::CreamSkin>> strands; ///< the strand skins below the root
    std::vector<std::vector<engine::Vec3>> paths;       ///< each strand's points in the root's own space

    /// When a clone wakes: bakes the strands.
    void awake() override;
    /// Builds every strand's tube for the root's present placement (once; later calls do nothing).
    void bake();
    /// Whether the tubes are built.
    bool baked() const { return _baked; }

private:
    bool _baked = false;
};

} // namespace content
