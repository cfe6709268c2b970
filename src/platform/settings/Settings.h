#pragma once

#include <string>
#include <vector>

#include "platform/ads/AdStandInKnobs.h"
#include "platform/cnsdk/CnStandInKnobs.h"

namespace platform {

/// The publisher's account data and the stand-ins' knobs, read from `settings.json`. Keys, identifiers
/// and addresses are never logged, shown or written anywhere else. Empty strings mean "not set".
struct Settings {
    /// Ad unit ids of one platform, 16 lower-case hex digits each.
    struct AdUnits {
        std::string interstitial;
        std::string rewarded;
        std::string banner;
    };
    /// The Chinese SDK's code ids of one platform (decimal digits).
    struct CnCodeIds {
        std::string rewarded;
        std::string interstitial;
    };

    // ---- global ad mediation ----
    std::string adSdkKey; ///< 86 characters of letters, digits, '-' and '_'
    AdUnits adUnitsAndroid;
    AdUnits adUnitsIos;

    // ---- Chinese ad and share SDK ----
    std::string cnAppId;   ///< decimal digits
    std::string cnChannel; ///< letters, digits, '-' and '_'
    CnCodeIds cnCodeIdsAndroid;
    CnCodeIds cnCodeIdsIos;
    std::string cnUserId;          ///< the user id of reward requests
    std::string cardTitle;         ///< mini-program card title
    std::string cardDescription;   ///< mini-program card description
    std::string cardMiniProgramId; ///< 18 letters and digits
    std::string cardLink;          ///< the SDK's local link scheme, "sslocal://..."

    // ---- attribution, addresses ----
    std::string attributionKey;   ///< 8 to 128 letters, digits, '-' and '_'
    std::string privacyPolicyUrl; ///< http or https
    std::string storePageUrl;     ///< http or https

    // ---- stand-ins ----
    AdStandInKnobs ads;
    CnStandInKnobs cn;

    /// Every account value that is set (keys, identifiers, the user id, the card's identifier and link,
    /// the addresses): what must never appear in the log, the events file or other files.
    std::vector<std::string> secretValues() const;
};

} // namespace platform
