#pragma once

#include <filesystem>
#include <string>

#include "platform/settings/Settings.h"

namespace platform {
class AdMediation;
class Attribution;
class CnAdSdk;
class GameAnalytics;
class SaveStore;
class SocialAnalytics;
} // namespace platform

namespace services {

/// The outside SDKs, the save store and the settings the coordinators use. The app installs them
/// before the first scene loads (tests install fakes); a coordinator whose SDK is missing logs it
/// and does nothing.
class ServiceHub {
public:
    /// Everything the coordinators reach; null members are missing.
    struct Parts {
        platform::AdMediation* ads = nullptr;
        platform::CnAdSdk* cnSdk = nullptr;
        platform::SocialAnalytics* social = nullptr;
        platform::GameAnalytics* gameAnalytics = nullptr;
        platform::Attribution* attribution = nullptr;
        platform::SaveStore* store = nullptr;
        const platform::Settings* settings = nullptr; ///< none: the defaults
        std::filesystem::path dataDir;                ///< the data folder
        std::string appName = "softserve";            ///< the product name handed to the SDKs
    };

    /// Installs the parts (replacing the earlier ones).
    static void install(const Parts& parts);
    /// Removes every part.
    static void clear();
    static const Parts& parts();
    /// The settings, or the defaults when none are installed.
    static const platform::Settings& settings();
};

} // namespace services
