#pragma once

#include <memory>

#include "platform/cnsdk/CnAppDownloadListener.h"
#include "platform/cnsdk/CnFullScreenAdInteractionListener.h"

namespace platform {

/// A delivered full-screen video: listeners, interaction type, show once, dispose.
class CnFullScreenVideoAd {
public:
    virtual ~CnFullScreenVideoAd() = default;
    virtual void
    setFullScreenVideoAdInteractionListener(std::shared_ptr<CnFullScreenAdInteractionListener> listener) = 0;
    virtual void setDownloadListener(std::shared_ptr<CnAppDownloadListener> listener) = 0;
    /// 2 browser, 3 landing page, 4 app download, 5 phone call.
    virtual int getInteractionType() const = 0;
    virtual void showFullScreenVideoAd() = 0;
    virtual void dispose() = 0;
};

} // namespace platform
