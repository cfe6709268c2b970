/*
 * Turns each download state into one fixed log line, ignoring the sizes and names passed in.
 * Nothing is stored and no other object is told.
 */
#include "services/ads/AppDownloadCallback.h"

#include "engine/Log.h"

namespace services {

void AppDownloadCallback::OnIdle() {
    engine::Log::info("OnIdle");
}

// The text says: downloading, tap the download area to pause.
void AppDownloadCallback::OnDownloadActive(int64_t, int64_t, const std::string&, const std::string&) {
    engine::Log::info("下载中，点击下载区域暂停");
}

void AppDownloadCallback::OnDownloadPaused(int64_t, int64_t, const std::string&, const std::string&) {
    engine::Log::info("下载暂停，点击下载区域继续");
}

// Unlike the other states this one logs as an error; the text invites a tap to download again.
void AppDownloadCallback::OnDownloadFailed(int64_t, int64_t, const std::string&, const std::string&) {
    engine::Log::error("下载失败，点击下载区域重新下载");
}

void AppDownloadCallback::OnDownloadFinished(int64_t, const std::string&, const std::string&) {
    engine::Log::info("下载完成，点击下载区域重新下载");
}

void AppDownloadCallback::OnInstalled(const std::string&, const std::string&) {
    engine::Log::info("安装完成，点击下载区域打开");
}

} // namespace services
