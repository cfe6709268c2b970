#pragma once

#include <memory>

#include "platform/cnsdk/CnAppDownloadListener.h"
#include "platform/cnsdk/CnRewardAdInteractionListener.h"

namespace platform {

/// A delivered reward video: listeners, interaction type, show once, dispose.
class CnRewardVideoAd {
public:
    virtual ~CnRewardVideoAd() = default;
    virtual void setRewardAdInteractionListener(std::shared_ptr<CnRewardAdInteractionListener> listener) = 0;
    virtual void setDownloadListener(std::shared_ptr<CnAppDownloadListener> listener) = 0;
    /// 2 browser, 3 landing page, 4 app download, 5 phone call.
    virtual int getInteractionType() const = 0;
    virtual void showRewardVideoAd() = 0;
    virtual void dispose() = 0;
};

} // namespace platform
