#pragma once

#include <vector>

#include "cream/skin/RopeRingDescription.h"

namespace cream {

/// The rope description of one rebuild: ring descriptions from root to tip (cap copies included).
/// The descriptions themselves live in the skin's pool, which keeps them until the next rebuild.
struct RopeDescription {
    std::vector<RopeRingDescription*> RingDescriptions;
    int RingDescriptionsTotal = 0; ///< descriptions before the caps were added (= skeleton points)
    float RopeLength = 0.f;        ///< distance from the root to the last description's out point
};

} // namespace cream
