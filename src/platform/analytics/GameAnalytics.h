#pragma once

#include <string>

namespace platform {

/// Status of a progression event.
enum class ProgressionStatus { Start, Complete, Fail };

/// The game-analytics SDK: start-up, progression events with one name, design events by name.
class GameAnalytics {
public:
    virtual ~GameAnalytics() = default;
    /// Starts the SDK.
    virtual void initialize() = 0;
    /// Reports a progression ("Level 7") with its status.
    virtual void addProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
    /// Reports a design event by name.
    virtual void addDesignEvent(const std::string& eventName) = 0;
};

} // namespace platform
