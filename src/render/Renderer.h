#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/RgbaImage.h"
#include "render/FrameStats.h"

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
/// camera into a render target), then the UI canvases on top, scaled from their reference size to the
/// picture. While it exists, engine cameras can render themselves (Camera::render) and render textures
/// can be read back (RenderTexture::readPixels) through it.
class Renderer {
public:
    /// Builds the shaders with the window's context; throws RenderError when they do not build.
    explicit Renderer(Window& window);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Window& window() { return _window; }
    /// Size of the screen picture in pixels (the window's drawable size).
    glm::ivec2 screenSize() const;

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

    /// The screen picture, rows from the top.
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
    glm::ivec2 scaledSize() const;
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
    float _renderScale = 1.f;
    bool _scaledPass = false; ///< screen cameras draw into the reduced picture
    FrameStats _current;
    FrameStats _last;
};

} // namespace render
