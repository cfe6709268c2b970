#pragma once

#include <cstdint>

#include "engine/Ref.h"
#include "platform/cnsdk/CnRewardAdInteractionListener.h"

namespace services {

class cnAdvert;

/// Play listener of one reward video: logs, and tells the coordinator of show, verification, close
/// and errors of that ad (by its serial number, so a late call about an earlier ad changes nothing).
class RewardAdInteractionCallback final : public platform::CnRewardAdInteractionListener {
public:
    RewardAdInteractionCallback(engine::Ref<cnAdvert> example_, uint64_t ad_) : example(example_), ad(ad_) {}
    engine::Ref<cnAdvert> example; ///< the coordinator
    uint64_t ad = 0;               ///< serial number of the ad

    void OnViewRenderSucc() override {}
    void OnViewRenderFail(int code, const std::string& message) override;
    void OnAdShow() override;
    void OnAdVideoBarClick() override;
    void OnAdClose() override;
    void OnVideoComplete() override;
    void OnVideoError() override;
    void OnRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName) override;
    void OnRewardVerifyFail() override {}
    void OnSkippedVideo() override;
};

} // namespace services
