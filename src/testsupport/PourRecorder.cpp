/*
 * Counts reported portions per tap slot; a slot outside 0 to 2 is logged and changes no count.
 */
#include "testsupport/PourRecorder.h"

#include <string>

#include "engine/Log.h"

namespace cream {

void PourRecorder::addXp(int slot) {
    if (slot < 0 || slot >= int(portions.size())) {
        engine::Log::error("PourRecorder: portion reported for tap slot " + std::to_string(slot));
        return;
    }
    ++portions[size_t(slot)];
}

} // namespace cream
