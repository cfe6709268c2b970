/*
 * Logs identifier and configuration news from the SDK. Identifiers pass through mask() before they
 * reach the log, while configuration JSON is written in full.
 */
#include "services/ads/DataChangeCallback.h"

#include "engine/Log.h"

namespace services {
namespace {
// An empty identifier stays empty, so the log still shows whether one was present without
// revealing it.
std::string mask(const std::string& id) {
    return id.empty() ? "" : DataChangeCallback::hidden;
}
} // namespace

void DataChangeCallback::OnIdLoaded(const std::string& did, const std::string& iid, const std::string& ssid) {
    engine::Log::info("OnIdLoaded,did" + mask(did) + ",:" + mask(iid) + ":" + mask(ssid));
}

// Values come in old and new pairs, in the order did, iid, ssid; any value added to this line
// needs mask() too.
void DataChangeCallback::OnIdChanged(const std::string& oldDid, const std::string& newDid,
                                     const std::string& oldIid, const std::string& newIid,
                                     const std::string& oldSsid, const std::string& newSsid) {
    engine::Log::info("OnIdChanged,oldDid:" + mask(oldDid) + ",:" + mask(newDid) + ",:" + mask(oldIid) +
                      ",:" + mask(newIid) + ",:" + mask(oldSsid) + ",:" + mask(newSsid));
}

void DataChangeCallback::onConfigChanged(const std::string& jsonStr) {
    engine::Log::info("onConfigChanged,jsonStr" + jsonStr);
}

// The second string is left out of the log.
void DataChangeCallback::onAbConfigChanged(const std::string& jsonStr, const std::string&) {
    engine::Log::info("onAbConfigChanged,jsonStr" + jsonStr);
}

} // namespace services
