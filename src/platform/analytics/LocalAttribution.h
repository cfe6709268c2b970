#pragma once

#include "platform/analytics/Attribution.h"
#include "platform/analytics/EventLog.h"

namespace platform {

/// The attribution SDK as lines of the event log ("attribution": connect, event). The API key is held
/// for the calls and never written or logged.
class LocalAttribution final : public Attribution {
public:
    explicit LocalAttribution(EventLog& log) : _log(log) {}

    void connect(const std::string& apiKey) override;
    void trackEvent(const std::string& eventName) override;
    /// True once connect has been called (with any key).
    bool connected() const { return _connected; }

private:
    EventLog& _log;
    std::string _apiKey;
    bool _connected = false;
};

} // namespace platform
