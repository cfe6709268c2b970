/*
 * Plays one session from start-up to shutdown with the services wired to local implementations
 * that share a single events file, a store on disk and settings loaded from a copied file. It
 * starts the services, answers the consent panel, plays a level, shows an interstitial and a
 * rewarded ad, then tears the scene down and reads back what was written. Two things are checked:
 * the exact sequence of events across the SDKs, and that no secret setting value turns up in the
 * log or in other files. The files are read after the shutdown so that anything written while
 * closing is covered too.
 */
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "engine/Log.h"
#include "platform/TempDir.h"
#include "platform/analytics/EventLog.h"
#include "platform/analytics/LocalAttribution.h"
#include "platform/analytics/LocalGameAnalytics.h"
#include "platform/analytics/LocalSocialAnalytics.h"
#include "platform/cnsdk/LocalCnSdk.h"
#include "platform/settings/SettingsFile.h"
#include "services/consent/gdpr.h"

using namespace servicestest;

namespace {

/// A whole session on the real stand-ins, a store on disk and the example settings copied into the
/// data folder: the game starts, the consent panel is answered, a level is played and ends with an
/// interstitial, a rewarded ad pays gems, and the Chinese coordinator runs beside them.
class ScriptedSession : public ServicesFixture {
protected:
    testing_support::TempDir data;
    std::unique_ptr<platform::EventLog> events;
    std::unique_ptr<platform::LocalSocialAnalytics> social;
    std::unique_ptr<platform::LocalGameAnalytics> ga;
    std::unique_ptr<platform::LocalAttribution> attr;
    std::unique_ptr<platform::LocalCnSdk> cn;

    // Overrides the fixture's hook so that the Chinese SDK moves with the same clock as the rest;
    // cn must exist before time first advances.
    void tickOthers(float realDt) override { cn->tick(realDt); }
};

// Reads raw bytes, with no skipped whitespace or changed line ends, so it suits a database as well
// as text. A file that cannot be opened gives an empty string.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST_F(ScriptedSession, EventsFileHoldsTheSequenceAndNoSettingValueLeaksAnywhere) {
    std::filesystem::copy_file(std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "docs" / "settings.example.json",
                               data.path() / "settings.json");
    settings = platform::SettingsFile::load(data.path() / "settings.json", true);
    // Shortens loads and ad cards for both ad systems, so that the waits of 1.5 s below outlast a
    // 1.0 s card.
    settings.ads.loadDelaySeconds = 0.1;
    settings.ads.cardSeconds = 1.0;
    settings.cn.loadDelaySeconds = 0.1;
    settings.cn.cardSeconds = 1.0;
    store = platform::SqliteSaveStore::open(data.path());
    events = std::make_unique<platform::EventLog>(data.path() / "events.jsonl");
    social = std::make_unique<platform::LocalSocialAnalytics>(queue, *events);
    ga = std::make_unique<platform::LocalGameAnalytics>(*events);
    attr = std::make_unique<platform::LocalAttribution>(*events);
    local = std::make_unique<platform::LocalAdMediation>(queue, settings.ads);
    ads = local.get();
    cn = std::make_unique<platform::LocalCnSdk>(queue, settings.cn, data.path(), events.get(), nullptr);
    cnSdk = cn.get();

    // Capturing begins before the services are created in the scene, so the leak check at the end
    // covers their start-up lines.
    engine::LogCapture log(true);
    services::ServiceHub::Parts p;
    p.ads = ads;
    p.cnSdk = cnSdk;
    p.social = social.get();
    p.gameAnalytics = ga.get();
    p.attribution = attr.get();
    p.store = store.get();
    p.settings = &settings;
    p.dataDir = data.path();
    scene.createNode("eventsScript").addComponent<services::eventsScript>();
    scene.createNode("customAttribution").addComponent<services::customAttribution>();
    scene.createNode("advert").addComponent<services::advert>();
    scene.createNode("cnAdvert").addComponent<services::cnAdvert>();
    // No frame runs between creating the components and this call, so the services are in place by
    // their first update.
    services::ServiceHub::install(p);
    registerController();
    // The consent panel of the scene.
    engine::Node& tick = scene.createNode("tick", controller->panel);
    tick.setActive(false);
    auto& panel = controller->panel->addComponent<services::gdpr>();
    panel.toggle = tick;

    seconds(2.5); // start-up, loads, consent panel opened
    ASSERT_TRUE(controller->panel->activeSelf());
    panel.togglePlayBtn();
    panel.setGDPR();
    services::eventsScript::instance->levelStarted(3);
    seconds(30.0);
    services::eventsScript::instance->levelFinished(3);
    advert().showInterstitial();
    seconds(1.5);
    advert().showRewardedVideo("gems");
    seconds(1.5);
    EXPECT_EQ(controller->gems, 100.0);
    cnSdk->onEventV3("gt_levelup", R"({"lev":"3","method":"level completed","aflev":"4"})");
    // Destroyed by hand so that the components shut down while the services they use are still
    // alive. A new scene is then built in the same storage, because its owner will destroy it once
    // more later. The panel and tick references are dead from here on.
    scene.~Scene(); // the app ends: every component goes
    new (&scene) engine::Scene();
    // Lets go of the store before its files are read below.
    store.reset();

    std::vector<std::string> seen;
    std::ifstream in(data.path() / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        // Flattens each line to the SDK, kind, name and status, leaving out an empty name and a
        // status that is not text. The attribution connect has no name and becomes "attribution
        // connect ok", while a level start becomes "gameanalytics progression Level 3 start".
        std::string e = j["sdk"].get<std::string>() + " " + j["kind"].get<std::string>();
        if (!j["name"].get<std::string>().empty())
            e += " " + j["name"].get<std::string>();
        if (j["status"].is_string())
            e += " " + j["status"].get<std::string>();
        seen.push_back(e);
    }
    // Compared as a whole, so an added, dropped or moved event fails the test, and a new event in
    // this flow needs its place in the list.
    const std::vector<std::string> expected{
        "social initialize",
        "gameanalytics initialize",
        "attribution connect ok",
        "cnsdk log gt_log_in",
        "social activation",
        "gameanalytics design banner_Shown",
        "cnsdk log gt_ad_request",
        "cnsdk log gt_ad_request",
        "cnsdk log gt_ad_send",
        "cnsdk log gt_ad_send",
        "gameanalytics design gdpr_True",
        "gameanalytics progression Level 3 start",
        "gameanalytics progression Level 3 complete",
        "gameanalytics design interstitial_shown",
        "gameanalytics design interstitial_Dismissed",
        "gameanalytics design rewarded_shown",
        "gameanalytics design RewardedForGems_ShopPanel",
        "gameanalytics design rewarded_Dismissed",
        "cnsdk log gt_levelup",
    };
    EXPECT_EQ(seen, expected);

    // No key, id, address or the user id: not in the log, not in any file but settings.json.
    const auto secrets = settings.secretValues();
    // An empty or shortened list would let the searches below pass without looking for much, so
    // the count is pinned; a setting added to the secrets changes it.
    ASSERT_EQ(secrets.size(), 19u);
    for (const auto& line : log.lines())
        for (const auto& s : secrets)
            EXPECT_EQ(line.find(s), std::string::npos) << line;
    for (const auto& e : std::filesystem::recursive_directory_iterator(data.path())) {
        // The settings file is left out because it is where these values belong. The rest, the
        // events file and the database among them, is searched byte by byte.
        if (!e.is_regular_file() || e.path().filename() == "settings.json")
            continue;
        const std::string bytes = slurp(e.path());
        for (const auto& s : secrets)
            EXPECT_EQ(bytes.find(s), std::string::npos) << e.path() << " holds a setting value";
    }
}

} // namespace
