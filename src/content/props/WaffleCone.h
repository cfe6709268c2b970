#pragma once

#include <memory>

#include "engine/Mesh.h"

namespace content {

/// The procedural waffle cone: a baked cone whose surface carries the criss-cross grid of a waffle iron
/// (pressed-in grooves, darker where the batter browned), a rolled rim at the top and a cap of cream
/// colour inside the rim, so the stack never shows the hollow. The tip points down; the rim lies at
/// y = rimY with the given radius.
class WaffleCone {
public:
    float rimRadius = 1.32f; ///< outer radius of the rim
    float rimY = -0.12f;     ///< height of the rim's top
    float height = 3.1f;     ///< from the tip to the rim
    int around = 96;         ///< grid columns round the cone
    int rows = 48;           ///< grid rows from the tip to the rim
    int diamonds = 10;       ///< waffle cells round the cone

    /// The cone body with its waffle grid (vertex colours carry the browning).
    std::shared_ptr<engine::Mesh> body() const;
    /// The rolled rim and the inner cap.
    std::shared_ptr<engine::Mesh> rim() const;
};

} // namespace content
