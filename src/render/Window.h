#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "render/Event.h"

struct SDL_Window;

namespace render {

/// How to open the window.
struct WindowOptions {
    int width = 540; ///< window size in screen units (portrait by default); headless: picture size in pixels
    int height = 1170;      ///< see width
    bool sizeGiven = false; ///< the size was asked for: kept unless larger than the display (WindowFit);
                            ///< otherwise only its shape is, at nine tenths of the display's height
    std::string title = "softserve";
    bool headless = false;   ///< offscreen context with no display (SDL's offscreen driver, EGL)
    bool fullscreen = false; ///< start in desktop fullscreen
    bool resizable = true;
    bool gles = false; ///< ask for OpenGL ES 3.0 straight away (checks that the renderer keeps to it)
};

/// The SDL window and its OpenGL context (3.3 core, kept to what OpenGL ES 3.0 has), or, with the same
/// code, an offscreen context when headless: then the picture is drawn into a target of the asked size
/// and nothing is shown. Owns SDL's video subsystem while it exists; one window per process.
class Window {
public:
    /// Opens the window and makes its context current; throws RenderError with SDL's reason when no
    /// context can be made.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool headless() const { return _headless; }
    /// Size of the picture in pixels (the drawable size: larger than the window size on HiDPI screens).
    glm::ivec2 drawableSize() const;
    /// Window size in screen units.
    glm::ivec2 windowSize() const;
    /// Resizes the window (headless: the picture size).
    void setSize(int width, int height);

    bool fullscreen() const { return _fullscreen; }
    /// Switches desktop fullscreen on or off (the app binds it to F11 and Alt+Enter).
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!_fullscreen); }

    /// Takes every pending event from SDL, in order. Focus and quit events also update focusLost() and
    /// quitRequested(); resizes are reported once per new size.
    std::vector<Event> pollEvents();
    /// True while the window has lost focus or is minimised; the app pauses the frame step meanwhile.
    bool focusLost() const { return _focusLost; }
    bool quitRequested() const { return _quit; }

    /// Makes this window's GL context the current one (after another window was opened).
    void makeCurrent();
    /// True when the context is OpenGL ES.
    bool gles() const;

    /// Shows the finished frame (no-op when headless).
    void swap();
    void setTitle(const std::string& title);

    /// True when GL runs on the CPU (Mesa llvmpipe or softpipe, SwiftShader): fill rate is scarce there.
    bool softwareRenderer() const;
    /// Description of the GL implementation ("4.5 (Core Profile) Mesa ... / llvmpipe").
    std::string glDescription() const;

private:
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _headless = false;
    bool _fullscreen = false;
    bool _focusLost = false;
    bool _quit = false;
    glm::ivec2 _headlessSize{0};
    glm::ivec2 _lastDrawable{0};
};

} // namespace render
