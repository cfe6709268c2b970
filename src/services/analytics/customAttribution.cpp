/*
 * Connects the attribution SDK once, from the component that holds the singleton, and keeps a
 * stored count of interstitials. trackInterstitial reads the count, reports a milestone reached
 * for the first time and writes the new count back.
 */
#include "services/analytics/customAttribution.h"

#include "platform/analytics/Attribution.h"
#include "services/ServiceHub.h"
#include "services/StoreKeys.h"
#include "services/StoreReads.h"

namespace services {

void customAttribution::awake() {
    claimInstance();
}

void customAttribution::start() {
    if (instance.get() != this || _started)
        return;
    _started = true;
    if (auto* a = ServiceHub::parts().attribution)
        a->connect(ServiceHub::settings().attributionKey);
}

void customAttribution::trackInterstitial() {
    platform::SaveStore* store = ServiceHub::parts().store;
    int count = 1;
    int milestone = 0;
    if (const auto saved = StoreReads::readInt(store, StoreKeys::interstitialCount)) {
        count = *saved + 1;
        // Picks the highest threshold reached: 9 saved gives count 10 and milestone 10, 25 saved
        // gives 26 and milestone 20.
        milestone = count >= 30 ? 30 : count >= 20 ? 20 : count >= 10 ? 10 : 0;
    }
    if (milestone) {
        const char* flag = milestone == 30   ? StoreKeys::milestone30
                           : milestone == 20 ? StoreKeys::milestone20
                                             : StoreKeys::milestone10;
        // Counts 11 to 19 still yield milestone 10, so this stored flag is what limits the event
        // to once.
        if (!StoreReads::exists(store, flag)) {
            StoreReads::save(store, flag, std::string(StoreKeys::done));
            if (auto* a = ServiceHub::parts().attribution)
                a->trackEvent("interstitials_Watched_" + std::to_string(milestone));
        }
    }
    StoreReads::save(store, StoreKeys::interstitialCount, count);
}

} // namespace services
