#pragma once

#include "engine/Ref.h"
#include "platform/cnsdk/CnRewardVideoAdListener.h"

namespace services {

class cnAdvert;

/// Load listener of a reward video request: the error is logged, the delivered ad goes to the coordinator.
class RewardVideoAdCallback final : public platform::CnRewardVideoAdListener {
public:
    explicit RewardVideoAdCallback(engine::Ref<cnAdvert> example_) : example(example_) {}
    engine::Ref<cnAdvert> example; ///< the coordinator that asked

    void OnError(int code, const std::string& message) override;
    void OnRewardVideoAdLoad(std::shared_ptr<platform::CnRewardVideoAd> ad) override;
};

} // namespace services
