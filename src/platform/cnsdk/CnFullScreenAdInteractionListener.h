#pragma once

#include <string>

namespace platform {

/// Play listener of a full-screen video, in the order of its slots.
class CnFullScreenAdInteractionListener {
public:
    virtual ~CnFullScreenAdInteractionListener() = default;
    virtual void OnViewRenderSucc() = 0;
    virtual void OnViewRenderFail(int code, const std::string& message) = 0;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoBarClick() = 0;
    virtual void OnAdClose() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnSkippedVideo() = 0;
    virtual void OnVideoError() = 0;
};

} // namespace platform
