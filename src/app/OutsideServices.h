#pragma once

#include <filesystem>
#include <memory>

#include <glm/vec2.hpp>

#include "platform/settings/Settings.h"

namespace engine {
class Scene;
}
namespace platform {
class CallbackQueue;
class EventLog;
class LocalAdMediation;
class LocalAttribution;
class LocalCnSdk;
class LocalGameAnalytics;
class LocalSocialAnalytics;
class SaveStore;
} // namespace platform
namespace render {
class VideoRecorder;
}
namespace content {
class AdScreenPresenter;
}

namespace app {

/// The local stand-ins of every outside SDK, their settings, the event log, the screen recorder and the
/// ad screens, installed for the coordinators together with the game's save store (the coordinators' own
/// nodes are made by the scene, content::CoordinatorNodes). Each frame the loop calls beforeStep() before
/// stepping the scene and afterDraw() right after the picture is drawn (before it is shown).
class OutsideServices {
public:
    /// `ads` overrides the settings' fill ("ok", "nofill", "fail", "slow"; empty keeps it); `store` is the
    /// game's save store (the one platform::CurrentSaveStore hands out), which must outlive this. Throws
    /// platform::SettingsError for a bad settings file.
    OutsideServices(engine::Scene& scene, const std::filesystem::path& dataDir,
                    const std::filesystem::path& settingsFile, const std::string& ads, bool chinese,
                    platform::SaveStore& store);
    ~OutsideServices();

    /// SDK callbacks of earlier frames, then the stand-ins' real-time clocks.
    void beforeStep(double realDt);
    /// Hands the drawn picture to the screen recorder.
    void afterDraw(glm::ivec2 screen, double realDt);
    /// True while a full-screen card is up: keys go to it, not to the game.
    bool cardShowing() const;
    /// The back key while a card is up: closes it.
    void closeCard();
    /// The window lost (false) or regained (true) focus: the relays hear the app going to the
    /// background and coming back.
    void focusChanged(bool focused);

    platform::LocalAdMediation& ads() { return *_ads; }
    /// The Chinese edition's SDK stand-in; null in the global edition.
    platform::LocalCnSdk* cnSdk() { return _cn.get(); }
    /// The ad screens (cards and banner) drawn over the game.
    content::AdScreenPresenter& presenter() { return *_presenter; }
    const platform::Settings& settings() const { return _settings; }

private:
    platform::Settings _settings;
    std::unique_ptr<platform::CallbackQueue> _queue;
    std::unique_ptr<platform::EventLog> _events;
    std::unique_ptr<platform::LocalSocialAnalytics> _social;
    std::unique_ptr<platform::LocalGameAnalytics> _gameAnalytics;
    std::unique_ptr<platform::LocalAttribution> _attribution;
    std::unique_ptr<platform::LocalAdMediation> _ads;
    std::unique_ptr<render::VideoRecorder> _recorder;
    std::unique_ptr<platform::LocalCnSdk> _cn;
    std::unique_ptr<content::AdScreenPresenter> _presenter;
};

} // namespace app
