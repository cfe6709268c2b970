#pragma once

#include "engine/Behaviour.h"
#include "engine/Vec.h"

namespace content {

/// Makes its node pop into view: every time it is enabled the node grows from `from` times its size to
/// its size, overshooting a little (out-back), over `duration` seconds of game time.
class PopIn final : public engine::Behaviour {
public:
    float from = 0.3f;      ///< scene; share of the size it starts at
    float duration = 0.35f; ///< scene; seconds
    float delay = 0.f;      ///< scene; seconds before it grows

    /// The first pop plays once the scene values are set (its first frame), later ones at each enabling.
    void start() override;
    void onEnable() override;

private:
    void pop();
    bool _started = false;
    engine::Vec3 _rest{1.f};
    bool _known = false;
};

} // namespace content
