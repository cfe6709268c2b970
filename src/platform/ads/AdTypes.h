#pragma once

#include <string>

namespace platform {

/// Whether a consent dialog applies to the player, as the ad mediation SDK tells it when it starts.
enum class ConsentDialogState { Undetermined, Applies, DoesNotApply };

/// What the ad mediation SDK hands to its initialised callback.
struct AdSdkConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::Undetermined;
};

/// The reward a rewarded ad reports when it has been watched.
struct AdReward {
    std::string label;
    int amount = 0;
};

/// Why an ad did not load or show.
struct AdError {
    int code = 0;
    std::string message;
};

/// Where a banner sits on the screen.
enum class BannerPosition { BottomCenter, TopCenter };

/// How the local ad stand-ins fill load requests: every load fills, none fills, every load fails at
/// once with a network error, or loads fill slowly.
enum class AdFill { Ok, NoFill, Fail, Slow };

/// The words of AdFill on the command line and in the settings ("ok", "nofill", "fail", "slow").
const char* adFillName(AdFill fill);

} // namespace platform
