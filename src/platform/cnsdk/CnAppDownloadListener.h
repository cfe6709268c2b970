/*
 * Declares the callbacks that report an app download started from an ad, from idle through active,
 * paused or failed to finished and installed.
 */
#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// Download listener of an ad that downloads an app.
class CnAppDownloadListener {
public:
    virtual ~CnAppDownloadListener() = default;
    virtual void OnIdle() = 0;
    // Both counts are in bytes and 64 bits wide, so packages above 2 GiB fit. They share a type,
    // so swapped arguments still compile: total comes first.
    virtual void OnDownloadActive(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void OnDownloadPaused(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void OnDownloadFailed(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void OnDownloadFinished(int64_t totalBytes, const std::string& fileName,
                                    const std::string& appName) = 0;
    virtual void OnInstalled(const std::string& fileName, const std::string& appName) = 0;
};

} // namespace platform
