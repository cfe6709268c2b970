#pragma once

#include "platform/analytics/EventLog.h"
#include "platform/analytics/GameAnalytics.h"

namespace platform {

/// The game-analytics SDK as lines of the event log ("gameanalytics": initialize, progression with its
/// status, design).
class LocalGameAnalytics final : public GameAnalytics {
public:
    explicit LocalGameAnalytics(EventLog& log) : _log(log) {}

    void initialize() override;
    void addProgressionEvent(ProgressionStatus status, const std::string& progression) override;
    void addDesignEvent(const std::string& eventName) override;

    /// The status word written for a progression status ("start", "complete", "fail").
    static const char* statusName(ProgressionStatus status);

private:
    EventLog& _log;
};

} // namespace platform
