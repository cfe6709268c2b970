#pragma once

#include "platform/ads/AdTypes.h"

namespace platform {

/// How the local ad mediation stand-in behaves (settings, and --ads on the command line).
struct AdStandInKnobs {
    AdFill fill = AdFill::Ok;      ///< how loads fill
    bool displayFailure = false;   ///< every show fails to display
    double loadDelaySeconds = 1.0; ///< real time a load takes (slow fills take eight times as long)
    double cardSeconds = 5.0;      ///< real time a full-screen card stays up
    ConsentDialogState consent = ConsentDialogState::DoesNotApply; ///< what start-up reports
};

} // namespace platform
