/*
 * Runs the sandbox from configuration to exit status. The scene is built first, then the display,
 * then the save store and outside services, and last the input mapper and frame loop that refer to
 * them all. With autoplay, two loop hooks drive the pour: one posts scripted touches before a
 * step, the other decides when the run is over. Those touches go through the same InputMapper as
 * the loop is given, so the buttons are pressed by way of the input path.
 */
#include "app/SandboxApp.h"

#include <exception>
#include <iomanip>
#include <optional>

#include "app/AppDisplay.h"
#include "app/Autoplay.h"
#include "app/FrameLoop.h"
#include "app/FrameTimes.h"
#include "app/InputMapper.h"
#include "app/OutsideServices.h"
#include "content/scenes/CoordinatorNodes.h"
#include "content/scenes/sandbox/SandboxScene.h"
#include "cream/CreamDispenser.h"
#include "edition/Edition.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/config/ConfigError.h"
#include "platform/DataDir.h"
#include "platform/ShareDir.h"
#include "platform/SqliteSaveStore.h"
#include "platform/settings/SettingsError.h"
#include "render/RenderError.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace app {
namespace {

/// Centres of the three tap buttons in the window, where the autoplay lays its fingers.
std::array<engine::Vec2, 3> buttonCentres(content::SandboxScene& sandbox, const InputMapper& input) {
    std::array<engine::Vec2, 3> out{};
    // The layout is computed afresh on every call, so the fingers follow the buttons if the layout
    // changes.
    const auto elements = engine::ui::UiLayout::layout(sandbox.scene(), input.screenSize());
    for (size_t k = 0; k < 3; ++k) {
        const engine::ui::Button* b = sandbox.tapButtons()[k];
        // A slot without a button keeps the centre (0, 0).
        if (!b)
            continue;
        for (const auto& e : elements) {
            if (e.node == &b->node()) {
                // The centre is the mean of the four corners, a quarter of each: corners at x 100,
                // 200, 200 and 100 give 150. Adding the screen origin turns screen coordinates
                // into window coordinates.
                engine::Vec2 c(0.f);
                for (const auto& p : e.screenCorners())
                    c += p * 0.25f;
                out[k] = c + input.screenOrigin();
            }
        }
    }
    return out;
}

void printSummary(std::ostream& out, content::SandboxScene& sandbox, int64_t frames, double gameTime) {
    const cream::PourReport r = sandbox.pour().report();
    out << "pour summary (level " << sandbox.level() << ", " << sandbox.turns() << " turns)\n";
    out << "  completed: " << (r.completed ? "yes" : "no") << "\n";
    out << "  turns: " << r.turns << "\n";
    out << "  portions per slot: " << r.portions[0] << " " << r.portions[1] << " " << r.portions[2] << "\n";
    out << "  strands: " << r.strands << "\n";
    out << "  particles: " << r.particles << " (" << r.restingParticles << " landed)\n";
    out << "  strand joins: " << r.joins << "\n";
    out << "  frames: " << frames << ", game time " << std::fixed << std::setprecision(2) << gameTime
        << " s\n";
    out.unsetf(std::ios::fixed);
}

} // namespace

int SandboxApp::run(const RunOptions& o, std::ostream& out, std::ostream& err) {
    const std::string program = edition::Edition::programName();
    // An optional, so that the scene can be constructed inside the try block and still live until
    // the end of run(), as the loop, the services and the hooks keep references into it.
    std::optional<content::SandboxScene> sandboxStore;
    try {
        const std::filesystem::path config = platform::ShareDir::find() / platform::ShareDir::configFolder;
        sandboxStore.emplace(game::config::GameConfig::load(config),
                             game::config::StringTable::load(config / game::config::StringTable::file),
                             o.level.value_or(content::SandboxScene::defaultLevel));
    } catch (const platform::ShareDirError& e) {
        err << program << ": " << e.what() << "\n";
        return 2;
    } catch (const game::config::ConfigError& e) {
        err << program << ": " << e.what() << "\n";
        // A broken configuration and an unknown level both end with status 2, before any window is
        // opened.
        return 2;
    } catch (const std::out_of_range& e) {
        err << program << ": --level: " << e.what() << "\n";
        return 2;
    }
    content::SandboxScene& sandbox = *sandboxStore;
    if (o.closeUp)
        sandbox.closeUp();
    engine::Scene& scene = sandbox.scene();

    std::unique_ptr<AppDisplay> display;
    try {
        display = std::make_unique<AppDisplay>(o, program + " - pour sandbox",
                                               1u << content::SandboxScene::stillLayer);
    } catch (const std::exception& e) {
        err << program << ": " << e.what() << "\n";
        return 1;
    }
    render::Window& window = display->window();
    render::Renderer& renderer = display->renderer();

    // The save store, the outside SDKs' stand-ins and the coordinators (ads, analytics, consent).
    std::unique_ptr<platform::SaveStore> store;
    // Declared after the store and so destroyed before it, which OutsideServices requires of its
    // store.
    std::unique_ptr<OutsideServices> services;
    try {
        const std::filesystem::path dataDir = platform::DataDir::resolveAndCreate(o.dataDir);
        store = platform::SqliteSaveStore::openForGame(dataDir);
        services = std::make_unique<OutsideServices>(scene, dataDir, o.settings, o.ads,
                                                     edition::Edition::isChinese(), *store);
        // The coordinators are built once the OutsideServices constructor has installed the hub.
        content::CoordinatorNodes::build(scene, edition::Edition::isChinese());
    } catch (const platform::SettingsError& e) {
        err << program << ": " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        err << program << ": " << e.what() << "\n";
        return 1;
    }

    InputMapper input(scene, glm::vec2(renderer.screenSize()));
    // Binds the mapper's three key slots to the tap buttons in the same order.
    for (size_t k = 0; k < 3; ++k)
        input.keyButtons[k] = sandbox.tapButtons()[k];
    FrameLoop loop(o, scene, window, renderer, input);
    loop.services = services.get();
    loop.overlay.panel = sandbox.overlay();
    loop.overlay.text = sandbox.overlayText();
    loop.overlay.describe = [&sandbox](const FrameTimes& times) {
        const cream::PourReport r = sandbox.pour().report();
        return times.text(r.particles, r.strands);
    };
    loop.hooks.meshMs = [&sandbox] { return sandbox.meshMs(); };

    // The scripted pour: touches on the tap buttons at set game times, all lifted once the stack is
    // complete, then a short settle; a pour that never completes gives up.
    std::optional<Autoplay> autoplay;
    // Empty until the stack is complete, then the game time at which that was first seen.
    std::optional<double> completedAt;
    int status = 0;
    auto post = [&](const std::vector<render::Event>& events) {
        // Each event is captured by value, because the posted function may run after the vector is
        // gone.
        for (const render::Event& e : events)
            scene.postInput([&input, e] { input.handle(e); });
    };
    if (o.autoplay) {
        autoplay.emplace();
        loop.hooks.beforeStep = [&](double next) {
            post(autoplay->due(next, buttonCentres(sandbox, input)));
        };
        loop.hooks.finished = [&] {
            const double gameTime = scene.time().time();
            // The check on completedAt makes this happen once: the fingers are lifted a single
            // time and the settle time is not restarted.
            if (sandbox.completed() && !completedAt) {
                completedAt = gameTime;
                post(autoplay->liftAll(buttonCentres(sandbox, input)));
            }
            // A stack completed at 14.2 s ends the run at 14.8 s at the earliest, and later if a
            // screenshot is still to be taken.
            if (completedAt && gameTime >= *completedAt + settleSeconds && !loop.shotPending())
                return true;
            // Applies only while the stack is incomplete, so a late completion still gets its
            // settle time.
            if (!completedAt && gameTime > autoplayLimitSeconds) {
                err << program << ": the autoplay did not complete the stack in " << autoplayLimitSeconds
                    << " s of game time\n";
                status = 1;
                return true;
            }
            return false;
        };
    }

    const int loopStatus = loop.run(out, err, program);
    // A status of 1 set by the autoplay limit is kept even when the loop itself returns 0.
    if (status == 0)
        status = loopStatus;
    if (autoplay) {
        // Printed for failed pours too, so the counts show how far the pour got.
        printSummary(out, sandbox, loop.frames(), scene.time().time());
        // Covers a run stopped early, for example by --frames; the status check avoids a second
        // message after the time limit has already reported one.
        if (!sandbox.completed() && status == 0) {
            err << program << ": the run ended before the stack was complete\n";
            status = 1;
        }
    }
    return status;
}

} // namespace app
