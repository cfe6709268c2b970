#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/settings/Settings.h"

namespace platform {

/// Reads and writes `settings.json`. The file is one JSON object:
///
///     { "ads": { "sdkKey", "android": { "interstitial", "rewarded", "banner" }, "ios": { ... } },
///       "cnSdk": { "appId", "channel", "android": { "rewarded", "interstitial" }, "ios": { ... },
///                  "userId", "card": { "title", "description", "miniProgramId", "link" } },
///       "attributionKey", "privacyPolicyUrl", "storePageUrl",
///       "standIns": { "ads": { "fill", "displayFailure", "loadDelaySeconds", "cardSeconds", "consent" },
///                     "cnSdk": { "fill", "verify", "videoError", "shareAvailable", "shareOutcome",
///                                "loadDelaySeconds", "cardSeconds" } } }
///
/// Every member may be left out (it keeps its default); unknown members are refused, so a misspelt
/// field is not silently ignored. See docs/settings.example.json.
class SettingsFile {
public:
    /// Name of the file in the data folder.
    static constexpr const char* fileName = "settings.json";

    /// The file to read: `explicitFile` when given (--settings), else `<data dir>/settings.json`.
    static std::filesystem::path locate(const std::filesystem::path& dataDir,
                                        const std::filesystem::path& explicitFile);

    /// Reads the settings. A missing file gives the defaults and one log line, unless `mustExist` (the
    /// file was named on the command line). Throws SettingsError naming the file, the field and the
    /// expected form (never the value) when the file cannot be read or a value has the wrong form.
    static Settings load(const std::filesystem::path& file, bool mustExist = false);
    /// Parses settings from JSON text; `file` names the source in messages.
    static Settings parse(const std::string& text, const std::filesystem::path& file);
    /// Writes the settings as JSON, creating the file with mode 0600 (through a temporary file and a
    /// rename, so a reader never sees half a file). Throws SettingsError when it cannot.
    static void write(const std::filesystem::path& file, const Settings& settings);
    /// The JSON text of the settings, every field present.
    static std::string toJson(const Settings& settings);
};

} // namespace platform
