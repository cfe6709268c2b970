#pragma once

#include <vector>

#include "engine/Ref.h"

namespace cream {

class CreamParticle;

/// One strand of cream: its particles in the order they were emitted. The dispenser creates it empty
/// together with the strand's skin; skin k of the renderer draws strand k of the dispenser.
struct CreamStrand {
    std::vector<engine::Ref<CreamParticle>> Particles; ///< oldest first
};

} // namespace cream
