/*
 * Writes the outcome of a share to the log and keeps no state, so nothing else learns of a result
 * through it.
 */
#include "services/ads/VideoShareCallback.h"

#include "engine/Log.h"

namespace services {

void VideoShareCallback::OnFail(const platform::CnShareResult& result) {
    engine::Log::info("example quibloshare OnFail" + std::to_string(result.errNo) +
                      ",errmsg:" + result.errMsg);
}

void VideoShareCallback::OnSuc(const platform::CnShareResult& result) {
    engine::Log::info("example quibloshare OnSuc StayInQuiblo:" + std::to_string(result.errNo) +
                      ",errmsg:" + result.errMsg + ",StayInQuiblo:" + (result.stayInApp ? "True" : "False"));
}

void VideoShareCallback::OnSaveAlbum(const std::vector<std::string>& filePathList) {
    engine::Log::info("example quibloshare OnSaveAlbum");
    // One line per saved path; an empty list leaves just the heading line above.
    for (const auto& p : filePathList)
        engine::Log::info("example quibloshare OnSaveAlbum item:" + p);
}

} // namespace services
