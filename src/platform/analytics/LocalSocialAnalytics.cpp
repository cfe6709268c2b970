/*
 * Logs start-up at once, but sets the initialized flag only when the queue runs the posted
 * callback, just before calling the caller's own.
 */
#include "platform/analytics/LocalSocialAnalytics.h"

namespace platform {

void LocalSocialAnalytics::initialize(std::function<void()> onInitialized) {
    _log.append("social", "initialize", "", "");
    _queue.post([this, done = std::move(onInitialized)] {
        _initialized = true;
        if (done)
            done();
    });
}

void LocalSocialAnalytics::activateApp() {
    _log.append("social", "activation", "", "");
}

} // namespace platform
