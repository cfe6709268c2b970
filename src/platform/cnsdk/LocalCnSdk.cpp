/*
 * Plays the ad, recording and share SDK locally. Load requests wait in a list until tick has
 * counted down their delay, then yield an ad object or an error; showing that ad puts up the
 * single video card, which tick, closeCard or a simulated error takes down. Recordings go through
 * the recorder, whose finished result tick collects, and shares are copied into a folder under the
 * data directory. Listeners are called from functions posted to the callback queue, so those
 * functions capture copies of what they need.
 */
#include "platform/cnsdk/LocalCnSdk.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/DataDir.h"
#include "platform/cnsdk/CnFullScreenVideoAd.h"
#include "platform/cnsdk/CnRewardVideoAd.h"

namespace platform {
namespace {

// kNoFill goes to a load listener when fill is switched off; kBusy goes to a play listener when a
// card is already up.
constexpr int kNoFill = 20001;
constexpr int kBusy = 40001;
/// Interaction type of the stand-in's ads: a landing page.
constexpr int kLandingPage = 3;

std::string randomDigits(std::mt19937_64& rng, int n) {
    std::string s;
    // The first digit is drawn from 1 to 9, so the number has no leading zero and keeps its n
    // digits even if it is read as an integer. For n of 0 or less the text is empty.
    for (int i = 0; i < n; ++i)
        s += char('0' + (i == 0 ? 1 + rng() % 9 : rng() % 10));
    return s;
}

/// "20250601-123456": the UTC second, as a folder name.
std::string utcStamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    // tm counts years from 1900 and months from 0, so 125 and 5 print as 2025 and 06.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// A failure carries code 3, the same code screenRecord gives when a start fails, and leaves the
// path empty, so a listener can't pick up a file from a failed recording.
CnRecordResult toRecordResult(const RecordingResult& r) {
    CnRecordResult out;
    out.errNo = r.ok ? 0 : 3;
    out.errMsg = r.ok ? "" : r.error;
    out.filePath = r.ok ? r.file.string() : "";
    return out;
}

} // namespace

/// A delivered reward video of the stand-in.
class LocalCnSdk::RewardAd final : public CnRewardVideoAd {
public:
    RewardAd(LocalCnSdk* sdk, std::shared_ptr<bool> alive, std::string rewardName)
        : _sdk(sdk), _alive(std::move(alive)), _rewardName(std::move(rewardName)) {}
    void setRewardAdInteractionListener(std::shared_ptr<CnRewardAdInteractionListener> l) override {
        _listener = std::move(l);
    }
    void setDownloadListener(std::shared_ptr<CnAppDownloadListener> l) override { _download = std::move(l); }
    int getInteractionType() const override { return kLandingPage; }
    void showRewardVideoAd() override {
        // The game may hold this ad longer than the SDK lives. The shared flag is therefore read
        // first, and _sdk is touched only while it is true.
        if (!*_alive || _used) {
            engine::Log::warning("cnsdk: a reward video can be shown once, and not after it is disposed");
            return;
        }
        // Set before the call, so the ad is spent even when showVideo turns it down because
        // another card is up; the game has to load a new one.
        _used = true;
        Card c;
        // The card takes the listener as it is now. One set after the show does not hear about
        // this card.
        c.reward = _listener;
        c.rewardName = _rewardName;
        _sdk->showVideo(std::move(c), true);
    }
    // Disposing shares the flag with showing: it blocks a later show but leaves a card that is
    // already up, and its callbacks, alone.
    void dispose() override { _used = true; }

private:
    LocalCnSdk* _sdk;
    std::shared_ptr<bool> _alive;
    std::string _rewardName;
    std::shared_ptr<CnRewardAdInteractionListener> _listener;
    std::shared_ptr<CnAppDownloadListener> _download;
    bool _used = false;
};

/// A delivered full-screen video of the stand-in.
class LocalCnSdk::FullScreenAd final : public CnFullScreenVideoAd {
public:
    FullScreenAd(LocalCnSdk* sdk, std::shared_ptr<bool> alive) : _sdk(sdk), _alive(std::move(alive)) {}
    void
    setFullScreenVideoAdInteractionListener(std::shared_ptr<CnFullScreenAdInteractionListener> l) override {
        _listener = std::move(l);
    }
    void setDownloadListener(std::shared_ptr<CnAppDownloadListener> l) override { _download = std::move(l); }
    int getInteractionType() const override { return kLandingPage; }
    void showFullScreenVideoAd() override {
        // The same guard as in RewardAd: _sdk may dangle once the flag is false, so nothing below
        // may run then.
        if (!*_alive || _used) {
            engine::Log::warning(
                "cnsdk: a full-screen video can be shown once, and not after it is disposed");
            return;
        }
        _used = true;
        Card c;
        c.fullScreen = _listener;
        _sdk->showVideo(std::move(c), false);
    }
    void dispose() override { _used = true; }

private:
    LocalCnSdk* _sdk;
    std::shared_ptr<bool> _alive;
    std::shared_ptr<CnFullScreenAdInteractionListener> _listener;
    std::shared_ptr<CnAppDownloadListener> _download;
    bool _used = false;
};

// The event log and the recorder may be null; the methods that use them check first. The flag made
// here is shared with each delivered ad.
LocalCnSdk::LocalCnSdk(CallbackQueue& queue, CnStandInKnobs knobs, std::filesystem::path dataDir,
                       EventLog* events, ScreenRecorder* recorder)
    : _queue(queue), _knobs(knobs), _dataDir(std::move(dataDir)), _events(events), _recorder(recorder),
      _alive(std::make_shared<bool>(true)) {}

// Ads and share sheet answers that outlive this object read the flag and then do nothing.
LocalCnSdk::~LocalCnSdk() {
    *_alive = false;
}

void LocalCnSdk::init(const CnSdkConfig& config) {
    _initialized = true;
    engine::Log::info("cnsdk (local stand-in): started for " +
                      (config.appName.empty() ? "the app" : config.appName) +
                      (config.appId.empty() ? " without an app id" : ""));
    // The SDK learns its device identifiers soon after start-up.
    std::mt19937_64 rng(std::random_device{}());
    const std::string did = randomDigits(rng, 19), iid = randomDigits(rng, 19), ssid = randomDigits(rng, 12);
    // The listener list is walked when the callback runs, not now, so a listener added after init
    // but before that moment still gets the identifiers. One added later does not. The three
    // values are drawn anew on each init.
    _queue.post([this, did, iid, ssid] {
        for (const auto& l : _dataListeners)
            l->OnIdLoaded(did, iid, ssid);
    });
}

void LocalCnSdk::requestPermissionIfNecessary() {
    engine::Log::info("cnsdk: permissions are granted on this desktop");
}

void LocalCnSdk::addDataChangeListener(std::shared_ptr<CnDataChangeListener> listener) {
    if (listener)
        _dataListeners.push_back(std::move(listener));
}

void LocalCnSdk::onEventV3(const std::string& name, const std::string& json) {
    if (!_events)
        return;
    // The false argument turns parse exceptions off, so bad JSON comes back as a discarded value.
    // The log entry needs an object, so anything else is wrapped as text: [1,2] is stored as
    // {"text": "[1,2]"}.
    nlohmann::ordered_json params = nlohmann::ordered_json::parse(json, nullptr, false);
    if (params.is_discarded() || !params.is_object())
        params = nlohmann::ordered_json{{"text", json}};
    _events->append("cnsdk", "log", name, "", params);
}

void LocalCnSdk::loadRewardVideoAd(const CnRewardVideoRequest& request,
                                   std::shared_ptr<CnRewardVideoAdListener> listener) {
    ++_loadRequests;
    Load l;
    // A negative delay counts as 0, which delivers the load on the next tick rather than inside
    // this call.
    l.wait = std::max(0.0, _knobs.loadDelaySeconds);
    l.reward = std::move(listener);
    l.rewardRequest = request;
    _loads.push_back(std::move(l));
}

void LocalCnSdk::loadFullScreenVideoAd(const CnFullScreenVideoRequest&,
                                       std::shared_ptr<CnFullScreenVideoAdListener> listener) {
    ++_loadRequests;
    Load l;
    l.wait = std::max(0.0, _knobs.loadDelaySeconds);
    l.fullScreen = std::move(listener);
    _loads.push_back(std::move(l));
}

void LocalCnSdk::showVideo(Card card, bool rewarded) {
    // Taken before the card is moved into _card below, because the callbacks of both outcomes need
    // the listeners.
    auto reward = card.reward;
    auto full = card.fullScreen;
    // One card at a time: the newcomer hears a render failure, and the card on screen keeps its
    // countdown and listeners.
    if (_card) {
        _queue.post([reward, full] {
            if (reward)
                reward->OnViewRenderFail(kBusy, "another video is on screen");
            if (full)
                full->OnViewRenderFail(kBusy, "another video is on screen");
        });
        return;
    }
    // The floor of half a second keeps a zero or negative setting from ending the card at once.
    card.left = std::max(0.5, _knobs.cardSeconds);
    _card = std::move(card);
    engine::Log::info(std::string("cnsdk: showing the ") + (rewarded ? "reward" : "full-screen") +
                      " video card");
    if (_view) {
        AdCardInfo info;
        info.format = rewarded ? "Reward video" : "Full-screen video";
        info.rewarded = rewarded;
        info.rewardText = rewarded ? "Watch to the end to get your reward" : "";
        info.seconds = _card->left;
        info.creative = _creative;
        _view->showCard(info);
    }
    // Steps through 0, 1, 2 and back to 0 with each card shown, whether or not a view is attached.
    _creative = (_creative + 1) % 3;
    _queue.post([reward, full] {
        if (reward) {
            reward->OnViewRenderSucc();
            reward->OnAdShow();
        }
        if (full) {
            full->OnViewRenderSucc();
            full->OnAdShow();
        }
    });
}

// Takes the card down and reports how it ended. The card is cleared before the callbacks are
// posted, so a listener can show the next video from inside one of them. All calls sit in one
// posted function, which fixes their order: complete or skipped first, then the reward check for a
// watched reward video, and close last.
void LocalCnSdk::endCard(bool watched) {
    if (!_card)
        return;
    Card c = std::move(*_card);
    _card.reset();
    if (_view)
        _view->hideCard();
    const bool verify = _knobs.verify;
    _queue.post([c, watched, verify] {
        if (c.reward) {
            if (watched) {
                c.reward->OnVideoComplete();
                // With verify off the listener still gets this call, but with false and an amount
                // of 0.
                c.reward->OnRewardVerify(verify, verify ? rewardAmount : 0, c.rewardName);
            } else {
                c.reward->OnSkippedVideo();
            }
            c.reward->OnAdClose();
        }
        if (c.fullScreen) {
            if (watched)
                c.fullScreen->OnVideoComplete();
            else
                c.fullScreen->OnSkippedVideo();
            c.fullScreen->OnAdClose();
        }
    });
}

void LocalCnSdk::closeCard() {
    // Time still left on the countdown makes this a skip, so a reward video closed early gets no
    // reward check.
    if (_card)
        endCard(_card->left <= 0.0);
}

// A click only notifies the listener; the card stays up and its countdown goes on.
void LocalCnSdk::clickCard() {
    if (!_card)
        return;
    auto reward = _card->reward;
    auto full = _card->fullScreen;
    _queue.post([reward, full] {
        if (reward)
            reward->OnAdVideoBarClick();
        if (full)
            full->OnAdVideoBarClick();
    });
}

// Drives everything that takes time, in three steps: waiting loads, the card on screen, then a
// finished recording. It has to be called regularly with real seconds, or loads never arrive and
// cards never end.
void LocalCnSdk::tick(double realDt) {
    // Negative steps and NaN both fail the comparison and count as 0, so no countdown can run
    // backwards.
    const double dt = realDt > 0.0 ? realDt : 0.0;
    // The index moves on only past loads that still wait; after an erase the next load has slid
    // into the same slot. With a delay of 1.0 and steps of 0.4 the wait goes 0.6, 0.2, -0.2, so
    // the third tick delivers.
    for (size_t i = 0; i < _loads.size();) {
        Load& l = _loads[i];
        l.wait -= dt;
        if (l.wait > 0.0) {
            ++i;
            continue;
        }
        // Moved out first, because the erase invalidates the reference l.
        Load done = std::move(l);
        _loads.erase(_loads.begin() + long(i));
        if (!_knobs.fill) {
            _queue.post([done] {
                if (done.reward)
                    done.reward->OnError(kNoFill, "no ad to show");
                if (done.fullScreen)
                    done.fullScreen->OnError(kNoFill, "no ad to show");
            });
            continue;
        }
        // A load requested without a listener matches neither branch and is dropped silently.
        if (done.reward) {
            auto ad = std::make_shared<RewardAd>(this, _alive, done.rewardRequest.rewardName);
            _queue.post([done, ad] { done.reward->OnRewardVideoAdLoad(ad); });
        } else if (done.fullScreen) {
            auto ad = std::make_shared<FullScreenAd>(this, _alive);
            _queue.post([done, ad] { done.fullScreen->OnFullScreenVideoAdLoad(ad); });
        }
    }
    if (_card) {
        _card->left -= dt;
        _card->elapsed += dt;
        // The break comes after a third of the card's time, but at most one second in: 5 seconds
        // gives 1.0, 1.5 seconds gives 0.5. It is tested before the normal end, so a long frame
        // that passes both still counts as an error.
        if (_knobs.videoError && _card->elapsed >= std::min(1.0, std::max(0.5, _knobs.cardSeconds) / 3.0)) {
            // The video breaks off: the card goes and the listener hears an error, and no close.
            Card c = std::move(*_card);
            _card.reset();
            if (_view)
                _view->hideCard();
            engine::Log::info("cnsdk: the video broke off with an error");
            _queue.post([c] {
                if (c.reward)
                    c.reward->OnVideoError();
                if (c.fullScreen)
                    c.fullScreen->OnVideoError();
            });
        } else if (_card->left <= 0.0) {
            endCard(true);
        } else if (_view) {
            _view->updateCard(_card->left);
        }
    }
    if (_recorder) {
        // A result is there once the recorder has finished, either after a Stop or on its own. A
        // waiting stop listener tells the two apart.
        if (auto r = _recorder->takeFinished()) {
            const CnRecordResult result = toRecordResult(*r);
            if (_stopListener) {
                auto l = std::move(_stopListener);
                _stopListener.reset();
                _queue.post([l, result, ok = r->ok] {
                    if (ok)
                        l->OnSuc(result);
                    else
                        l->OnFail(result);
                });
            } else {
                // Stopped by itself (the time limit) or failed on its own: the next stop reports it.
                _autoStopped = *r;
                // The listener given at Start hears of it right away, while the kept result
                // answers the next Stop.
                if (auto l = _recordListener)
                    _queue.post([l, result] { l->AutoStopRecod(result); });
            }
        }
    }
}

void LocalCnSdk::screenRecord(CnRecordOperation operation, std::shared_ptr<CnScreenRecordListener> listener) {
    // Logs the reason and posts the failure. It returns void, so a case can leave with return
    // fail(...). The reference capture holds only during this call; the posted function has its
    // own copies.
    auto fail = [&](int code, std::string why) {
        engine::Log::info("cnsdk: screen recording: " + why);
        if (listener)
            _queue.post([listener, code, why] { listener->OnFail(CnRecordResult{code, why, ""}); });
    };
    switch (operation) {
    case CnRecordOperation::Start: {
        if (!_recorder)
            return fail(1, "screen recording is not available here");
        if (_recorder->recording())
            return fail(2, "a recording is already running");
        std::error_code ec;
        try {
            DataDir::create(recordingsFolder());
        } catch (const std::exception& e) {
            return fail(3, e.what());
        }
        // The recorder answers with an error text, and an empty one means it has started.
        const std::string why = _recorder->start(recordingsFolder());
        if (!why.empty())
            return fail(3, why);
        // Drops a result nobody asked for, so a later Stop can't report the file of an earlier
        // recording.
        _autoStopped.reset();
        _recordListener = listener;
        if (listener)
            _queue.post([listener] { listener->OnSuc(CnRecordResult{0, "", ""}); });
        return;
    }
    case CnRecordOperation::Stop: {
        if (_recorder && _recorder->recording()) {
            // No answer is posted yet: tick sends it when the recorder hands over the result.
            _stopListener = listener;
            _recorder->stop();
            return;
        }
        // The recording ended before this Stop came. Its kept result is given out once; a second
        // Stop gets code 4.
        if (_autoStopped) {
            const RecordingResult r = *_autoStopped;
            _autoStopped.reset();
            const CnRecordResult result = toRecordResult(r);
            if (listener)
                _queue.post([listener, result, ok = r.ok] {
                    if (ok)
                        listener->OnSuc(result);
                    else
                        listener->OnFail(result);
                });
            return;
        }
        return fail(4, "no recording is running");
    }
    case CnRecordOperation::Pause:
    case CnRecordOperation::Resume:
        return fail(5, "pause and resume are not supported by the local recorder");
    }
}

std::string LocalCnSdk::currentActivityClassName() const {
    return "app.softserve.GameActivity";
}

std::filesystem::path LocalCnSdk::recordingsFolder() const {
    return _dataDir / "recordings";
}

std::filesystem::path LocalCnSdk::sharesFolder() const {
    return _dataDir / "shares";
}

void LocalCnSdk::shareVideo(const CnShareRequest& request, std::shared_ptr<CnVideoShareListener> listener) {
    auto fail = [&](int code, std::string why) {
        engine::Log::info("cnsdk: share: " + why);
        if (listener)
            _queue.post([listener, code, why] { listener->OnFail(CnShareResult{code, why, false}); });
    };
    if (!_knobs.shareAvailable)
        return fail(-1, "the short-video app is not available");
    if (request.filePaths.empty())
        return fail(-2, "nothing to share");
    // The files are checked before the outcome setting is looked at, so a missing file gives -2
    // even when the setting is Cancel. The error_code overload reports a bad path as false instead
    // of throwing.
    for (const auto& p : request.filePaths) {
        std::error_code ec;
        if (p.empty() || !std::filesystem::is_regular_file(p, ec))
            return fail(-2, "the video to share is not a file");
    }
    switch (_knobs.shareOutcome) {
    case ShareOutcome::Cancel:
        return fail(-3, "the player cancelled the share");
    case ShareOutcome::Fail:
        return fail(-4, "the share did not go through");
    case ShareOutcome::Post:
        return post(request, listener);
    case ShareOutcome::Ask:
        break;
    }
    // With no view to ask the player, the share is posted at once.
    if (!_shareView)
        return post(request, listener);
    ShareSheetInfo info;
    info.title = request.card.title;
    info.description = request.card.description;
    info.fileName = std::filesystem::path(request.filePaths.front()).filename().string();
    std::weak_ptr<bool> alive = _alive;
    // The answer can come long after this call, so the request and listener are captured by value.
    _shareView->showShareSheet(info, [this, alive, request, listener](bool yes) {
        // Both tests are needed: an ad still held by the game keeps the flag alive after the SDK
        // is gone, and then only its value, false, tells.
        if (alive.expired() || !*alive.lock())
            return;
        if (_shareView)
            _shareView->hideShareSheet();
        if (yes) {
            post(request, listener);
        } else {
            engine::Log::info("cnsdk: share: the player cancelled the share");
            if (listener)
                _queue.post([listener] {
                    listener->OnFail(CnShareResult{-3, "the player cancelled the share", false});
                });
        }
    });
}

// Saves the share as a folder with copies of the videos and a card.json, then reports the result.
// Exceptions from the file steps end in the catch below and reach the listener as code -5.
void LocalCnSdk::post(const CnShareRequest& request, const std::shared_ptr<CnVideoShareListener>& listener) {
    std::vector<std::string> saved;
    try {
        DataDir::create(sharesFolder());
        const std::string stamp = utcStamp();
        std::filesystem::path dir = sharesFolder() / stamp;
        // Shares within the same second get their own folders: 20250601-123456, then
        // 20250601-123456-2, then -3.
        for (int n = 2; std::filesystem::exists(dir); ++n)
            dir = sharesFolder() / (stamp + "-" + std::to_string(n));
        DataDir::create(dir);
        nlohmann::ordered_json files = nlohmann::ordered_json::array();
        for (const auto& p : request.filePaths) {
            const std::filesystem::path target = dir / std::filesystem::path(p).filename();
            // Without an overwrite option copy_file throws if the target exists, so two videos
            // with the same file name in one share make it fail.
            std::filesystem::copy_file(p, target);
            saved.push_back(target.string());
            files.push_back(target.filename().string());
        }
        // The card keeps what a viewer of the post would see; the mini-program's identifier and link
        // are account data and stay out of files.
        nlohmann::ordered_json card;
        card["type"] = request.shareType == 1 ? "video" : "other";
        card["files"] = files;
        card["returnTarget"] = request.returnTarget;
        card["card"] = {{"title", request.card.title},
                        {"description", request.card.description},
                        {"miniProgram", !request.card.appId.empty()}};
        std::ofstream out(dir / "card.json");
        out << card.dump(2) << "\n";
        if (!out)
            throw std::runtime_error("cannot write card.json");
    } catch (const std::exception& e) {
        const std::string why = std::string("cannot save the shared video: ") + e.what();
        engine::Log::error("cnsdk: share: " + why);
        if (listener)
            _queue.post([listener, why] { listener->OnFail(CnShareResult{-5, why, false}); });
        return;
    }
    engine::Log::info("cnsdk: share: the video was posted (kept in " + sharesFolder().string() + ")");
    // The saved paths are reported before the success, in one posted function, so nothing else
    // from the queue comes between them.
    if (listener)
        _queue.post([listener, saved] {
            listener->OnSaveAlbum(saved);
            listener->OnSuc(CnShareResult{0, "", false});
        });
}

} // namespace platform
