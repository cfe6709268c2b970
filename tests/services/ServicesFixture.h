#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/SqliteSaveStore.h"
#include "platform/ads/LocalAdMediation.h"
#include "platform/analytics/Attribution.h"
#include "platform/analytics/GameAnalytics.h"
#include "platform/analytics/SocialAnalytics.h"
#include "platform/sdk/CallbackQueue.h"
#include "services/AdsGameController.h"
#include "services/ServiceHub.h"
#include "services/ads/advert.h"
#include "services/ads/cnAdvert.h"
#include "services/analytics/customAttribution.h"
#include "services/analytics/eventsScript.h"

namespace servicestest {

/// The game controller as the coordinators see it: it counts the grants and owns a consent panel and
/// two tutorial overlays.
class FakeController final : public engine::Behaviour, public services::AdsGameController {
public:
    int decorations = 0;
    int mysteryBoxes = 0;
    double gems = 0.0;
    int currentLevel = 3;
    engine::Node* panel = nullptr;
    std::vector<engine::Node*> overlays;

    void startDecorateIceCream() override { ++decorations; }
    void playMysteryBoxAnimation() override { ++mysteryBoxes; }
    void addGem(double amount) override { gems += amount; }
    engine::Node* gdprPanel() const override { return panel; }
    std::vector<engine::Node*> tutorialOverlays() const override { return overlays; }
    int level() const override { return currentLevel; }
};

/// The three analytics SDKs writing what they are told into one list ("design:rewarded_shown",
/// "progression:start:Level 3", "attribution:interstitials_Watched_10", "activation").
class RecordingAnalytics final : public platform::SocialAnalytics,
                                 public platform::GameAnalytics,
                                 public platform::Attribution {
public:
    std::vector<std::string> calls;
    bool socialReady = false;

    bool isInitialized() const override { return socialReady; }
    void initialize(std::function<void()> done) override {
        socialReady = true;
        calls.push_back("social-init");
        done();
    }
    void activateApp() override { calls.push_back("activation"); }
    void initialize() override { calls.push_back("ga-init"); }
    void addProgressionEvent(platform::ProgressionStatus s, const std::string& name) override {
        const char* w = s == platform::ProgressionStatus::Start      ? "start"
                        : s == platform::ProgressionStatus::Complete ? "complete"
                                                                     : "fail";
        calls.push_back(std::string("progression:") + w + ":" + name);
    }
    void addDesignEvent(const std::string& name) override { calls.push_back("design:" + name); }
    void connect(const std::string& key) override {
        calls.push_back("connect:" + std::string(key.empty() ? "" : "key"));
    }
    void trackEvent(const std::string& name) override { calls.push_back("attribution:" + name); }

    /// The calls that begin with `prefix`, in order.
    std::vector<std::string> with(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        return out;
    }
    int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
};

/// A scene with the relays, the global coordinator, a controller, an in-memory store and a chosen ad
/// mediation SDK; frame() runs one frame as the app loop does: SDK callbacks, stand-in ticks, step.
class ServicesFixture : public ::testing::Test {
protected:
    static constexpr float dt = 1.f / 60.f;

    platform::CallbackQueue queue;
    std::unique_ptr<platform::SaveStore> store = platform::SqliteSaveStore::openInMemory();
    RecordingAnalytics analytics;
    platform::Settings settings;
    std::unique_ptr<platform::LocalAdMediation> local;
    platform::AdMediation* ads = nullptr;
    platform::CnAdSdk* cnSdk = nullptr;
    engine::Scene scene;
    FakeController* controller = nullptr;

    void SetUp() override {
        settings.adUnitsAndroid = {"00000000000000a1", "00000000000000b2", "00000000000000c3"};
        platform::AdStandInKnobs knobs;
        knobs.loadDelaySeconds = 0.1;
        knobs.cardSeconds = 1.0;
        local = std::make_unique<platform::LocalAdMediation>(queue, knobs);
        ads = local.get();
        engine::Services::setMasterVolume(1.f);
    }

    void TearDown() override {
        services::ServiceHub::clear();
        services::advert::instance = nullptr;
        services::cnAdvert::instance = nullptr;
        services::eventsScript::instance = nullptr;
        services::customAttribution::instance = nullptr;
        engine::Services::setMasterVolume(1.f);
    }

    /// A fresh world for the next case of a table: a new scene, store, analytics and stand-in.
    virtual void restart() {
        TearDown();
        queue.clear();
        // The scene cannot be assigned; it is rebuilt in place (its nodes and their references go first).
        scene.~Scene();
        new (&scene) engine::Scene();
        store = platform::SqliteSaveStore::openInMemory();
        analytics = RecordingAnalytics{};
        controller = nullptr;
        SetUp();
    }

    void install() {
        services::ServiceHub::Parts p;
        p.ads = ads;
        p.cnSdk = cnSdk;
        p.social = &analytics;
        p.gameAnalytics = &analytics;
        p.attribution = &analytics;
        p.store = store.get();
        p.settings = &settings;
        services::ServiceHub::install(p);
    }

    /// The persistent service nodes of the app, then the controller's scene; `withController` false
    /// leaves the controller out (it registers later through registerController()).
    void build(bool withController = true, bool chinese = false) {
        install();
        scene.createNode("eventsScript").addComponent<services::eventsScript>();
        scene.createNode("customAttribution").addComponent<services::customAttribution>();
        scene.createNode("advert").addComponent<services::advert>();
        if (chinese)
            scene.createNode("cnAdvert").addComponent<services::cnAdvert>();
        if (withController)
            registerController();
    }

    /// The game controller of a new scene registers; `openOverlay` (0 or 1) is already shown then.
    FakeController& registerController(int openOverlay = -1) {
        engine::Node& manager = scene.createNode("manager");
        manager.setTag("manager");
        controller = &manager.addComponent<FakeController>();
        controller->panel = &scene.createNode("gdprPanel");
        controller->panel->setActive(false);
        for (int i = 0; i < 2; ++i) {
            controller->overlays.push_back(&scene.createNode("tutorial" + std::to_string(i)));
            controller->overlays.back()->setActive(i == openOverlay);
        }
        advert().setGameManagerScript(*controller);
        if (auto* cn = services::cnAdvert::instance.get())
            cn->setGcScript(*controller);
        return *controller;
    }

    services::advert& advert() { return *services::advert::instance; }

    /// One frame of `realDt` (also the game's frame time): callbacks, stand-ins, the scene.
    void frame(float realDt = dt) {
        queue.pump();
        if (local)
            local->tick(realDt);
        tickOthers(realDt);
        scene.step(realDt);
    }
    void frames(int n, float realDt = dt) {
        for (int i = 0; i < n; ++i)
            frame(realDt);
    }
    void seconds(double s) { frames(int(s / dt + 0.5)); }
    virtual void tickOthers(float) {}

    float timeScale() { return scene.time().timeScale(); }
};

} // namespace servicestest
