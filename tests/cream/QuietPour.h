#pragma once

#include <vector>

#include "testsupport/PourHarness.h"

namespace cream::testing {

/// A pour whose skins only receive positions (no mesh rebuilds) on a long stack, so that no test runs
/// into the end of the ice cream.
inline PourSetup quietSetup() {
    PourSetup s;
    s.skins = false;
    s.stackRadii = std::vector<float>(40, 1.f);
    return s;
}

} // namespace cream::testing
