#include "app/SandboxApp.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <iomanip>
#include <optional>

#include "app/Autoplay.h"
#include "app/Edition.h"
#include "app/FrameTimes.h"
#include "app/InputMapper.h"
#include "content/SandboxScene.h"
#include "cream/CreamDispenser.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/config/ConfigError.h"
#include "platform/PngCodec.h"
#include "render/FrameLimiter.h"
#include "render/RenderError.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/// Centres of the three tap buttons on the screen, where the autoplay lays its fingers.
std::array<engine::Vec2, 3> buttonCentres(content::SandboxScene& sandbox, engine::Vec2 screen) {
    std::array<engine::Vec2, 3> out{};
    const auto elements = engine::ui::UiLayout::layout(sandbox.scene(), screen);
    for (size_t k = 0; k < 3; ++k) {
        const engine::ui::Button* b = sandbox.tapButtons()[k];
        if (!b)
            continue;
        for (const auto& e : elements) {
            if (e.node == &b->node()) {
                engine::Vec2 c(0.f);
                for (const auto& p : e.screenCorners())
                    c += p * 0.25f;
                out[k] = c;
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
    out << "  frames: " << frames << ", game time " << std::fixed << std::setprecision(2) << gameTime
        << " s\n";
    out.unsetf(std::ios::fixed);
}

} // namespace

int SandboxApp::run(const RunOptions& o, std::ostream& out, std::ostream& err) {
    const std::string program = Edition::programName;
    std::optional<content::SandboxScene> sandboxStore;
    try {
        sandboxStore.emplace(game::config::GameConfig::load(),
                             o.level.value_or(content::SandboxScene::defaultLevel));
    } catch (const game::config::ConfigError& e) {
        err << program << ": " << e.what() << "\n";
        return 2;
    } catch (const std::out_of_range& e) {
        err << program << ": --level: " << e.what() << "\n";
        return 2;
    }
    content::SandboxScene& sandbox = *sandboxStore;
    engine::Scene& scene = sandbox.scene();

    std::unique_ptr<render::Window> window;
    std::unique_ptr<render::Renderer> renderer;
    try {
        render::WindowOptions wo;
        wo.width = o.width;
        wo.height = o.height;
        wo.headless = o.headless;
        wo.fullscreen = o.fullscreen;
        wo.title = program + " - pour sandbox";
        window = std::make_unique<render::Window>(wo);
        renderer = std::make_unique<render::Renderer>(*window);
        // The shop, counter, cone and machine housing stand still: drawn once, copied every frame.
        renderer->setCachedLayers(1u << content::SandboxScene::stillLayer);
    } catch (const std::exception& e) {
        err << program << ": " << e.what() << "\n";
        return 1;
    }

    InputMapper input(scene, glm::vec2(renderer->screenSize()));
    for (size_t k = 0; k < 3; ++k)
        input.keyButtons[k] = sandbox.tapButtons()[k];
    bool quit = false;
    bool overlayOn = o.showFps;
    input.actions.back = [&] { quit = true; };
    input.actions.quit = [&] { quit = true; };
    input.actions.toggleOverlay = [&] { overlayOn = !overlayOn; };
    input.actions.toggleFullscreen = [&] { window->toggleFullscreen(); };
    input.actions.focus = [&](bool has) { scene.time().setFocusPaused(!has); };
    sandbox.overlay().setActive(overlayOn);

    std::optional<Autoplay> autoplay;
    if (o.autoplay)
        autoplay.emplace();

    // The picture of the frame whose game time first reaches --at, read before it is shown.
    bool shotTaken = false;
    std::string shotError;
    auto takeShot = [&] {
        try {
            const engine::RgbaImage image = renderer->readScreen();
            platform::PngCodec::writeFile(o.screenshot, image);
            out << "screenshot: " << o.screenshot.string() << " (" << image.width() << "x" << image.height()
                << ", game time " << std::fixed << std::setprecision(2) << scene.time().time() << " s)\n";
            out.unsetf(std::ios::fixed);
        } catch (const std::exception& e) {
            shotError = e.what();
        }
        shotTaken = true;
    };
    double renderMs = 0.0;
    scene.setRenderHook([&] {
        const auto t0 = Clock::now();
        renderer->renderFrame(scene);
        renderMs = msSince(t0);
        if (!o.screenshot.empty() && o.at && !shotTaken && scene.time().time() + 1e-9 >= *o.at)
            takeShot();
    });

    render::FrameLimiter limiter(scene.time().targetFrameRate());
    FrameTimes times;
    const bool paced = !(o.headless && o.fixedDt); // headless fixed-step runs as fast as it can
    std::optional<double> completedAt;
    int64_t frames = 0;
    auto frameStart = Clock::now();
    int status = 0;

    while (!quit) {
        if (o.frames && frames >= *o.frames)
            break;
        // Window events: pointer and tap keys go to the scene's input phase; the window keys, focus and
        // resizes are the loop's own business and act at once (also while the step is paused).
        for (const render::Event& e : window->pollEvents()) {
            using T = render::Event::Type;
            const bool gameInput = e.type == T::MouseDown || e.type == T::MouseUp ||
                                   e.type == T::FingerDown || e.type == T::FingerUp ||
                                   e.type == T::FingerMove || e.type == T::MouseMove ||
                                   e.type == T::MouseWheel || e.type == T::KeyUp ||
                                   (e.type == T::KeyDown &&
                                    (e.key == render::Event::Key::Num1 || e.key == render::Event::Key::Num2 ||
                                     e.key == render::Event::Key::Num3));
            if (gameInput)
                scene.postInput([&input, e] { input.handle(e); });
            else
                input.handle(e);
        }
        if (window->quitRequested())
            quit = true;
        input.setScreenSize(glm::vec2(renderer->screenSize()));

        const double realDt = paced ? limiter.wait() : 0.0;
        const float dt = o.fixedDt ? float(RunOptions::fixedStep) : float(std::min(realDt, 0.25));
        if (autoplay) {
            const double next = scene.time().time() + dt;
            for (const render::Event& e : autoplay->due(next, buttonCentres(sandbox, input.screenSize())))
                scene.postInput([&input, e] { input.handle(e); });
        }

        if (scene.time().focusPaused()) {
            // Away from the window: no step and no new picture; the frame cap keeps the loop idle.
            frameStart = Clock::now();
            continue;
        }
        const auto t0 = Clock::now();
        renderMs = 0.0;
        scene.step(dt);
        const double stepMs = msSince(t0);
        ++frames;
        renderer->present();

        const auto now = Clock::now();
        FrameTimes::Sample sample;
        sample.frameMs = std::chrono::duration<double, std::milli>(now - frameStart).count();
        frameStart = now;
        const render::FrameStats& stats = renderer->lastFrame();
        sample.meshMs = sandbox.meshMs();
        sample.uploadMs = stats.uploadMs;
        sample.drawMs = stats.drawMs;
        sample.uiMs = stats.uiMs;
        sample.simMs = std::max(0.0, stepMs - renderMs - sample.meshMs);
        times.add(sample);
        sandbox.overlay().setActive(overlayOn);
        if (overlayOn && frames % 10 == 0) {
            const cream::PourReport r = sandbox.pour().report();
            sandbox.overlayText().text = times.text(r.particles, r.strands);
        }

        const double gameTime = scene.time().time();
        const bool shotPending = !o.screenshot.empty() && o.at && !shotTaken;
        if (autoplay) {
            if (sandbox.completed() && !completedAt) {
                completedAt = gameTime;
                for (const render::Event& e : autoplay->liftAll(buttonCentres(sandbox, input.screenSize())))
                    scene.postInput([&input, e] { input.handle(e); });
            }
            if (completedAt && gameTime >= *completedAt + settleSeconds && !shotPending)
                break;
            if (!completedAt && gameTime > autoplayLimitSeconds) {
                err << program << ": the autoplay did not complete the stack in " << autoplayLimitSeconds
                    << " s of game time\n";
                status = 1;
                break;
            }
        } else if (o.headless && !o.frames && o.at && shotTaken) {
            break; // a headless run that only wanted its picture
        }
    }

    if (!o.screenshot.empty() && !o.at && !shotTaken) {
        // No time given: the picture of the last frame.
        renderer->renderFrame(scene);
        takeShot();
    }
    if (!o.screenshot.empty() && !shotTaken) {
        err << program << ": the run ended at " << scene.time().time() << " s of game time, before --at "
            << *o.at << "; no screenshot was written\n";
        status = 1;
    }
    if (!shotError.empty()) {
        err << program << ": cannot write the screenshot " << o.screenshot.string() << ": " << shotError
            << "\n";
        status = 1;
    }
    if (autoplay) {
        printSummary(out, sandbox, frames, scene.time().time());
        if (!sandbox.completed() && status == 0) {
            err << program << ": the run ended before the stack was complete\n";
            status = 1;
        }
    }
    scene.setRenderHook({});
    return status;
}

} // namespace app
