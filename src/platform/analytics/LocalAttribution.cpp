/*
 * Records each call as an event log line; events sent before connect are still written, with the
 * status "not connected".
 */
#include "platform/analytics/LocalAttribution.h"

namespace platform {

void LocalAttribution::connect(const std::string& apiKey) {
    _apiKey = apiKey;
    _connected = true;
    _log.append("attribution", "connect", "", apiKey.empty() ? "no key" : "ok");
}

void LocalAttribution::trackEvent(const std::string& eventName) {
    _log.append("attribution", "event", eventName, _connected ? "ok" : "not connected");
}

} // namespace platform
