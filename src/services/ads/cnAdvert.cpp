/*
 * Carries ads, recording and sharing over the Chinese SDK. In each of the two video formats an ad
 * moves through three stages: in flight, held under a serial number, and on screen. The show calls
 * move it from held to on screen and pause the game; a close or a break-off with the same serial
 * resumes the game and requests the next ad. A verification merely notes that a reward is due, and
 * the close pays it out. Recording leaves a file path that Share later checks and sends. Analytics
 * events logged through logEvent carry the level.
 */
#include "services/ads/cnAdvert.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Services.h"
#include "platform/cnsdk/CnAdSdk.h"
#include "platform/cnsdk/CnFullScreenVideoAd.h"
#include "platform/cnsdk/CnRewardVideoAd.h"
#include "services/ServiceHub.h"
#include "services/ads/AppDownloadCallback.h"
#include "services/ads/DataChangeCallback.h"
#include "services/ads/FullScreenAdInteractionCallback.h"
#include "services/ads/FullScreenVideoAdCallback.h"
#include "services/ads/RewardAdInteractionCallback.h"
#include "services/ads/RewardVideoAdCallback.h"
#include "services/ads/ScreenRecordCallback.h"
#include "services/ads/VideoShareCallback.h"
#include "services/ads/advert.h"
#include "services/analytics/customAttribution.h"
#include "services/analytics/eventsScript.h"

namespace services {
namespace {

const char* const kAlreadyLoaded = "广告已经加载";
const char* const kLoadFirst = "请先加载广告";

eventsScript* relay() {
    return eventsScript::instance.get();
}

/// True when `file` is a regular file (not a link) directly inside `folder`.
bool finishedRecordingIn(const std::string& file, const std::filesystem::path& folder) {
    if (file.empty())
        return false;
    std::error_code ec;
    // symlink_status does not follow links, so a link fails the regular-file test even when its
    // target is a regular file; a missing file fails here too.
    const auto status = std::filesystem::symlink_status(file, ec);
    if (ec || !std::filesystem::is_regular_file(status))
        return false;
    const auto parent = std::filesystem::weakly_canonical(std::filesystem::path(file).parent_path(), ec);
    // Both sides are resolved before they are compared, so another spelling of the same folder
    // still matches. For the folder /rec, /rec/a.mp4 passes and /rec/sub/a.mp4 does not, since its
    // parent is /rec/sub.
    const auto want = std::filesystem::weakly_canonical(folder, ec);
    return !ec && parent == want;
}

} // namespace

platform::CnAdSdk* cnAdvert::sdk() const {
    return ServiceHub::parts().cnSdk;
}

void cnAdvert::awake() {
    claimInstance();
}

void cnAdvert::setGcScript(engine::Component& controller) {
    _gcScript.set(controller);
    if (AdsGameController* gc = _gcScript.get())
        _lastLevel = gc->level();
    // The log-in event carries the level, so it waits for the first controller.
    if (_started && !_loggedIn) {
        // The start step sends the same event when the controller came first; this flag keeps it
        // to one.
        _loggedIn = true;
        logEvent("gt_log_in");
    }
}

std::string cnAdvert::lev() const {
    if (AdsGameController* gc = _gcScript.get())
        return std::to_string(gc->level());
    return std::to_string(_lastLevel); // between scenes: the level last seen
}

void cnAdvert::logEvent(const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& members) {
    // The ordered type keeps insertion order, so lev comes first. At level 3 a request gives
    // {"lev":"3","ad_type":"Rewarded video"}; the level goes out as text.
    nlohmann::ordered_json params;
    params["lev"] = lev();
    for (const auto& [k, v] : members)
        params[k] = v;
    if (auto* s = sdk())
        s->onEventV3(name, params.dump());
}

void cnAdvert::start() {
    if (instance.get() != this || _started)
        return;
    _started = true;
    engine::Log::info("cnAdvert: initialising the Chinese ad and share SDK");
    platform::CnAdSdk* s = sdk();
    if (!s) {
        engine::Log::warning("cnAdvert: no Chinese SDK is installed; no ads, recording or sharing");
        return;
    }
    AddDataChangeCallback();
    const platform::Settings& st = ServiceHub::settings();
    s->init(platform::CnSdkConfig{st.cnAppId, ServiceHub::parts().appName, st.cnChannel});
    s->requestPermissionIfNecessary();
    engine::Ref<cnAdvert> self(this);
    invoke(firstLoadDelay, [self] {
        if (self)
            self->loadAds();
    });
    // Covers a controller that registered before this ran, when setGcScript could not send the
    // log-in event yet.
    if (_gcScript && !_loggedIn) {
        _loggedIn = true;
        logEvent("gt_log_in");
    }
}

void cnAdvert::AddDataChangeCallback() {
    _dataChangeCallback = std::make_shared<DataChangeCallback>();
    if (auto* s = sdk())
        s->addDataChangeListener(_dataChangeCallback);
}

void cnAdvert::loadAds() {
    logEvent("gt_ad_request", {{"ad_type", "Interstitial video"}});
    LoadFullScreenVideoAdV();
    logEvent("gt_ad_request", {{"ad_type", "Rewarded video"}});
    LoadRewardAdV();
}

void cnAdvert::LoadRewardAd(int orientation, const std::string& codeID) {
    if (rewardVideoAd) {
        engine::Log::error(kAlreadyLoaded);
        return;
    }
    if (_rewardInFlight)
        return; // one request per format at a time: the one on its way will be held
    platform::CnAdSdk* s = sdk();
    if (!s)
        return;
    platform::CnRewardVideoRequest r;
    r.codeId = codeID;
    r.userId = ServiceHub::settings().cnUserId;
    r.rewardName = "金币";
    r.rewardAmount = 5;
    r.mediaExtra = "media_extra";
    r.imageWidth = 1080;
    r.imageHeight = 1920;
    r.orientation = orientation;
    // Set after the SDK check, or a missing SDK would leave it set and block later requests, and
    // before the call, so that an answer given at once can clear it.
    _rewardInFlight = true;
    s->loadRewardVideoAd(r, std::make_shared<RewardVideoAdCallback>(engine::Ref<cnAdvert>(this)));
}

void cnAdvert::LoadFullScreenVideoAd(int orientation, const std::string& codeID) {
    if (fullScreenVideoAd) {
        engine::Log::error(kAlreadyLoaded);
        return;
    }
    if (_fullScreenInFlight)
        return;
    platform::CnAdSdk* s = sdk();
    if (!s)
        return;
    platform::CnFullScreenVideoRequest r;
    r.codeId = codeID;
    r.imageWidth = 1080;
    r.imageHeight = 1920;
    r.orientation = orientation;
    _fullScreenInFlight = true;
    s->loadFullScreenVideoAd(r, std::make_shared<FullScreenVideoAdCallback>(engine::Ref<cnAdvert>(this)));
}

void cnAdvert::LoadRewardAdV() {
    LoadRewardAd(1, ServiceHub::settings().cnCodeIdsAndroid.rewarded);
}

void cnAdvert::LoadFullScreenVideoAdV() {
    LoadFullScreenVideoAd(1, ServiceHub::settings().cnCodeIdsAndroid.interstitial);
}

// Frees the format for another request but does not make one; the next show call that finds no ad
// does.
void cnAdvert::onRewardLoadError(int, const std::string& message) {
    _rewardInFlight = false;
    engine::Log::error("OnRewardError: " + message);
}

void cnAdvert::onFullScreenLoadError(int, const std::string& message) {
    _fullScreenInFlight = false;
    engine::Log::error("OnFullScreenError: " + message);
}

void cnAdvert::onRewardDelivered(std::shared_ptr<platform::CnRewardVideoAd> ad) {
    // Cleared first, whatever was delivered: a null ad leaves nothing held, and the next show can
    // ask again.
    _rewardInFlight = false;
    if (!ad)
        return;
    if (rewardVideoAd) {
        // Never overwrite a held ad with a second delivery.
        engine::Log::error(kAlreadyLoaded);
        ad->dispose();
        return;
    }
    logEvent("gt_ad_send", {{"ad_type", "Rewarded video"}});
    engine::Log::info("OnRewardVideoAdLoad");
    // Serials start at 1 and are shared by both formats, so 0 can stand for no ad. If the first
    // reward video takes 1, a full-screen ad delivered next gets 2, and the following reward video
    // 3.
    const uint64_t serial = ++_nextSerial;
    ad->setRewardAdInteractionListener(
        std::make_shared<RewardAdInteractionCallback>(engine::Ref<cnAdvert>(this), serial));
    ad->setDownloadListener(std::make_shared<AppDownloadCallback>());
    rewardVideoAd = ad;
    _heldReward = serial;
    rewardedAdLoaded = true;
    engine::Log::info("type:" + std::to_string(ad->getInteractionType()));
}

void cnAdvert::onFullScreenDelivered(std::shared_ptr<platform::CnFullScreenVideoAd> ad) {
    _fullScreenInFlight = false;
    if (!ad)
        return;
    if (fullScreenVideoAd) {
        engine::Log::error(kAlreadyLoaded);
        ad->dispose();
        return;
    }
    logEvent("gt_ad_send", {{"ad_type", "Interstitial video"}});
    engine::Log::info("OnFullScreenAdLoad");
    const uint64_t serial = ++_nextSerial;
    ad->setFullScreenVideoAdInteractionListener(
        std::make_shared<FullScreenAdInteractionCallback>(engine::Ref<cnAdvert>(this), serial));
    ad->setDownloadListener(std::make_shared<AppDownloadCallback>());
    fullScreenVideoAd = ad;
    _heldFullScreen = serial;
    engine::Log::info("type:" + std::to_string(ad->getInteractionType()));
}

void cnAdvert::showRewardedVideo(const std::string& param1) {
    rewardedVideoFor = param1;
    if (!rewardedAdLoaded) {
        if (!rewardVideoAd && !_rewardInFlight)
            LoadRewardAdV(); // an earlier load failed: ask again, for the next time
        return;
    }
    rewardedAdLoaded = false;
    // For "gems" the event carries ad_type "reward video", ad_position "shop panel" and ad_reason
    // "gems". An unknown purpose leaves ad_position out.
    std::vector<std::pair<std::string, std::string>> params{{"ad_type", "reward video"}};
    if (param1 == "decoration")
        params.emplace_back("ad_position", "match panel");
    else if (param1 == "mysteryBox")
        params.emplace_back("ad_position", "mystery panel");
    else if (param1 == "gems")
        params.emplace_back("ad_position", "shop panel");
    params.emplace_back("ad_reason", param1);
    ShowRewardAd();
    logEvent("gt_ad_show", params);
}

void cnAdvert::ShowRewardAd() {
    rewardedAdLoaded = false;
    // With nothing held, the call only logs and requests an ad for a later show, unless one is on
    // its way; the game is not paused.
    if (!rewardVideoAd) {
        engine::Log::error(kLoadFirst);
        if (!_rewardInFlight)
            LoadRewardAdV();
        return;
    }
    // The slot is emptied and the serial moved from held to on screen before the show call,
    // because the listener's calls are matched against _rewardOnScreen and one made at once must
    // find it. If ad 3 was held, _rewardOnScreen becomes 3 and _heldReward 0.
    auto ad = std::move(rewardVideoAd);
    rewardVideoAd.reset();
    // A new ad on screen: nothing verified for it yet, whatever an earlier one said.
    _rewardOnScreen = _heldReward;
    _heldReward = 0;
    _canGiveReward = false;
    gameState("hide");
    ad->showRewardVideoAd();
}

void cnAdvert::ShowFullScreenVideoAd() {
    if (!fullScreenVideoAd) {
        engine::Log::error(kLoadFirst);
        if (!_fullScreenInFlight)
            LoadFullScreenVideoAdV();
        return;
    }
    logEvent(
        "gt_ad_show",
        {{"ad_type", "Interstitial video"}, {"ad_position", "match panel"}, {"ad_reason", "level load"}});
    auto ad = std::move(fullScreenVideoAd);
    fullScreenVideoAd.reset();
    _fullScreenOnScreen = _heldFullScreen;
    _heldFullScreen = 0;
    gameState("hide");
    ad->showFullScreenVideoAd();
}

void cnAdvert::onRewardShown(uint64_t ad) {
    logEvent("gt_ad_show", {{"ad_type", "Rewarded video"}});
    if (auto* r = relay())
        r->rewardedAdShown();
    // ShowRewardAd has already paused the game, and the repeat sets the same values. The serial
    // test keeps a late call from pausing a game that has resumed.
    if (ad == _rewardOnScreen)
        gameState("hide");
}

void cnAdvert::onRewardVerify(uint64_t ad, bool verified) {
    // The test for 0 matters because _rewardOnScreen is 0 when nothing is shown, and a serial of 0
    // would match it.
    if (ad != _rewardOnScreen || ad == 0)
        return; // a verification of another ad never pays for this one
    // Only noted here; the payout waits for onRewardClosed. A later verification of the same ad
    // replaces the value, so a false after a true cancels it.
    _canGiveReward = verified;
}

void cnAdvert::onRewardClosed(uint64_t ad) {
    if (ad != _rewardOnScreen || ad == 0) {
        engine::Log::warning("cnAdvert: a close of a reward video that is not on screen is ignored");
        return;
    }
    // Cleared first so that a second close, or an error after the close, no longer matches and can
    // neither pay nor reload again.
    _rewardOnScreen = 0;
    if (_canGiveReward) {
        _canGiveReward = false;
        if (auto* r = relay())
            r->rewardedAdDismissed();
        gameState("show");
        // giveReward also requests the next ad, which is why only the other branch calls
        // LoadRewardAdV.
        giveReward();
    } else {
        gameState("show");
        LoadRewardAdV();
    }
}

void cnAdvert::onRewardBroken(uint64_t ad) {
    if (ad != _rewardOnScreen || ad == 0)
        return;
    // The video broke off and may never close: resume now, pay nothing, ask for the next one.
    _rewardOnScreen = 0;
    _canGiveReward = false;
    gameState("show");
    LoadRewardAdV();
}

void cnAdvert::giveReward() {
    AdsGameController* gc = _gcScript.get();
    const bool known =
        rewardedVideoFor == "decoration" || rewardedVideoFor == "mysteryBox" || rewardedVideoFor == "gems";
    // This branch catches a null gc for the three known purposes, so the branches below can use it
    // without a test. An unknown purpose matches none of them and grants nothing.
    if (known && !gc) {
        engine::Log::warning("cnAdvert: the reward for \"" + rewardedVideoFor +
                             "\" arrived while no game controller is registered; nothing is granted");
    } else if (rewardedVideoFor == "decoration") {
        gc->startDecorateIceCream();
    } else if (rewardedVideoFor == "mysteryBox") {
        gc->playMysteryBoxAnimation();
    } else if (rewardedVideoFor == "gems") {
        gc->addGem(advert::gemsReward);
    }
    // Reached whether or not something was granted, so that the next reward video is requested
    // either way.
    LoadRewardAd(1, ServiceHub::settings().cnCodeIdsAndroid.rewarded);
}

void cnAdvert::onFullScreenShown(uint64_t ad) {
    logEvent("gt_ad_show", {{"ad_type", "Interstitial video"}});
    if (auto* a = customAttribution::instance.get())
        a->trackInterstitial();
    if (auto* r = relay())
        r->interstitialShown();
    if (ad == _fullScreenOnScreen)
        gameState("hide");
}

void cnAdvert::onFullScreenClosed(uint64_t ad) {
    if (ad != _fullScreenOnScreen || ad == 0) {
        engine::Log::warning("cnAdvert: a close of a full-screen video that is not on screen is ignored");
        return;
    }
    // From here a second close or a late error no longer matches, so the game is resumed and the
    // next ad requested once.
    _fullScreenOnScreen = 0;
    if (auto* r = relay())
        r->interstitialDismissed();
    gameState("show");
    LoadFullScreenVideoAdV();
}

void cnAdvert::onFullScreenBroken(uint64_t ad) {
    if (ad != _fullScreenOnScreen || ad == 0)
        return;
    _fullScreenOnScreen = 0;
    gameState("show");
    LoadFullScreenVideoAdV();
}

void cnAdvert::gameState(const std::string& param1) {
    if (param1 == "hide") {
        scene().time().setTimeScale(0.f);
        engine::Services::setMasterVolume(0.f);
    } else if (param1 == "show") {
        // The interstitial clock belongs to advert, so it is restarted there; without an advert
        // instance the game still resumes.
        if (auto* a = advert::instance.get())
            a->timer = 0.f;
        scene().time().setTimeScale(1.f);
        engine::Services::setMasterVolume(1.f);
    }
}

void cnAdvert::ScreenRecordStart() {
    ScreenRecord(platform::CnRecordOperation::Start);
}

void cnAdvert::ScreenRecordStop() {
    ScreenRecord(platform::CnRecordOperation::Stop);
}

void cnAdvert::ScreenRecord(platform::CnRecordOperation operate) {
    // Each operation gets a listener of its own; the file of a finished recording comes back
    // through onRecordFile, and Share reads it from _recordingPath.
    if (auto* s = sdk())
        s->screenRecord(operate, std::make_shared<ScreenRecordCallback>(engine::Ref<cnAdvert>(this)));
}

void cnAdvert::onRecordFile(const std::string& path) {
    _recordingPath = path;
}

void cnAdvert::VideoShare() {
    Share(1);
}

void cnAdvert::Share(int) {
    platform::CnAdSdk* s = sdk();
    if (!s)
        return;
    // Checked at share time because the file may have been deleted or moved since the recording
    // ended. An empty path, as before the first recording, fails here as well.
    if (!finishedRecordingIn(_recordingPath, s->recordingsFolder())) {
        engine::Log::warning("cnAdvert: there is no finished recording to share");
        return;
    }
    platform::CnShareRequest r;
    r.shareType = 1;
    r.filePaths = {_recordingPath};
    r.returnTarget = GetActivityClassPath();
    r.card = BuildMicroAppInfo();
    s->shareVideo(r, std::make_shared<VideoShareCallback>());
}

std::string cnAdvert::GetActivityClassPath() const {
    platform::CnAdSdk* s = sdk();
    return s ? s->currentActivityClassName() : "";
}

platform::CnMicroAppInfo cnAdvert::BuildMicroAppInfo() const {
    const platform::Settings& st = ServiceHub::settings();
    return platform::CnMicroAppInfo{st.cardTitle, st.cardDescription, st.cardMiniProgramId, st.cardLink};
}

bool cnAdvert::isShareAppAvailable() const {
    platform::CnAdSdk* s = sdk();
    return s && s->isShareAppAvailable();
}

void cnAdvert::CheckPhotoPermission() {
    engine::Log::info("The interface Only for iOS");
}

// Releases held ads alone. An ad on screen has left its slot and keeps its serial, so its close
// still resumes the game. A request on its way stays marked as such.
void cnAdvert::DisposeAds() {
    if (rewardVideoAd)
        rewardVideoAd->dispose();
    if (fullScreenVideoAd)
        fullScreenVideoAd->dispose();
    rewardVideoAd.reset();
    fullScreenVideoAd.reset();
    _heldReward = 0;
    _heldFullScreen = 0;
    rewardedAdLoaded = false;
}

} // namespace services
