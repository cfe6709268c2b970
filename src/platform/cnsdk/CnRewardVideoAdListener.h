#pragma once

#include <memory>
#include <string>

namespace platform {

class CnRewardVideoAd;

/// Load listener of a reward video: an error, or the delivered ad.
class CnRewardVideoAdListener {
public:
    virtual ~CnRewardVideoAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnRewardVideoAdLoad(std::shared_ptr<CnRewardVideoAd> ad) = 0;
};

} // namespace platform
