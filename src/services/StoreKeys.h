#pragma once

namespace services {

/// The save-store keys the coordinators read and write; spelled exactly as players' stores hold them
/// (the same keys as the game's table of save keys; a test of the game pins that they agree).
struct StoreKeys {
    static constexpr const char* gdpr = "gdpr";                           ///< bool: consent answer
    static constexpr const char* cohort2 = "cohort2";                     ///< string: second A/B cohort
    static constexpr const char* cohortLockingConsent = "cohort_2";       ///< its value that locks play
    static constexpr const char* interstitialCount = "interstitialCount"; ///< int: interstitials shown
    static constexpr const char* done = "done";                           ///< value of a milestone flag
    /// Milestone flag keys: lower-case "interstitialcount", a record of its own.
    static constexpr const char* milestone10 = "interstitialcount?tag=10";
    static constexpr const char* milestone20 = "interstitialcount?tag=20";
    static constexpr const char* milestone30 = "interstitialcount?tag=30";
};

} // namespace services
