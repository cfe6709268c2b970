#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/RgbaImage.h"
#include "render/FrameStats.h"
#include "render/Letterbox.h"

namespace engine {
class Camera;
class Material;
class Mesh;
class RenderTexture;
class Scene;
} // namespace engine

namespace render {

class MeshCache;
class ShaderLibrary;
class TargetCache;
class TextCache;
class TextureCache;
class Window;

/// Draws scenes with the window's GL context: every active camera of a scene in depth order (or one
/// camera into a render target), each with the scene's particle effects after its meshes, then the UI
/// canvases on top (UI effects among them), scaled from their reference size to the picture. The screen
/// picture (3D and UI alike) lies in the part of the window its letterbox gives it, with bars in the
/// first screen camera's clear colour around it. While it exists, engine cameras can render themselves
/// (Camera::render) and render textures can be read back (RenderTexture::readPixels) through it.
class Renderer {
public:
    /// Builds the shaders with the window's context; throws RenderError when they do not build.
    explicit Renderer(Window& window);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Window& window() { return _window; }
    /// Size of the game's screen picture in pixels: the letterboxed part of the window's drawable
    /// picture (all of it while the window has an allowed shape). The scene's screen size.
    glm::ivec2 screenSize() const;
    /// Where the game's screen picture lies in the drawable picture (pixels from the top left).
    Letterbox::Rect screenRect() const;
    /// Size of the window's whole drawable picture in pixels, bars included (what readScreen returns).
    glm::ivec2 drawableSize() const;
    /// The shapes the screen picture may take; other window shapes get bars (none: the whole window).
    void setLetterbox(Letterbox letterbox) { _letterbox = letterbox; }
    const Letterbox& letterbox() const { return _letterbox; }

    /// One whole frame: every enabled camera with a target texture draws into it, then the cameras
    /// without one draw to the screen, each group in order of depth, then the UI goes on top. Disable
    /// a camera to draw it only when asked (Camera::render).
    void renderFrame(const engine::Scene& scene);
    /// Draws the scene through one camera: into `target` when given, else into the camera's target
    /// texture, else to the screen. Nodes on layers outside the camera's culling mask are skipped.
    void renderScene(const engine::Scene& scene, const engine::Camera& camera,
                     engine::RenderTexture* target = nullptr);
    /// Draws every active canvas of the scene over the whole of `target` (none: the screen).
    void renderUi(const engine::Scene& scene, engine::RenderTexture* target = nullptr);

    /// The whole drawable picture, bars included, rows from the top.
    engine::RgbaImage readScreen();
    /// The picture of a render texture, rows from the top.
    engine::RgbaImage readPixels(const engine::RenderTexture& target);

    /// Ends the frame: waits for the GPU (counted as draw time), shows the picture, frees the GL side of
    /// meshes and textures that are gone, and starts the counters of the next frame.
    void present();

    /// Fraction of the screen resolution at which renderFrame draws the 3D picture (0.25 to 1); the
    /// picture is then stretched to the screen and the UI drawn sharp on top. Below 1 it trades detail
    /// for speed on slow (software) renderers.
    void setRenderScale(float scale);
    float renderScale() const { return _renderScale; }

    /// Layers (bit n for layer n) whose nodes stand still: a shop's wall, shelves and counter. Screen
    /// cameras that clear to a colour draw those nodes once into a picture of their own, with its depth,
    /// and start every frame from a copy of it, drawing only the other layers on top; so the still
    /// backdrop costs one copy per frame instead of its fill. The picture is drawn again by itself when
    /// the view, the picture size, the light, the fog or any of those nodes changes: activity, place,
    /// mesh (by its version), material (by its version, so any property written in place counts) or
    /// the pictures it samples (a render texture whenever a camera drew into one). One picture is kept:
    /// two screen cameras that both see cached layers redraw it every frame. Things on other layers are
    /// depth-tested against the copy, so they may stand behind cached ones, but not behind cached
    /// transparent ones.
    void setCachedLayers(uint32_t mask);
    uint32_t cachedLayers() const { return _cachedLayers; }
    /// False once GL refused to copy the cached picture to the screen (then every layer is drawn).
    bool cachedLayersWork() const { return !_cacheBroken; }
    /// Times the cached layers were drawn since the renderer started.
    uint64_t cachedLayerDraws() const { return _cacheDraws; }

    /// Counters of the last presented frame.
    const FrameStats& lastFrame() const { return _last; }
    /// Counters of the frame in progress.
    const FrameStats& currentFrame() const { return _current; }

    /// Mesh uploads since the renderer started (each new or changed mesh counts once).
    uint64_t meshUploadCount() const;
    /// Meshes that hold GL buffers now.
    size_t residentMeshCount() const;
    TextCache& text() { return *_text; }

private:
    struct Binding;
    struct DrawItem;
    void bindTarget(engine::RenderTexture* target, glm::ivec2& size);
    void clearBars(const engine::Scene& scene);
    void clearPass();
    glm::ivec2 scaledSize() const;
    void drawLayers(const engine::Scene& scene, const engine::Camera& camera, const Binding& frame,
                    uint32_t layers, bool clear);
    bool drawFromCache(const engine::Scene& scene, const engine::Camera& camera, const Binding& frame,
                       glm::ivec2 size, uint32_t layers);
    void drawItem(const DrawItem& item, const Binding& frame);
    void drawShadows(const std::vector<DrawItem>& items, const Binding& frame);

    Window& _window;
    std::unique_ptr<ShaderLibrary> _shaders;
    std::unique_ptr<TargetCache> _targets;
    std::unique_ptr<TextureCache> _textures;
    std::unique_ptr<MeshCache> _meshes;
    std::unique_ptr<TextCache> _text;
    std::shared_ptr<engine::Mesh> _shadowQuad;
    std::unique_ptr<class UiRenderer> _ui;
    std::unique_ptr<class ParticleRenderer> _particles;
    float _renderScale = 1.f;
    Letterbox _letterbox;
    glm::ivec4 _pass{0, 0, 1,
                     1};      ///< the bound pass's rectangle in its framebuffer (GL: x, y from below, w, h)
    bool _scaledPass = false; ///< screen cameras draw into the reduced picture
    uint32_t _cachedLayers = 0;
    uint64_t _targetDraws = 0; ///< camera passes into render textures so far
    uint64_t _cacheKey = 0;    ///< what the cached picture shows (0: nothing yet)
    uint64_t _cacheDraws = 0;
    int64_t _flushedTriangles = 0; ///< triangles of this frame handed to the GPU with glFlush
    bool _cacheBroken = false;     ///< GL refused the copy: draw every layer every frame
    FrameStats _current;
    FrameStats _last;
};

} // namespace render
