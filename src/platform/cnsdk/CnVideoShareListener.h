#pragma once

#include <string>
#include <vector>

#include "platform/cnsdk/CnSdkTypes.h"

namespace platform {

/// Listener of a share to the short-video app.
class CnVideoShareListener {
public:
    virtual ~CnVideoShareListener() = default;
    virtual void OnFail(const CnShareResult& result) = 0;
    virtual void OnSuc(const CnShareResult& result) = 0;
    virtual void OnSaveAlbum(const std::vector<std::string>& filePathList) = 0;
};

} // namespace platform
