#pragma once

#include <string>

namespace platform {

/// The attribution SDK: the instance of an account's API key connects, then sends named events.
class Attribution {
public:
    virtual ~Attribution() = default;
    /// Takes the account's API key and connects.
    virtual void connect(const std::string& apiKey) = 0;
    /// Sends a named event (with the key given to connect).
    virtual void trackEvent(const std::string& eventName) = 0;
};

} // namespace platform
