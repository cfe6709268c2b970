#pragma once

#include "platform/analytics/EventLog.h"
#include "platform/analytics/SocialAnalytics.h"
#include "platform/sdk/CallbackQueue.h"

namespace platform {

/// The social-network analytics SDK as lines of the event log ("social": initialize, activation).
class LocalSocialAnalytics final : public SocialAnalytics {
public:
    LocalSocialAnalytics(CallbackQueue& queue, EventLog& log) : _queue(queue), _log(log) {}

    bool isInitialized() const override { return _initialized; }
    void initialize(std::function<void()> onInitialized) override;
    void activateApp() override;

private:
    CallbackQueue& _queue;
    EventLog& _log;
    bool _initialized = false;
};

} // namespace platform
