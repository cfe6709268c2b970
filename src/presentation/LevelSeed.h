#pragma once

#include <cstdint>
#include <string_view>

namespace presentation {

/// The saved level and the picks that follow it: a customer's figure and skin colour are drawn from the
/// global generator seeded by the level, so a level always looks the same, without disturbing the game's
/// other random sequences.
class LevelSeed {
public:
    /// The next level to play as saved under "level": 1 when no store is installed or the key is missing.
    /// A value of another type, a level below 1 or a store that cannot be read also give 1, with a log
    /// line naming `reader`, so the look matches the level the game will set up.
    static int savedLevel(std::string_view reader);

    /// An index in [0, count) drawn from the global generator seeded with `seed`. The generator's state is
    /// saved before the seeding and restored after the draw, so it goes on exactly as if nothing had been
    /// drawn. `count` must be 1 or more.
    static int pick(uint32_t seed, int count);
};

} // namespace presentation
