/*
 * Gathers the account values of both platforms into one list and then drops the unset ones. The
 * card's title and description are not included. The list is kept by hand, so a new key,
 * identifier or address in Settings must be added here too.
 */
#include "platform/settings/Settings.h"

namespace platform {

std::vector<std::string> Settings::secretValues() const {
    std::vector<std::string> all{adSdkKey,
                                 adUnitsAndroid.interstitial,
                                 adUnitsAndroid.rewarded,
                                 adUnitsAndroid.banner,
                                 adUnitsIos.interstitial,
                                 adUnitsIos.rewarded,
                                 adUnitsIos.banner,
                                 cnAppId,
                                 cnChannel,
                                 cnCodeIdsAndroid.rewarded,
                                 cnCodeIdsAndroid.interstitial,
                                 cnCodeIdsIos.rewarded,
                                 cnCodeIdsIos.interstitial,
                                 cnUserId,
                                 cardMiniProgramId,
                                 cardLink,
                                 attributionKey,
                                 privacyPolicyUrl,
                                 storePageUrl};
    // An empty string occurs in every text, so keeping one would make a search for these values
    // match everywhere.
    std::erase_if(all, [](const std::string& s) { return s.empty(); });
    return all;
}

} // namespace platform
