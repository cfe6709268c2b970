#pragma once

#include <cstdint>

#include "engine/Ref.h"
#include "platform/cnsdk/CnFullScreenAdInteractionListener.h"

namespace services {

class cnAdvert;

/// Play listener of one full-screen video: logs, and tells the coordinator of show, close and errors
/// of that ad.
class FullScreenAdInteractionCallback final : public platform::CnFullScreenAdInteractionListener {
public:
    FullScreenAdInteractionCallback(engine::Ref<cnAdvert> example_, uint64_t ad_)
        : example(example_), ad(ad_) {}
    engine::Ref<cnAdvert> example; ///< the coordinator
    uint64_t ad = 0;               ///< serial number of the ad

    void OnViewRenderSucc() override {}
    void OnViewRenderFail(int code, const std::string& message) override;
    void OnAdShow() override;
    void OnAdVideoBarClick() override;
    void OnAdClose() override;
    void OnVideoComplete() override;
    void OnSkippedVideo() override;
    void OnVideoError() override;
};

} // namespace services
