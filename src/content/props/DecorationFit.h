#pragma once

#include "engine/Behaviour.h"

namespace content {

/// Seats a decoration on the ice cream under it. The decoration's pieces are placed for a top turn of
/// `authoredRadius` whose tube top is the root's height; when the clone wakes (before its pieces start to
/// drop), the root rises to the top of the cream that stands on its axis (the highest point of any cream
/// strand within `reach` of it and less than `height` above it, plus the tube's radius) and the pieces move
/// out or in to that top turn's radius. Without cream under it the decoration stays as placed.
class DecorationFit final : public engine::Behaviour {
public:
    float authoredRadius = 0.7f; ///< scene; radius of the top turn the pieces are placed for
    float reach = 2.4f;          ///< scene; strands this close to the root's axis count as under it
    float height = 4.5f;         ///< scene; and those no higher than this above the root

    /// When the clone wakes: fits it.
    void awake() override;
    /// Moves the root and its pieces onto the cream below; false when there is none.
    bool fit();
};

} // namespace content
