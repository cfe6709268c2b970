#include "app/GameApp.h"

#include <exception>
#include <memory>
#include <optional>

#include "app/AppDisplay.h"
#include "app/ConeShopErrand.h"
#include "app/FrameLoop.h"
#include "app/GameAutoplay.h"
#include "app/InputMapper.h"
#include "app/InputRecording.h"
#include "app/LevelReport.h"
#include "app/MenuOpener.h"
#include "app/OutsideServices.h"
#include "app/SceneHost.h"
#include "app/SoundSetup.h"
#include "app/StartSeed.h"
#include "content/panels/FrameTimesPanel.h"
#include "content/panels/ShareSheetPresenter.h"
#include "content/scenes/game/GameScene.h"
#include "cream/CreamDispenser.h"
#include "edition/Edition.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"
#include "game/GalleryThumbnails.h"
#include "game/config/ConfigError.h"
#include "game/config/GameConfig.h"
#include "game/config/StringTable.h"
#include "platform/CurrentSaveStore.h"
#include "platform/DataDir.h"
#include "platform/GameLock.h"
#include "platform/SaveStoreError.h"
#include "platform/ShareDir.h"
#include "platform/SqliteSaveStore.h"
#include "platform/cnsdk/LocalCnSdk.h"
#include "platform/settings/SettingsError.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace app {
namespace {

const char* editionWord() {
    return edition::Edition::isChinese() ? "cn" : "global";
}

/// Puts back the store that was current before the run, whatever way the run ends.
struct CurrentStoreGuard {
    std::shared_ptr<platform::SaveStore> previous;
    ~CurrentStoreGuard() { platform::CurrentSaveStore::set(previous); }
};

/// The run options a recording fixes: its seed, screen, ad fill and level, in fixed steps.
RunOptions replayed(RunOptions o, const InputRecording& rec) {
    o.fixedDt = true;
    o.seed = rec.seed;
    o.width = rec.width;
    o.height = rec.height;
    o.sizeGiven = true;
    o.ads = rec.ads == "settings" ? "" : rec.ads;
    o.level = rec.level > 0 ? std::optional<int>(rec.level) : std::nullopt;
    return o;
}

/// Fixed steps make the gallery's thumbnails load in lockstep with the frames for the run; the setting
/// before the run comes back however it ends.
struct ThumbnailLockstep {
    bool previous;
    explicit ThumbnailLockstep(bool on) : previous(game::GalleryThumbnails::shared().setLockstep(on)) {}
    ~ThumbnailLockstep() { game::GalleryThumbnails::shared().setLockstep(previous); }
    ThumbnailLockstep(const ThumbnailLockstep&) = delete;
    ThumbnailLockstep& operator=(const ThumbnailLockstep&) = delete;
};

} // namespace

int GameApp::run(const RunOptions& given, std::ostream& out, std::ostream& err) {
    const std::string program = edition::Edition::programName();
    const auto fail = [&](int status, const std::string& message) {
        err << program << ": " << message << "\n";
        return status;
    };

    // A replay brings its own seed, screen, ad fill and level.
    std::optional<InputRecording> replay;
    if (!given.replay.empty()) {
        try {
            replay = InputRecording::read(given.replay);
        } catch (const InputRecording::Error& e) {
            return fail(2, e.what());
        }
        if (replay->edition != editionWord())
            return fail(2, given.replay.string() + ": a recording of the " + replay->edition +
                               " edition; this program is the " + editionWord() + " edition");
    }
    const RunOptions o = replay ? replayed(given, *replay) : given;
    const StartSeed::Choice seed = StartSeed::apply(o);

    // The configuration and the texts, read before anything is opened.
    std::optional<game::config::GameConfig> config;
    std::optional<game::config::StringTable> strings;
    try {
        const std::filesystem::path dir = platform::ShareDir::find() / platform::ShareDir::configFolder;
        config.emplace(game::config::GameConfig::load(dir));
        strings.emplace(game::config::StringTable::load(dir / game::config::StringTable::file));
    } catch (const platform::ShareDirError& e) {
        return fail(2, e.what());
    } catch (const game::config::ConfigError& e) {
        return fail(2, e.what());
    }

    // The one save store of the run.
    std::filesystem::path dataDir;
    std::unique_ptr<platform::GameLock> folderLock; // released after the store has closed
    std::shared_ptr<platform::SaveStore> store;
    try {
        dataDir = platform::DataDir::resolveAndCreate(o.dataDir);
        // One game per data folder, taken before the store is opened (or backed up).
        folderLock = std::make_unique<platform::GameLock>(dataDir);
        store = platform::SqliteSaveStore::openForGame(dataDir);
    } catch (const std::exception& e) {
        return fail(1, e.what());
    }
    CurrentStoreGuard storeGuard{platform::CurrentSaveStore::set(store)};
    const SoundSetup sound(*store);
    const ThumbnailLockstep thumbnails(o.fixedDt);

    std::unique_ptr<AppDisplay> display;
    try {
        display = std::make_unique<AppDisplay>(o, program, 1u << content::GameScene::stillLayer);
    } catch (const std::exception& e) {
        return fail(1, e.what());
    }
    render::Window& window = display->window();
    render::Renderer& renderer = display->renderer();

    engine::Scene scene;
    // The Chinese edition's share sheet, drawn over the game.
    std::unique_ptr<content::ShareSheetPresenter> share;
    std::unique_ptr<OutsideServices> services;
    try {
        services = std::make_unique<OutsideServices>(scene, dataDir, o.settings, o.ads,
                                                     edition::Edition::isChinese(), *store);
    } catch (const platform::SettingsError& e) {
        return fail(2, e.what());
    } catch (const std::exception& e) {
        return fail(1, e.what());
    }
    if (platform::LocalCnSdk* cn = services->cnSdk()) {
        share = std::make_unique<content::ShareSheetPresenter>(scene, *strings);
        cn->setShareSheetView(share.get());
    }

    InputMapper input(scene, glm::vec2(renderer.screenSize()));
    FrameLoop loop(o, scene, window, renderer, input);
    loop.services = services.get();
    // Esc: an ad card is closed by the loop itself; then the gallery; otherwise the game ends.
    auto handles = std::make_shared<content::GameScene::Handles>();
    input.actions.back = [&] {
        if (!content::GameScene::back(*handles))
            loop.requestQuit();
    };

    std::optional<GameAutoplay> autoplay;
    if (o.autoplayLevels) {
        autoplay.emplace(scene, handles, services.get(), GameAutoplay::choicesOf(o.choices));
        // What the autoplay does on each level's menu before it pours goes here, one errand each
        // (GameAutoplay::addMenuErrand).
        if (o.buyCones)
            autoplay->addMenuErrand(
                [errand = ConeShopErrand()](GameAutoplay& d) mutable { return errand(d); });
    }
    std::optional<MenuOpener> opener;
    if (!o.open.empty())
        opener.emplace(scene, handles, o.open);
    std::optional<LevelReport> report;
    if (autoplay || replay)
        report.emplace(*config, *store, handles, out);

    content::GameSceneContext context;
    context.config = &*config;
    context.strings = &*strings;
    context.chinese = edition::Edition::isChinese();
    context.testLvl = o.level.value_or(0);
    context.repeatableDraws = o.fixedDt; // a replay runs in fixed steps too
    context.dev = context.dev || o.dev;  // a debug build has the colour panel anyway
    input.actions.toggleDevPanel = [&] { content::GameScene::toggleDevPanel(*handles); };
    SceneHost host(scene, input, content::GameScene::factory(context, handles),
                   [&](engine::Scene&, InputMapper& in) {
                       for (size_t k = 0; k < 3; ++k)
                           in.keyButtons[k] = handles->tapButtons[k];
                       if (autoplay)
                           autoplay->loaded(scene.time().time());
                       if (opener)
                           opener->loaded(scene.time().time());
                       if (report)
                           report->loaded();
                   });
    loop.host = &host;

    InputRecording recording;
    if (!o.record.empty()) {
        recording.edition = editionWord();
        recording.seed = seed.seed;
        recording.width = int(input.screenSize().x);
        recording.height = int(input.screenSize().y);
        recording.ads = o.ads.empty() ? "settings" : o.ads;
        recording.level = o.level.value_or(0);
        loop.hooks.delivered = [&](int64_t frame, const render::Event& e) {
            recording.entries.push_back({frame, e});
        };
    }
    if (replay)
        loop.ignoreWindowInput = true;

    loop.hooks.beforeStep = [&](double next) {
        if (replay) {
            for (const render::Event& e : replay->eventsOf(loop.frames()))
                loop.deliver(e);
        } else if (autoplay) {
            for (const render::Event& e : autoplay->events(next, input.screenOrigin(), input.screenSize()))
                loop.deliver(e);
        } else if (opener) {
            for (const render::Event& e : opener->events(next, input.screenOrigin(), input.screenSize()))
                loop.deliver(e);
        }
    };
    int status = 0;
    loop.hooks.finished = [&] {
        // The pictures saved in the background are committed between frames.
        store->poll();
        if (report)
            report->observe();
        if (autoplay) {
            if (!autoplay->stuck().empty()) {
                err << program << ": the autoplay gave up: " << autoplay->stuck() << "\n";
                status = 1;
                return true;
            }
            return report->completed() >= *o.autoplayLevels && !loop.shotPending();
        }
        if (replay)
            return loop.frames() >= replay->frames;
        // A headless run that only wanted its picture ends once it is taken.
        return o.headless && !o.frames && o.at && !loop.shotPending();
    };

    // The frame-time overlay (F3), made once outside the loads, so it stays across them.
    const content::FrameTimesPanel::Handles times = content::FrameTimesPanel::build(scene);
    loop.overlay.panel = times.overlay;
    loop.overlay.text = times.text;
    loop.overlay.describe = [&handles](const FrameTimes& t) {
        int particles = 0, strands = 0;
        if (const cream::CreamDispenser* d = handles->rig.dispenser) {
            strands = int(d->strands.size());
            for (const auto& strand : d->strands)
                particles += int(strand.Particles.size());
        }
        return t.text(particles, strands);
    };

    try {
        host.load();
    } catch (const std::exception& e) {
        return fail(1, e.what());
    }
    const int loopStatus = loop.run(out, err, program);
    if (status == 0)
        status = loopStatus;
    store->flush();

    if (autoplay && status == 0 && report->completed() < *o.autoplayLevels)
        status = fail(1, "the run ended after " + std::to_string(report->completed()) + " of " +
                             std::to_string(*o.autoplayLevels) + " levels");
    if (opener && !opener->tapped())
        engine::Log::warning("--open " + o.open + ": the menu's button was never within a finger's reach");
    if (replay && status == 0 && loop.frames() < replay->frames)
        status = fail(1, "the replay ended at frame " + std::to_string(loop.frames()) + " of " +
                             std::to_string(replay->frames));
    if (!o.record.empty()) {
        recording.frames = loop.frames();
        try {
            recording.write(o.record);
            // The log, not the output: a replay prints exactly the lines its recording printed.
            engine::Log::info("recording: " + o.record.string() + " (" + std::to_string(recording.frames) +
                              " frames, " + std::to_string(recording.entries.size()) + " events)");
        } catch (const InputRecording::Error& e) {
            status = fail(1, e.what());
        }
    }
    return status;
}

} // namespace app
