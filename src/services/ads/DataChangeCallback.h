#pragma once

#include "platform/cnsdk/CnDataChangeListener.h"

namespace services {

/// Listener of the SDK's device identifiers and remote configuration; it only logs, with every device
/// identifier replaced by a placeholder (they identify the player's device).
class DataChangeCallback final : public platform::CnDataChangeListener {
public:
    /// What the log shows in place of a device identifier.
    static constexpr const char* hidden = "<hidden>";

    void OnIdLoaded(const std::string& did, const std::string& iid, const std::string& ssid) override;
    void OnIdChanged(const std::string& oldDid, const std::string& newDid, const std::string& oldIid,
                     const std::string& newIid, const std::string& oldSsid,
                     const std::string& newSsid) override;
    void onConfigChanged(const std::string& jsonStr) override;
    void onAbConfigChanged(const std::string& jsonStr, const std::string& s) override;
};

} // namespace services
