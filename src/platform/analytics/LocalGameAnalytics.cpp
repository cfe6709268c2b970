/*
 * Forwards each call to the shared event log as one line; only progression events carry a status,
 * the others pass an empty one.
 */
#include "platform/analytics/LocalGameAnalytics.h"

namespace platform {

const char* LocalGameAnalytics::statusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Complete:
        return "complete";
    case ProgressionStatus::Fail:
        return "fail";
    }
    // Reached only by a value outside the enum, such as one made by a cast; it is written as
    // "start".
    return "start";
}

void LocalGameAnalytics::initialize() {
    _log.append("gameanalytics", "initialize", "", "");
}

void LocalGameAnalytics::addProgressionEvent(ProgressionStatus status, const std::string& progression) {
    _log.append("gameanalytics", "progression", progression, statusName(status));
}

void LocalGameAnalytics::addDesignEvent(const std::string& eventName) {
    _log.append("gameanalytics", "design", eventName, "");
}

} // namespace platform
