/*
 * Turns the saved level into repeatable random picks. A caller reads the level, makes a seed from
 * it and passes that with its number of candidates to the pick. Neither function keeps state of
 * its own.
 */
#include "presentation/LevelSeed.h"

#include <cassert>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/config/SaveKeys.h"
#include "platform/CurrentSaveStore.h"
#include "platform/SaveStore.h"
#include "platform/SaveStoreError.h"

namespace presentation {

int LevelSeed::savedLevel(std::string_view reader) {
    using game::config::SaveKeys;
    const platform::SaveStore* store = platform::CurrentSaveStore::get();
    if (!store)
        return SaveKeys::defaultLevel;
    try {
        // A missing key is the ordinary case of a new player, so it returns without a log line.
        if (!store->exists(SaveKeys::level))
            return SaveKeys::defaultLevel;
        const int level = store->loadInt(SaveKeys::level);
        // A saved 0 or -3 falls through to the warning and, like a caught store error, to the
        // default at the end.
        if (level >= 1)
            return level;
        engine::Log::warning(std::string(reader) + ": the saved \"level\" is " + std::to_string(level) +
                             ", below 1; showing level 1's look");
    } catch (const platform::SaveStoreError& e) {
        // A value of another type or a store that cannot be read: the look of level 1, as for a new player.
        engine::Log::warning(std::string(reader) + ": cannot read the saved \"level\" (" + e.what() +
                             "); showing level 1's look");
    }
    return SaveKeys::defaultLevel;
}

int LevelSeed::pick(uint32_t seed, int count) {
    // The check vanishes in builds with NDEBUG, so callers must rule out an empty list themselves.
    assert(count >= 1);
    const engine::Random::State saved = engine::Random::state();
    engine::Random::initState(seed);
    const int index = engine::Random::range(0, count);
    engine::Random::setState(saved);
    return index;
}

} // namespace presentation
