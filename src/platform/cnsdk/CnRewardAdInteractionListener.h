#pragma once

#include <string>

namespace platform {

/// Play listener of a reward video, in the order of its slots.
class CnRewardAdInteractionListener {
public:
    virtual ~CnRewardAdInteractionListener() = default;
    virtual void OnViewRenderSucc() = 0;
    virtual void OnViewRenderFail(int code, const std::string& message) = 0;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoBarClick() = 0;
    virtual void OnAdClose() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnVideoError() = 0;
    virtual void OnRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName) = 0;
    virtual void OnRewardVerifyFail() = 0;
    virtual void OnSkippedVideo() = 0;
};

} // namespace platform
