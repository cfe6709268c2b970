#pragma once

#include <string>
#include <vector>

namespace platform {

/// Start-up configuration of the Chinese ad and share SDK.
struct CnSdkConfig {
    std::string appId;
    std::string appName;
    std::string channel;
};

/// A reward video load request.
struct CnRewardVideoRequest {
    std::string codeId;
    std::string userId;
    std::string rewardName;
    int rewardAmount = 0;
    std::string mediaExtra;
    int imageWidth = 1080;
    int imageHeight = 1920;
    int orientation = 1; ///< 1: vertical
};

/// A full-screen video load request.
struct CnFullScreenVideoRequest {
    std::string codeId;
    int imageWidth = 1080;
    int imageHeight = 1920;
    int orientation = 1;
};

/// Screen recording operations, with the SDK's codes.
enum class CnRecordOperation { Start = 0, Pause = 1, Resume = 2, Stop = 3 };

/// Result of a recording operation.
struct CnRecordResult {
    int errNo = 0;
    std::string errMsg;
    std::string filePath;
};

/// The mini-program card attached to a share.
struct CnMicroAppInfo {
    std::string title;
    std::string description;
    std::string appId;
    std::string link;
};

/// A share to the short-video app.
struct CnShareRequest {
    int shareType = 1; ///< 1: video
    std::vector<std::string> filePaths;
    std::string returnTarget; ///< class name of the activity to come back to
    CnMicroAppInfo card;
};

/// Result of a share.
struct CnShareResult {
    int errNo = 0;
    std::string errMsg;
    bool stayInApp = false; ///< the player stayed in the short-video app
};

} // namespace platform
