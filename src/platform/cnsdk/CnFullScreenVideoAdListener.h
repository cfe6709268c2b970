#pragma once

#include <memory>
#include <string>

namespace platform {

class CnFullScreenVideoAd;

/// Load listener of a full-screen video: an error, or the delivered ad.
class CnFullScreenVideoAdListener {
public:
    virtual ~CnFullScreenVideoAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnFullScreenVideoAdLoad(std::shared_ptr<CnFullScreenVideoAd> ad) = 0;
};

} // namespace platform
