#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "app/FrameTimes.h"
#include "app/InputMapper.h"
#include "app/RunOptions.h"
#include "engine/Ref.h"
#include "render/Letterbox.h"

namespace engine {
class Node;
class Scene;
namespace ui {
class Text;
}
} // namespace engine

namespace render {
class Renderer;
class Window;
} // namespace render

namespace app {

class OutsideServices;
class SceneHost;

/// The frame loop every program of the game runs (the pour sandbox now, the game next): window events to
/// input (pointer and tap keys in the scene's input phase, window keys and focus at once), pacing under
/// the software frame cap, which follows the engine's target frame rate whenever it changes (none in a
/// headless fixed-step run, which runs as fast as it can), real or fixed frame steps, no step while the
/// window is away, the picture drawn and shown, the F3 frame-time overlay and the --screenshot / --at
/// picture. The game is portrait in any window: the renderer keeps the picture to the `portrait` shapes
/// and the input follows it. A program fills in the hooks for what only it does.
class FrameLoop {
public:
    /// The shapes of the game's picture: the 1080 x 1920 canvas at its widest (a wider window, such as
    /// a landscape monitor, shows it with bars at the sides) and a 9 x 21 phone at its tallest (a taller
    /// window gets bars above and below); every phone shape between shows as it is.
    static constexpr render::Letterbox portrait{1080.f / 1920.f, 9.f / 21.f};

    /// The frame-time overlay: a panel shown while F3 has it on, and its text, refreshed every 10 frames.
    struct Overlay {
        engine::Ref<engine::Node> panel;                        ///< shown and hidden with F3 (or --show-fps)
        engine::Ref<engine::ui::Text> text;                     ///< the figures
        std::function<std::string(const FrameTimes&)> describe; ///< the text for the current averages
    };

    /// What a program adds to each frame.
    struct Hooks {
        /// Just before the step, with the game time the step will reach (the autoplay posts its touches).
        std::function<void(double nextTime)> beforeStep;
        /// After each frame: true ends the run. Once set, it alone decides when a run ends (with --frames
        /// and the window); otherwise a headless run that only wanted its --at picture ends once taken.
        std::function<bool()> finished;
        /// Milliseconds of the last frame's step spent building meshes (shown apart from the simulation).
        std::function<double()> meshMs;
        /// Every input event as it is delivered (deliver()), with the frame it goes into: a recording.
        std::function<void(int64_t frame, const render::Event&)> delivered;
    };

    /// A loop over a scene drawn by `renderer` into `window`, reading events into `input`. The window
    /// keys quit (Esc, close), toggle the overlay (F3) and fullscreen (F11, Alt+Enter); focus changes set
    /// the focus pause.
    FrameLoop(const RunOptions& options, engine::Scene& scene, render::Window& window,
              render::Renderer& renderer, InputMapper& input);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    Overlay overlay;
    Hooks hooks;
    /// The outside SDKs' stand-ins, when the program has them: their callbacks are pumped and their
    /// clocks ticked before each step, the drawn picture goes to their screen recorder, an ad card takes
    /// the keys, and focus changes reach the analytics relays.
    OutsideServices* services = nullptr;
    /// The host of a scene that reloads (the game's), when the program has one: after every step it
    /// binds a load that happened in it, before the next frame's input.
    SceneHost* host = nullptr;

    /// Runs until the window closes, Esc, --frames, the hooks or the picture end it; then takes the
    /// picture of the last frame when --screenshot came without --at. Returns 0, or 1 when the picture
    /// could not be written or the run ended before --at (the reason goes to `err`, named after
    /// `program`).
    int run(std::ostream& out, std::ostream& err, const std::string& program);

    /// Hands one input event to the game as the window's events go: while an ad card is up it takes the
    /// keys (Esc closes it); pointers and the tap keys go to the scene's input phase of the coming step;
    /// the window keys and focus changes act at once. Autoplay and replays deliver their events here too.
    void deliver(const render::Event& event);
    /// True while the window's own events are not delivered (a replay drives the input alone); the close
    /// button still ends the run.
    bool ignoreWindowInput = false;
    /// Ends the run after the current frame.
    void requestQuit() { _quit = true; }

    /// Frames stepped so far.
    int64_t frames() const { return _frames; }
    /// A --screenshot --at picture is asked for and not yet taken.
    bool shotPending() const;
    /// Game time the loop steps one frame of, for a real frame time of `realDt` seconds.
    float stepFor(double realDt) const;

private:
    void pollEvents();
    /// Whether this frame's picture is drawn: always in a window; headless only for a picture that is due.
    bool drawWanted() const;
    void followScreen();
    void takeShot(std::ostream& out);
    void showOverlay(int64_t frame);

    const RunOptions& _options;
    engine::Scene& _scene;
    render::Window& _window;
    render::Renderer& _renderer;
    InputMapper& _input;
    FrameTimes _times;
    bool _quit = false;
    bool _overlayOn = false;
    bool _shotTaken = false;
    bool _drawn = false; // this frame's picture was drawn
    std::string _shotError;
    double _renderMs = 0.0;
    double _lastRealDt = 0.0;
    int64_t _frames = 0;
};

} // namespace app
