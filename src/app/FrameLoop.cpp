#include "app/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iomanip>

#include "app/OutsideServices.h"
#include "app/SceneHost.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Text.h"
#include "platform/PngCodec.h"
#include "render/FrameLimiter.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/// Pointer and tap-key events belong to the scene's input phase; the rest is the loop's own business.
bool isGameInput(const render::Event& e) {
    using T = render::Event::Type;
    using K = render::Event::Key;
    return e.type == T::MouseDown || e.type == T::MouseUp || e.type == T::FingerDown ||
           e.type == T::FingerUp || e.type == T::FingerMove || e.type == T::MouseMove ||
           e.type == T::MouseWheel || e.type == T::KeyUp ||
           (e.type == T::KeyDown && (e.key == K::Num1 || e.key == K::Num2 || e.key == K::Num3));
}

} // namespace

FrameLoop::FrameLoop(const RunOptions& options, engine::Scene& scene, render::Window& window,
                     render::Renderer& renderer, InputMapper& input)
    : _options(options), _scene(scene), _window(window), _renderer(renderer), _input(input),
      _overlayOn(options.showFps) {
    _renderer.setLetterbox(portrait);
    followScreen();
    _input.actions.resized = [this](int, int) { followScreen(); };
    _input.actions.back = [this] { _quit = true; };
    _input.actions.quit = [this] { _quit = true; };
    _input.actions.toggleOverlay = [this] { _overlayOn = !_overlayOn; };
    _input.actions.toggleFullscreen = [this] { _window.toggleFullscreen(); };
    _input.actions.focus = [this](bool has) {
        _scene.time().setFocusPaused(!has);
        engine::Services::audio().setPaused(!has); // the sound waits with the game
        // Behaviours hear the app going to the background and coming back.
        if (has)
            _scene.notifyResume();
        else
            _scene.notifyPause();
        if (services)
            services->focusChanged(has);
    };
}

FrameLoop::~FrameLoop() {
    _scene.setRenderHook({});
}

bool FrameLoop::shotPending() const {
    return !_options.screenshot.empty() && _options.at && !_shotTaken;
}

float FrameLoop::stepFor(double realDt) const {
    return _options.fixedDt ? float(RunOptions::fixedStep) : float(std::min(realDt, 0.25));
}

void FrameLoop::deliver(const render::Event& e) {
    using T = render::Event::Type;
    if (hooks.delivered)
        hooks.delivered(_frames, e);
    if (services && services->cardShowing() && (e.type == T::KeyDown || e.type == T::KeyUp)) {
        // An ad card takes every key: the back key closes it, the others go nowhere.
        if (e.type == T::KeyDown && e.key == render::Event::Key::Escape)
            services->closeCard();
        return;
    }
    if (isGameInput(e))
        _scene.postInput([this, e] { _input.handle(e); });
    else
        _input.handle(e);
}

void FrameLoop::pollEvents() {
    // Window keys, focus and resizes act at once (also while the step is paused).
    for (const render::Event& e : _window.pollEvents()) {
        if (ignoreWindowInput) {
            if (e.type == render::Event::Type::Quit)
                _quit = true;
            continue;
        }
        deliver(e);
    }
    if (_window.quitRequested())
        _quit = true;
    followScreen();
}

bool FrameLoop::drawWanted() const {
    if (!_options.headless)
        return true;
    return shotPending() && _scene.time().time() + 1e-9 >= *_options.at;
}

void FrameLoop::followScreen() {
    const render::Letterbox::Rect r = _renderer.screenRect();
    _input.setScreenRect(glm::vec2(r.origin), glm::vec2(r.size));
}

void FrameLoop::takeShot(std::ostream& out) {
    // The picture of the frame whose game time first reaches --at, read before it is shown.
    try {
        const engine::RgbaImage image = _renderer.readScreen();
        platform::PngCodec::writeFile(_options.screenshot, image);
        out << "screenshot: " << _options.screenshot.string() << " (" << image.width() << "x"
            << image.height() << ", game time " << std::fixed << std::setprecision(2) << _scene.time().time()
            << " s)\n";
        out.unsetf(std::ios::fixed);
    } catch (const std::exception& e) {
        _shotError = e.what();
    }
    _shotTaken = true;
}

void FrameLoop::showOverlay(int64_t frame) {
    if (overlay.panel)
        overlay.panel->setActive(_overlayOn);
    if (_overlayOn && frame % 10 == 0 && overlay.text && overlay.describe)
        overlay.text->text = overlay.describe(_times);
}

int FrameLoop::run(std::ostream& out, std::ostream& err, const std::string& program) {
    _scene.setRenderHook([this, &out] {
        // Headless, nobody sees the screen: it is drawn only for a picture (render textures, such as the
        // target and gallery pictures, are drawn by the game whenever it asks).
        if (!drawWanted())
            return;
        _drawn = true;
        const auto t0 = Clock::now();
        _renderer.renderFrame(_scene);
        if (services)
            services->afterDraw(_renderer.drawableSize(), _lastRealDt);
        _renderMs = msSince(t0);
        if (shotPending() && _scene.time().time() + 1e-9 >= *_options.at)
            takeShot(out);
    });
    if (overlay.panel)
        overlay.panel->setActive(_overlayOn);

    render::FrameLimiter limiter(_scene.time().targetFrameRate());
    const bool paced = !(_options.headless && _options.fixedDt); // headless fixed-step runs as fast as it can
    auto frameStart = Clock::now();
    while (!_quit) {
        if (_options.frames && _frames >= *_options.frames)
            break;
        pollEvents();
        // The cap follows the engine's target frame rate whenever the game changes it.
        if (limiter.rate() != _scene.time().targetFrameRate())
            limiter.setRate(_scene.time().targetFrameRate());
        const double realDt = paced ? limiter.wait() : 0.0;
        const float dt = stepFor(realDt);
        // The stand-ins' cards run on real time; a fixed-step run gives them its fixed step.
        _lastRealDt = _options.fixedDt ? double(dt) : realDt;
        if (services)
            services->beforeStep(_lastRealDt);
        if (hooks.beforeStep)
            hooks.beforeStep(_scene.time().time() + dt);

        if (_scene.time().focusPaused()) {
            // Away from the window: no step and no new picture; the frame cap keeps the loop idle.
            frameStart = Clock::now();
            continue;
        }
        const auto t0 = Clock::now();
        _renderMs = 0.0;
        _drawn = false;
        _scene.step(dt);
        if (host)
            host->afterStep();
        const double stepMs = msSince(t0);
        ++_frames;
        if (_drawn)
            _renderer.present();

        const auto now = Clock::now();
        FrameTimes::Sample sample;
        sample.frameMs = std::chrono::duration<double, std::milli>(now - frameStart).count();
        frameStart = now;
        const render::FrameStats& stats = _renderer.lastFrame();
        sample.meshMs = hooks.meshMs ? hooks.meshMs() : 0.0;
        sample.uploadMs = stats.uploadMs;
        sample.drawMs = stats.drawMs;
        sample.uiMs = stats.uiMs;
        sample.simMs = std::max(0.0, stepMs - _renderMs - sample.meshMs);
        _times.add(sample);
        showOverlay(_frames);

        if (hooks.finished) {
            if (hooks.finished())
                break;
        } else if (_options.headless && !_options.frames && _options.at && _shotTaken) {
            break; // a headless run that only wanted its picture
        }
    }

    int status = 0;
    if (!_options.screenshot.empty() && !_options.at && !_shotTaken) {
        // No time given: the picture of the last frame.
        _renderer.renderFrame(_scene);
        takeShot(out);
    }
    if (!_options.screenshot.empty() && !_shotTaken) {
        err << program << ": the run ended at " << _scene.time().time() << " s of game time, before --at "
            << *_options.at << "; no screenshot was written\n";
        status = 1;
    }
    if (!_shotError.empty()) {
        err << program << ": cannot write the screenshot " << _options.screenshot.string() << ": "
            << _shotError << "\n";
        status = 1;
    }
    _scene.setRenderHook({});
    return status;
}

} // namespace app
