#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ads/AdCardView.h"
#include "platform/analytics/EventLog.h"
#include "platform/cnsdk/CnAdSdk.h"
#include "platform/cnsdk/CnFullScreenAdInteractionListener.h"
#include "platform/cnsdk/CnRewardAdInteractionListener.h"
#include "platform/cnsdk/CnStandInKnobs.h"
#include "platform/cnsdk/ShareSheetView.h"
#include "platform/sdk/CallbackQueue.h"
#include "platform/sdk/ScreenRecorder.h"

namespace platform {

/// The Chinese ad and share SDK as a local stand-in a developer can watch. Video loads fill after a
/// delay of real time (or not, as the knobs say); a shown video is a card over the whole game with a
/// countdown; its listener hears, in order, render success, show, then at the end video complete,
/// reward verify (reward videos) and close, or skipped and close when the card is closed early, or a
/// video error and no close with the video-error knob. Log events go to the event log as "cnsdk" lines
/// with their parameters in the order given. Screen recording drives a ScreenRecorder into
/// `<data dir>/recordings`; a share shows the share sheet and on Post copies the video into
/// `<data dir>/shares/<UTC time>/` with a small card.json; nothing is uploaded. Every listener call goes
/// through the callback queue. The frame loop calls tick() with the real frame time.
class LocalCnSdk final : public CnAdSdk {
public:
    /// Reward amount and name a verified reward video reports.
    static constexpr int rewardAmount = 5;

    LocalCnSdk(CallbackQueue& queue, CnStandInKnobs knobs, std::filesystem::path dataDir, EventLog* events,
               ScreenRecorder* recorder);
    ~LocalCnSdk() override;

    void setCardView(AdCardView* view) { _view = view; }
    void setShareSheetView(ShareSheetView* view) { _shareView = view; }
    const CnStandInKnobs& knobs() const { return _knobs; }
    void setKnobs(const CnStandInKnobs& knobs) { _knobs = knobs; }

    void init(const CnSdkConfig& config) override;
    void requestPermissionIfNecessary() override;
    void addDataChangeListener(std::shared_ptr<CnDataChangeListener> listener) override;
    void onEventV3(const std::string& name, const std::string& json) override;
    void loadRewardVideoAd(const CnRewardVideoRequest& request,
                           std::shared_ptr<CnRewardVideoAdListener> listener) override;
    void loadFullScreenVideoAd(const CnFullScreenVideoRequest& request,
                               std::shared_ptr<CnFullScreenVideoAdListener> listener) override;
    void screenRecord(CnRecordOperation operation, std::shared_ptr<CnScreenRecordListener> listener) override;
    bool isShareAppAvailable() const override { return _knobs.shareAvailable; }
    std::string currentActivityClassName() const override;
    void shareVideo(const CnShareRequest& request, std::shared_ptr<CnVideoShareListener> listener) override;
    std::filesystem::path recordingsFolder() const override;
    /// The folder shares are copied into.
    std::filesystem::path sharesFolder() const;

    /// Advances loads, the video card and the recorder's results by a real frame time (main thread).
    void tick(double realDt);
    /// True while a video card is up: it takes every pointer and key.
    bool cardShowing() const { return _card.has_value(); }
    /// The card's close button (or the back key): a video closed before its end is skipped.
    void closeCard();
    /// A tap on the card's bar.
    void clickCard();
    /// Load requests made so far, of both formats.
    int loadRequests() const { return _loadRequests; }

private:
    class RewardAd;
    class FullScreenAd;
    struct Load {
        double wait = 0.0;
        std::shared_ptr<CnRewardVideoAdListener> reward;
        std::shared_ptr<CnFullScreenVideoAdListener> fullScreen;
        CnRewardVideoRequest rewardRequest;
    };
    struct Card {
        double left = 0.0;
        double elapsed = 0.0;
        std::shared_ptr<CnRewardAdInteractionListener> reward;
        std::shared_ptr<CnFullScreenAdInteractionListener> fullScreen;
        std::string rewardName;
    };

    void showVideo(Card card, bool rewarded);
    void endCard(bool watched);
    void post(const CnShareRequest& request, const std::shared_ptr<CnVideoShareListener>& listener);

    CallbackQueue& _queue;
    CnStandInKnobs _knobs;
    std::filesystem::path _dataDir;
    EventLog* _events;
    ScreenRecorder* _recorder;
    AdCardView* _view = nullptr;
    ShareSheetView* _shareView = nullptr;
    std::shared_ptr<bool> _alive;
    bool _initialized = false;
    std::vector<std::shared_ptr<CnDataChangeListener>> _dataListeners;
    std::vector<Load> _loads;
    std::optional<Card> _card;
    std::shared_ptr<CnScreenRecordListener> _recordListener;
    std::shared_ptr<CnScreenRecordListener> _stopListener;
    std::optional<RecordingResult> _autoStopped;
    int _loadRequests = 0;
    int _creative = 0;
};

} // namespace platform
