#pragma once

#include <functional>

namespace platform {

/// The social-network analytics SDK: start-up and app activations.
class SocialAnalytics {
public:
    virtual ~SocialAnalytics() = default;
    /// True once start-up has finished.
    virtual bool isInitialized() const = 0;
    /// Starts the SDK; `onInitialized` runs in a later frame when it has started.
    virtual void initialize(std::function<void()> onInitialized) = 0;
    /// Reports that the app was opened or came back to the front.
    virtual void activateApp() = 0;
};

} // namespace platform
