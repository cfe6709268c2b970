#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace cream {

class CreamDispenser;
class CreamSkin;

/// Hands every strand's particle positions to the strand's tube skin once per frame. Skins and strands
/// are paired by position: skin k draws strand k of the dispenser.
class CreamRenderer final : public engine::Behaviour {
public:
    engine::Ref<CreamDispenser> dispenser;          ///< scene; whose strands are drawn
    std::vector<engine::Ref<CreamSkin>> creamSkins; ///< one per strand, appended by the dispenser
    /// scene; a strand whose cream has all come to rest and that no longer grows stops rebuilding (its
    /// skin is frozen with its last mesh) a few frames later, so that skins may rebuild often while
    /// only the moving cream costs anything.
    bool freezeSettledStrands = false;
    /// Frames a strand stays at rest before its skin is frozen: enough for its skin to have rebuilt with
    /// the resting positions at any rebuild rate up to this.
    int settleFrames = 12;

    /// Starts with an empty skin list.
    void start() override;
    /// Replaces each skin's positions with the world positions of its strand's particles, oldest
    /// first. A destroyed skin is skipped without breaking the pairing of the ones after it.
    void update() override;

private:
    std::vector<int> _restingFrames; ///< per strand: frames its cream has been at rest and unchanged
};

} // namespace cream
