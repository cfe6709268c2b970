/*
 * Forwards the answer to a reward video request, an error or the moved ad, to the coordinator, and
 * does nothing when the reference is empty.
 */
#include "services/ads/RewardVideoAdCallback.h"

#include "services/ads/cnAdvert.h"

namespace services {

void RewardVideoAdCallback::OnError(int code, const std::string& message) {
    if (example)
        example->onRewardLoadError(code, message);
}

void RewardVideoAdCallback::OnRewardVideoAdLoad(std::shared_ptr<platform::CnRewardVideoAd> ad) {
    if (example)
        example->onRewardDelivered(std::move(ad));
}

} // namespace services
