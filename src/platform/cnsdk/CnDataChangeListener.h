/*
 * Declares the callbacks for three device identifiers and for two configuration texts.
 */
#pragma once

#include <string>

namespace platform {

/// Listener of the SDK's device identifiers and remote configuration.
class CnDataChangeListener {
public:
    virtual ~CnDataChangeListener() = default;
    virtual void OnIdLoaded(const std::string& did, const std::string& iid, const std::string& ssid) = 0;
    // The values come in old, new pairs, one pair for each identifier. All six are strings, so a
    // wrong order still compiles.
    virtual void OnIdChanged(const std::string& oldDid, const std::string& newDid, const std::string& oldIid,
                             const std::string& newIid, const std::string& oldSsid,
                             const std::string& newSsid) = 0;
    virtual void onConfigChanged(const std::string& jsonStr) = 0;
    virtual void onAbConfigChanged(const std::string& jsonStr, const std::string& s) = 0;
};

} // namespace platform
