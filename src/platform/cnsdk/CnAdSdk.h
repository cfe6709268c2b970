#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/cnsdk/CnDataChangeListener.h"
#include "platform/cnsdk/CnFullScreenVideoAdListener.h"
#include "platform/cnsdk/CnRewardVideoAdListener.h"
#include "platform/cnsdk/CnScreenRecordListener.h"
#include "platform/cnsdk/CnSdkTypes.h"
#include "platform/cnsdk/CnVideoShareListener.h"

namespace platform {

/// The Chinese edition's ad and short-video share SDK: start-up, permissions, the data-change listener,
/// the event log, reward and full-screen video ads, screen recording and sharing. Every listener call
/// arrives on the main thread in a later frame, never inside the call that caused it.
class CnAdSdk {
public:
    virtual ~CnAdSdk() = default;
    /// Starts the SDK with the app's identity.
    virtual void init(const CnSdkConfig& config) = 0;
    /// Asks the player for the permissions the SDK needs, where they are not granted yet.
    virtual void requestPermissionIfNecessary() = 0;
    /// Registers the listener of identifier and remote-configuration changes.
    virtual void addDataChangeListener(std::shared_ptr<CnDataChangeListener> listener) = 0;
    /// Writes a named event with its parameters as a JSON text to the SDK's event log.
    virtual void onEventV3(const std::string& name, const std::string& json) = 0;
    /// Requests a reward video.
    virtual void loadRewardVideoAd(const CnRewardVideoRequest& request,
                                   std::shared_ptr<CnRewardVideoAdListener> listener) = 0;
    /// Requests a full-screen video.
    virtual void loadFullScreenVideoAd(const CnFullScreenVideoRequest& request,
                                       std::shared_ptr<CnFullScreenVideoAdListener> listener) = 0;
    /// Sends a screen recording operation.
    virtual void screenRecord(CnRecordOperation operation,
                              std::shared_ptr<CnScreenRecordListener> listener) = 0;
    /// Whether the short-video app can take a share on this device.
    virtual bool isShareAppAvailable() const = 0;
    /// Class name of the current app activity (the return target of a share).
    virtual std::string currentActivityClassName() const = 0;
    /// Shares to the short-video app.
    virtual void shareVideo(const CnShareRequest& request,
                            std::shared_ptr<CnVideoShareListener> listener) = 0;
    /// The folder finished recordings are written to.
    virtual std::filesystem::path recordingsFolder() const = 0;
};

} // namespace platform
