/*
 * Hands the outcome of a load request to the coordinator, moving the ad's shared pointer along;
 * with no coordinator left, the outcome is dropped.
 */
#include "services/ads/FullScreenVideoAdCallback.h"

#include "services/ads/cnAdvert.h"

namespace services {

void FullScreenVideoAdCallback::OnError(int code, const std::string& message) {
    if (example)
        example->onFullScreenLoadError(code, message);
}

void FullScreenVideoAdCallback::OnFullScreenVideoAdLoad(std::shared_ptr<platform::CnFullScreenVideoAd> ad) {
    if (example)
        example->onFullScreenDelivered(std::move(ad));
}

} // namespace services
