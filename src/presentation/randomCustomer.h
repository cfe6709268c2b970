#pragma once

#include <cstdint>

#include "engine/Behaviour.h"

namespace presentation {

/// Shows one of the customer figures, the same one every time a level is played: the node's children are
/// the figures (inactive in the scene); at start the child whose index is drawn from the global generator
/// seeded with level x `seed` is activated. The generator is put back as it was, so the game's other
/// random sequences are not disturbed.
class randomCustomer final : public engine::Behaviour {
public:
    int seed = 220397; ///< multiplier of the level in the seed

    /// The generator seed for a level: level x seed as a 32-bit product that wraps on overflow (high levels
    /// times the multiplier pass the int range from level 9744 on).
    static uint32_t levelSeed(int level, int seed);

    /// Once, when it starts: activates the figure of the saved level.
    void start() override;
};

} // namespace presentation
