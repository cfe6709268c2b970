/*
 * Declares a download listener with no fields of its own, one override for each state a download
 * can be in.
 */
#pragma once

#include "platform/cnsdk/CnAppDownloadListener.h"

namespace services {

/// Download listener attached to every delivered ad; it only logs.
class AppDownloadCallback final : public platform::CnAppDownloadListener {
public:
    void OnIdle() override;
    // The total comes before the current byte count; both are int64_t, so swapping them would
    // still compile.
    void OnDownloadActive(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                          const std::string& appName) override;
    void OnDownloadPaused(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                          const std::string& appName) override;
    void OnDownloadFailed(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                          const std::string& appName) override;
    // A finished download has no current byte count, only the total.
    void OnDownloadFinished(int64_t totalBytes, const std::string& fileName,
                            const std::string& appName) override;
    // Installation is reported separately from the end of the download, with names and no sizes.
    void OnInstalled(const std::string& fileName, const std::string& appName) override;
};

} // namespace services
