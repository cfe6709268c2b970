#pragma once

#include "platform/cnsdk/CnVideoShareListener.h"

namespace services {

/// Listener of a share to the short-video app; it only logs.
class VideoShareCallback final : public platform::CnVideoShareListener {
public:
    void OnFail(const platform::CnShareResult& result) override;
    void OnSuc(const platform::CnShareResult& result) override;
    void OnSaveAlbum(const std::vector<std::string>& filePathList) override;
};

} // namespace services
