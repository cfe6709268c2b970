#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Singleton.h"
#include "platform/cnsdk/CnSdkTypes.h"
#include "services/ControllerRef.h"

namespace platform {
class CnAdSdk;
class CnFullScreenVideoAd;
class CnRewardVideoAd;
} // namespace platform

namespace services {

class DataChangeCallback;

/// The Chinese edition's ad and share coordinator. It starts the Chinese SDK with the app's identity
/// (settings), keeps one full-screen video and one reward video loaded (one request in flight per
/// format; a format with nothing held or in flight is requested again at its next show), shows them on
/// request with the game paused first and resumed on every close, error or failure, grants a watched
/// and verified reward video once by the same purposes as the global coordinator, writes the "gt_" log
/// events with their members in order, records the screen and shares a finished recording. Keeps one
/// instance across scene loads and holds the game controller weakly; "gt_log_in" is written when the
/// first controller registers.
class cnAdvert final : public engine::Singleton<cnAdvert> {
public:
    /// Seconds of game time after start before the first loads.
    static constexpr float firstLoadDelay = 2.f;

    bool rewardedAdLoaded = false; ///< a reward video is held and not yet asked to show
    std::string rewardedVideoFor;  ///< purpose asked for last
    std::shared_ptr<platform::CnRewardVideoAd> rewardVideoAd;         ///< held reward video, or empty
    std::shared_ptr<platform::CnFullScreenVideoAd> fullScreenVideoAd; ///< held full-screen video, or empty

    /// The game controller stores itself here at every scene start; the first one also gets
    /// "gt_log_in" written.
    void setGcScript(engine::Component& controller);
    AdsGameController* gcScript() const { return _gcScript.get(); }

    void awake() override;
    /// Starts the SDK once (the first instance only) and schedules the first loads.
    void start() override;

    void loadAds();
    void LoadRewardAd(int orientation, const std::string& codeID);
    void LoadFullScreenVideoAd(int orientation, const std::string& codeID);
    void LoadRewardAdV();
    void LoadFullScreenVideoAdV();
    /// Stores the purpose and shows the held reward video; with none held or on its way, asks for one.
    void showRewardedVideo(const std::string& param1);
    void ShowRewardAd();
    /// Shows the held full-screen video (no interval test here); with none, asks for one.
    void ShowFullScreenVideoAd();
    /// Grants the reward of rewardedVideoFor and requests the next reward video.
    void giveReward();
    /// "hide" pauses the game; "show" restarts the global interstitial clock and resumes it.
    void gameState(const std::string& param1);
    void ScreenRecordStart();
    void ScreenRecordStop();
    void ScreenRecord(platform::CnRecordOperation operate);
    /// Shares the last finished recording (a regular file inside the recordings folder), or logs why not.
    void VideoShare();
    void Share(int type);
    std::string GetActivityClassPath() const;
    platform::CnMicroAppInfo BuildMicroAppInfo() const;
    bool isShareAppAvailable() const;
    void CheckPhotoPermission();
    /// Disposes the held videos and empties both fields (and the loaded flag).
    void DisposeAds();
    void AddDataChangeCallback();

    /// The file of the last finished recording, empty before one.
    const std::string& recordingPath() const { return _recordingPath; }
    /// Whether a request of the format is on its way.
    bool rewardRequestInFlight() const { return _rewardInFlight; }
    bool fullScreenRequestInFlight() const { return _fullScreenInFlight; }

    // ---- called by the listeners; `ad` is the serial number of the ad the listener belongs to ----
    void onRewardLoadError(int code, const std::string& message);
    void onRewardDelivered(std::shared_ptr<platform::CnRewardVideoAd> ad);
    void onFullScreenLoadError(int code, const std::string& message);
    void onFullScreenDelivered(std::shared_ptr<platform::CnFullScreenVideoAd> ad);
    void onRewardShown(uint64_t ad);
    void onRewardVerify(uint64_t ad, bool verified);
    void onRewardClosed(uint64_t ad);
    void onRewardBroken(uint64_t ad);
    void onFullScreenShown(uint64_t ad);
    void onFullScreenClosed(uint64_t ad);
    void onFullScreenBroken(uint64_t ad);
    void onRecordFile(const std::string& path);
    /// Writes a log event with string members in the order given; "lev" first.
    void logEvent(const std::string& name,
                  const std::vector<std::pair<std::string, std::string>>& members = {});

private:
    platform::CnAdSdk* sdk() const;
    std::string lev() const;

    ControllerRef _gcScript;
    std::shared_ptr<DataChangeCallback> _dataChangeCallback;
    std::string _recordingPath;
    bool _started = false;
    bool _loggedIn = false;
    int _lastLevel = 0;
    bool _rewardInFlight = false;
    bool _fullScreenInFlight = false;
    bool _canGiveReward = false;
    uint64_t _nextSerial = 0;
    uint64_t _heldReward = 0;     ///< serial of the held reward video
    uint64_t _heldFullScreen = 0; ///< serial of the held full-screen video
    uint64_t _rewardOnScreen = 0; ///< serial of the reward video on screen, 0 for none
    uint64_t _fullScreenOnScreen = 0;
};

} // namespace services
