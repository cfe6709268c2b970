#pragma once

#include "engine/Singleton.h"

namespace services {

/// The attribution relay: connects the attribution SDK with the account's API key (a setting) and
/// counts interstitials over the life of the install, reporting the 10th, 20th and 30th once each.
/// Keeps one instance across scene loads. Calls never throw.
class customAttribution final : public engine::Singleton<customAttribution> {
public:
    void awake() override;
    /// Connects the SDK once per run of the app.
    void start() override;
    /// Counts one interstitial shown and reports the highest milestone reached, once per install.
    void trackInterstitial();

private:
    bool _started = false;
};

} // namespace services
