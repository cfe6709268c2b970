#include "app/OutsideServices.h"

#include "content/panels/AdScreenPresenter.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/DataDir.h"
#include "platform/ads/LocalAdMediation.h"
#include "platform/analytics/EventLog.h"
#include "platform/analytics/LocalAttribution.h"
#include "platform/analytics/LocalGameAnalytics.h"
#include "platform/analytics/LocalSocialAnalytics.h"
#include "platform/cnsdk/LocalCnSdk.h"
#include "platform/sdk/CallbackQueue.h"
#include "platform/settings/SettingsFile.h"
#include "render/VideoRecorder.h"
#include "services/ServiceHub.h"
#include "services/analytics/eventsScript.h"
#include "services/consent/regionSetter.h"

namespace app {

OutsideServices::OutsideServices(engine::Scene& scene, const std::filesystem::path& dataDir,
                                 const std::filesystem::path& settingsFile, const std::string& ads,
                                 bool chinese, platform::SaveStore& store) {
    _settings = platform::SettingsFile::load(platform::SettingsFile::locate(dataDir, settingsFile),
                                             !settingsFile.empty());
    // Any other text, the empty one included, leaves the fill from the settings file in place.
    if (ads == "nofill")
        _settings.ads.fill = platform::AdFill::NoFill;
    else if (ads == "fail")
        _settings.ads.fill = platform::AdFill::Fail;
    else if (ads == "slow")
        _settings.ads.fill = platform::AdFill::Slow;
    else if (ads == "ok")
        _settings.ads.fill = platform::AdFill::Ok;
    // Comes after the override above, so "ok" still ends as NoFill in this edition.
    if (chinese) {
        // The Chinese edition keeps the global coordinator, whose mediation never fills there.
        _settings.ads.fill = platform::AdFill::NoFill;
        _settings.ads.consent = platform::ConsentDialogState::DoesNotApply;
    }
    _queue = std::make_unique<platform::CallbackQueue>();
    _events = std::make_unique<platform::EventLog>(dataDir / platform::EventLog::fileName);
    _social = std::make_unique<platform::LocalSocialAnalytics>(*_queue, *_events);
    _gameAnalytics = std::make_unique<platform::LocalGameAnalytics>(*_events);
    _attribution = std::make_unique<platform::LocalAttribution>(*_events);
    _ads = std::make_unique<platform::LocalAdMediation>(*_queue, _settings.ads);
    _presenter = std::make_unique<content::AdScreenPresenter>(scene);
    _ads->setView(_presenter.get());
    if (chinese) {
        // Made before the SDK, which is given its pointer.
        _recorder = std::make_unique<render::VideoRecorder>();
        _cn = std::make_unique<platform::LocalCnSdk>(*_queue, _settings.cn, dataDir, _events.get(),
                                                     _recorder.get());
        _cn->setCardView(_presenter.get());
    }
    _presenter->onClose = [this] { closeCard(); };
    _presenter->onClick = [this] {
        _ads->clickCard();
        if (_cn)
            _cn->clickCard();
    };
    _presenter->onBannerClick = [this] { _ads->clickBanner(); };

    // In the global edition cnSdk is null.
    services::ServiceHub::Parts p;
    p.ads = _ads.get();
    p.cnSdk = _cn.get();
    p.social = _social.get();
    p.gameAnalytics = _gameAnalytics.get();
    p.attribution = _attribution.get();
    p.store = &store;
    p.settings = &_settings;
    p.dataDir = dataDir;
    p.appName = chinese ? "softserve-cn" : "softserve";
    services::ServiceHub::install(p);

    // The edition switch writes the data folder to the log once at start.
    scene.createNode("regionSetter").addComponent<services::regionSetter>().isChinese = chinese;
}

OutsideServices::~OutsideServices() {
    services::ServiceHub::clear();
    _queue->clear();
}

void OutsideServices::beforeStep(double realDt) {
    // Pumping before the ticks means that a callback queued by a tick waits for the next frame.
    _queue->pump();
    _ads->tick(realDt);
    if (_cn)
        _cn->tick(realDt);
}

void OutsideServices::afterDraw(glm::ivec2 screen, double realDt) {
    if (_recorder)
        _recorder->capture(screen, realDt);
}

bool OutsideServices::cardShowing() const {
    return _ads->cardShowing() || (_cn && _cn->cardShowing());
}

void OutsideServices::closeCard() {
    _ads->closeCard();
    if (_cn)
        _cn->closeCard();
}

void OutsideServices::focusChanged(bool focused) {
    // Without an eventsScript instance the change is dropped; losing focus (false) is passed on as
    // pause = true.
    if (auto* e = services::eventsScript::instance.get())
        e->onApplicationPause(!focused);
}

} // namespace app
