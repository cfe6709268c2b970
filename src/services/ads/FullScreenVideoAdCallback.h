#pragma once

#include "engine/Ref.h"
#include "platform/cnsdk/CnFullScreenVideoAdListener.h"

namespace services {

class cnAdvert;

/// Load listener of a full-screen video request.
class FullScreenVideoAdCallback final : public platform::CnFullScreenVideoAdListener {
public:
    explicit FullScreenVideoAdCallback(engine::Ref<cnAdvert> example_) : example(example_) {}
    engine::Ref<cnAdvert> example; ///< the coordinator that asked

    void OnError(int code, const std::string& message) override;
    void OnFullScreenVideoAdLoad(std::shared_ptr<platform::CnFullScreenVideoAd> ad) override;
};

} // namespace services
