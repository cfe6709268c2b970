/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into a list of Event
 * values in drawable pixels. Construction runs in a fixed order: hints, video subsystem, GL
 * attributes, window, context; destruction undoes it in reverse. A headless instance keeps a
 * hidden window just to carry the context and answers size questions from a stored size instead of
 * from SDL. Each poll compares the drawable size with the last one seen, so a resize is noticed
 * whatever caused it.
 */
#include "render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/Log.h"
#include "render/RenderError.h"
#include "render/WindowFit.h"

namespace render {
namespace {

// Top-row and keypad digits give the same key, as do Return and keypad Enter. A key not listed
// becomes Other; pollEvents() still passes its SDL code along in keyCode.
Event::Key mapKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_1:
    case SDLK_KP_1:
        return Event::Key::Num1;
    case SDLK_2:
    case SDLK_KP_2:
        return Event::Key::Num2;
    case SDLK_3:
    case SDLK_KP_3:
        return Event::Key::Num3;
    case SDLK_ESCAPE:
        return Event::Key::Escape;
    case SDLK_F2:
        return Event::Key::F2;
    case SDLK_F3:
        return Event::Key::F3;
    case SDLK_F11:
        return Event::Key::F11;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Event::Key::Enter;
    case SDLK_SPACE:
        return Event::Key::Space;
    default:
        return Event::Key::Other;
    }
}

/// Stops SDL's video as a window leaves it; the offscreen choice of a headless window was its alone, so a
/// later window (or display probe) picks its own driver.
void releaseVideo(bool headless) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (headless)
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

} // namespace

Window::Window(const WindowOptions& options) : _headless(options.headless) {
    if (_headless) {
        // The offscreen driver makes an EGL context (Mesa) without any display server.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // Touches arrive as fingers and mice as mice: no synthetic copies either way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // A constructor that throws never gets its destructor run, so each failure path from here on
    // releases what was acquired before it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        releaseVideo(_headless);
        throw RenderError(
            std::string("cannot start SDL video: ") + SDL_GetError() +
            (_headless ? "" : " (no display? run with --headless, or SDL_VIDEODRIVER=offscreen)"));
    }

    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both. The version asked for is ES 3.0 with gles set, otherwise 3.3 core.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    int w = options.width, h = options.height;
    int x = int(SDL_WINDOWPOS_CENTERED), y = int(SDL_WINDOWPOS_CENTERED);
    if (_headless) {
        // The picture goes to a target of the asked size; the window only carries the context.
        flags |= SDL_WINDOW_HIDDEN;
        // At least 1x1, so a zero or negative request still gives a valid picture size: 0x600
        // becomes 1x600.
        _headlessSize = {std::max(w, 1), std::max(h, 1)};
        w = h = 16;
    } else {
        // Lets the drawable have more pixels than the window has screen units; pollEvents() scales
        // mouse positions to make up for the difference.
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        // Wholly on the screen, title bar and all (also the size fullscreen returns to).
        SDL_Rect usable{0, 0, 0, 0};
        // On failure the usable area stays empty, so the fit below keeps the asked size and the
        // position stays centred by SDL.
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
            engine::Log::warning(std::string("window: cannot ask the display for its size (") +
                                 SDL_GetError() + "); opening " + std::to_string(w) + "x" +
                                 std::to_string(h));
        const WindowFit::Area area{{usable.x, usable.y}, {usable.w, usable.h}};
        const WindowFit::Result fit = WindowFit::fit({w, h}, options.sizeGiven, area);
        if (fit.shrunk)
            engine::Log::info(WindowFit::shrunkMessage({w, h}, fit, area));
        w = fit.size.x;
        h = fit.size.y;
        if (area.size.x > 0 && area.size.y > 0) {
            x = fit.position.x;
            y = fit.position.y;
        }
        if (options.resizable)
            flags |= SDL_WINDOW_RESIZABLE;
        if (options.fullscreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    _window = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
    if (!_window) {
        // Copied before the clean-up, because later SDL calls may overwrite the error text.
        const std::string why = SDL_GetError();
        releaseVideo(_headless);
        throw RenderError(
            "cannot open a window (" +
            std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "no video driver") +
            "): " + why);
    }
    _context = SDL_GL_CreateContext(_window);
    // Keeps the first failure's reason, since the ES attempt below may replace SDL's error; if
    // both fail, the exception carries both reasons.
    std::string why = _context ? "" : SDL_GetError();
    if (!_context && !options.gles) {
        // Where desktop GL 3.3 is missing (phones, small boards), OpenGL ES 3.0 runs the same shaders.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        _context = SDL_GL_CreateContext(_window);
        if (!_context)
            why += std::string("; OpenGL ES 3.0: ") + SDL_GetError();
    }
    if (!_context) {
        SDL_DestroyWindow(_window);
        releaseVideo(_headless);
        throw RenderError(std::string("cannot create an OpenGL ") +
                          (options.gles ? "ES 3.0" : "3.3 core or ES 3.0") + " context: " + why);
    }
    SDL_GL_MakeCurrent(_window, _context);
    if (!_headless)
        SDL_GL_SetSwapInterval(0); // the frame limiter paces frames
    _fullscreen = options.fullscreen && !_headless;
    // The starting size counts as already known, so the first poll reports Resized only if the
    // size has changed since opening.
    _lastDrawable = drawableSize();
    engine::Log::info("render: " + glDescription() + (_headless ? " (offscreen)" : ""));
}

// The context goes before the window it was made for, and the video subsystem last, as both depend
// on it.
Window::~Window() {
    if (_context)
        SDL_GL_DeleteContext(_context);
    if (_window)
        SDL_DestroyWindow(_window);
    releaseVideo(_headless);
}

glm::ivec2 Window::drawableSize() const {
    if (_headless)
        return _headlessSize;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

// When headless this equals drawableSize(), so the mouse scale in pollEvents() comes out as 1.
glm::ivec2 Window::windowSize() const {
    if (_headless)
        return _headlessSize;
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

// The headless size changes at once, and the next pollEvents() reports it as Resized just like a
// real window's.
void Window::setSize(int width, int height) {
    if (_headless)
        _headlessSize = {std::max(width, 1), std::max(height, 1)};
    else
        SDL_SetWindowSize(_window, width, height);
}

// The flag changes only after SDL has accepted the switch, so after a failure it still tells the
// real state and the same call can be tried again.
void Window::setFullscreen(bool on) {
    if (_headless || on == _fullscreen)
        return;
    if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::Log::warning(std::string("fullscreen switch failed: ") + SDL_GetError());
        return;
    }
    _fullscreen = on;
}

// Both sizes are read once, so all events of one call share one scale. With a 540x1170 window and
// a 1080x2340 drawable, the scale is 2 and a click at (100, 200) is reported at (200, 400). A zero
// window size falls back to 1 to avoid dividing by zero.
std::vector<Event> Window::pollEvents() {
    std::vector<Event> out;
    const glm::ivec2 ws = windowSize();
    const glm::ivec2 ds = drawableSize();
    // Mouse positions come in window units; the picture is in drawable pixels.
    const float sx = ws.x > 0 ? float(ds.x) / float(ws.x) : 1.f;
    const float sy = ws.y > 0 ? float(ds.y) / float(ws.y) : 1.f;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Event ev;
        switch (e.type) {
        case SDL_QUIT:
            _quit = true;
            ev.type = Event::Type::Quit;
            out.push_back(ev);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Skips mouse events that SDL makes out of touches; the finger events already report
            // them, and one tap would otherwise count twice.
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break;
            ev.type = e.type == SDL_MOUSEBUTTONDOWN ? Event::Type::MouseDown : Event::Type::MouseUp;
            ev.x = float(e.button.x) * sx;
            ev.y = float(e.button.y) * sy;
            ev.button = e.button.button;
            out.push_back(ev);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            ev.type = Event::Type::MouseMove;
            ev.x = float(e.motion.x) * sx;
            ev.y = float(e.motion.y) * sy;
            out.push_back(ev);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID)
                break;
            ev.type = Event::Type::MouseWheel;
            int mx = 0, my = 0;
            // The position is asked of SDL here, so it is where the mouse was at the last
            // processed event, not necessarily where the wheel turned.
            SDL_GetMouseState(&mx, &my);
            ev.x = float(mx) * sx;
            ev.y = float(my) * sy;
            // A flipped (natural scrolling) wheel reports reversed signs; negating them gives one
            // direction for both settings. A flipped -1 becomes 1.
            ev.wheel = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f);
            out.push_back(ev);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            ev.type = e.type == SDL_FINGERDOWN ? Event::Type::FingerDown
                      : e.type == SDL_FINGERUP ? Event::Type::FingerUp
                                               : Event::Type::FingerMove;
            // Finger positions are fractions of the window.
            ev.x = e.tfinger.x * float(ds.x);
            ev.y = e.tfinger.y * float(ds.y);
            ev.fingerId = int64_t(e.tfinger.fingerId);
            out.push_back(ev);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.type = e.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
            ev.keyCode = e.key.keysym.sym;
            ev.key = mapKey(e.key.keysym.sym);
            ev.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            ev.repeat = e.key.repeat != 0;
            out.push_back(ev);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                // Minimising can bring both a focus loss and a minimise event; the flag lets just
                // the first through, and the gain side below works the same way.
                if (!_focusLost) {
                    _focusLost = true;
                    ev.type = Event::Type::FocusLost;
                    out.push_back(ev);
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
                if (_focusLost) {
                    _focusLost = false;
                    ev.type = Event::Type::FocusGained;
                    out.push_back(ev);
                }
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
    // Checked after the queue is empty, so several size changes within one call give a single
    // Resized event, last in the list, with the final size.
    const glm::ivec2 now = drawableSize();
    if (now != _lastDrawable) {
        _lastDrawable = now;
        Event ev;
        ev.type = Event::Type::Resized;
        ev.width = now.x;
        ev.height = now.y;
        out.push_back(ev);
    }
    return out;
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(_window, _context);
}

// Epoxy answers for the context that is current, so this window's context must be current when
// this is called.
bool Window::gles() const {
    return !epoxy_is_desktop_gl();
}

void Window::swap() {
    if (!_headless)
        SDL_GL_SwapWindow(_window);
}

void Window::setTitle(const std::string& title) {
    SDL_SetWindowTitle(_window, title.c_str());
}

bool Window::softwareRenderer() const {
    // glGetString returns null when it fails, for instance without a current context; the empty
    // name then matches nothing and the answer is false.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string r = renderer ? renderer : "";
    return r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
           r.find("SwiftShader") != std::string::npos;
}

std::string Window::glDescription() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " / " + (renderer ? renderer : "?");
}

} // namespace render
