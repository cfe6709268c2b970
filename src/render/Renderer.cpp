/*
 * Turns a scene into a frame: cameras with target textures first, then the screen cameras, then
 * the UI. Each pass starts with bindTarget(), which picks the framebuffer and leaves the pass's
 * rectangle in _pass for clearing, stretching and placing the UI. renderScene() gathers light and
 * settings, takes still layers from the cached picture when it can, draws the other layers and
 * then the particles. Times and draw calls add up in _current until present() ends the frame and
 * moves them to _last.
 */
#include "render/Renderer.h"

#include <algorithm>
#include <chrono>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/RenderSettings.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "render/MeshCache.h"
#include "render/ParticleRenderer.h"
#include "render/RendererPass.h"
#include "render/ShaderLibrary.h"
#include "render/TargetCache.h"
#include "render/TextCache.h"
#include "render/TextureCache.h"
#include "render/UiRenderer.h"
#include "render/Window.h"

namespace render {

using namespace pass;

namespace {

// Renderers in the order they were built, the newest last. The hooks set in the constructor look
// up back() at each call, so when the newest renderer goes, the one before it takes over.
std::vector<Renderer*>& live() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

} // namespace

Renderer::Renderer(Window& window) : _window(window) {
    // The order matters: the texture cache takes the target cache, and the particle and UI
    // renderers take caches built above them. If one of these throws, `this` has not yet been
    // entered in live(), so no hook can reach a half-built renderer.
    _shaders = std::make_unique<ShaderLibrary>();
    _targets = std::make_unique<TargetCache>();
    _textures = std::make_unique<TextureCache>(*_targets);
    _meshes = std::make_unique<MeshCache>();
    _text = std::make_unique<TextCache>();
    _particles = std::make_unique<ParticleRenderer>(*_textures, *_meshes);
    _ui = std::make_unique<UiRenderer>(*_shaders, *_textures, *_text);
    _ui->setParticles(_particles.get());

    _shadowQuad = std::make_shared<engine::Mesh>();
    // A square of side 2 lying flat in the XZ plane around the origin, with the texture spread
    // once across it.
    _shadowQuad->setVertices({{-1.f, 0.f, -1.f}, {1.f, 0.f, -1.f}, {1.f, 0.f, 1.f}, {-1.f, 0.f, 1.f}});
    _shadowQuad->setUVs(0, {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}});
    _shadowQuad->setIndices({0, 1, 2, 3}, engine::MeshTopology::Quads);

    // Engine cameras and render textures go to the newest live renderer.
    live().push_back(this);
    engine::Camera::setRenderFunction([](const engine::Camera& camera) {
        live().back()->renderScene(camera.node().scene(), camera, nullptr);
    });
    engine::RenderTexture::setReader(
        [](const engine::RenderTexture& t) { return live().back()->readPixels(t); });
}

Renderer::~Renderer() {
    auto& l = live();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    // The hooks go only with the last renderer; left in place, they would call back() on an empty
    // list.
    if (l.empty()) {
        engine::Camera::setRenderFunction({});
        engine::RenderTexture::setReader({});
    }
}

glm::ivec2 Renderer::screenSize() const {
    return screenRect().size;
}

Letterbox::Rect Renderer::screenRect() const {
    return _letterbox.fit(drawableSize());
}

glm::ivec2 Renderer::drawableSize() const {
    return _window.drawableSize();
}

uint64_t Renderer::meshUploadCount() const {
    return _meshes->uploadCount();
}

size_t Renderer::residentMeshCount() const {
    return _meshes->residentCount();
}

// Binds the target, or the reduced picture, or the screen, in that order of choice, and returns
// the pass's size through `size`. A given target wins over _scaledPass.
void Renderer::bindTarget(engine::RenderTexture* target, glm::ivec2& size) {
    if (target) {
        const auto& t = _targets->get(*target);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        size = t.size;
        _pass = {0, 0, size};
    } else if (_scaledPass) {
        size = scaledSize();
        glBindFramebuffer(GL_FRAMEBUFFER, _targets->own(kScaledSlot, size, true).fbo);
        _pass = {0, 0, size};
    } else {
        // The screen: the letterboxed rectangle of the whole drawable picture (GL counts from below).
        const glm::ivec2 whole = drawableSize();
        const Letterbox::Rect rect = screenRect();
        glBindFramebuffer(GL_FRAMEBUFFER,
                          _window.headless() ? _targets->own(kScreenSlot, whole, true).fbo : 0);
        size = rect.size;
        // The letterbox counts from the top, GL from below: in a picture 1000 high, a rectangle
        // 700 high starting 100 from the top starts 200 from below.
        _pass = {rect.origin.x, whole.y - rect.origin.y - rect.size.y, size};
    }
    glViewport(_pass.x, _pass.y, _pass.z, _pass.w);
}

void Renderer::clearPass() {
    // A clear fills the whole framebuffer whatever the viewport: keep it to the pass, off the bars.
    glEnable(GL_SCISSOR_TEST);
    glScissor(_pass.x, _pass.y, _pass.z, _pass.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// Clears the whole drawable picture, the game's part included, so it has to run before any screen
// camera draws. Among enabled screen cameras that clear to a solid colour the lowest depth
// decides, the first found on a tie; with none, the bars are black.
void Renderer::clearBars(const engine::Scene& scene) {
    const glm::ivec2 whole = drawableSize();
    if (screenRect().size == whole)
        return;
    // Bars in a colour of the scene: what the first screen camera clears to (its wall, its sky).
    engine::Color bar(0.f, 0.f, 0.f, 1.f);
    float depth = 0.f;
    bool found = false;
    for (engine::Node* root : scene.roots())
        for (const engine::Camera* c : root->getComponentsInChildren<engine::Camera>())
            if (c->enabled() && !c->targetTexture && c->clearFlags == engine::Camera::Clear::SolidColor &&
                (!found || c->depth < depth)) {
                bar = c->backgroundColor;
                depth = c->depth;
                found = true;
            }
    glBindFramebuffer(GL_FRAMEBUFFER, _window.headless() ? _targets->own(kScreenSlot, whole, true).fbo : 0);
    glViewport(0, 0, whole.x, whole.y);
    glDisable(GL_SCISSOR_TEST);
    // A shade darker, so the picture's edge reads as the edge of the game and not as a cut wall.
    constexpr float kShade = 0.86f;
    glClearColor(bar.r * kShade, bar.g * kShade, bar.b * kShade, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::renderFrame(const engine::Scene& scene) {
    std::vector<const engine::Camera*> cameras, targeted;
    for (engine::Node* root : scene.roots())
        for (const engine::Camera* c : root->getComponentsInChildren<engine::Camera>())
            if (c->enabled())
                (c->targetTexture ? targeted : cameras).push_back(c);
    // The sort is stable, so cameras of equal depth keep their order in the scene.
    const auto byDepth = [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; };
    std::stable_sort(cameras.begin(), cameras.end(), byDepth);
    std::stable_sort(targeted.begin(), targeted.end(), byDepth);
    // Pictures in render textures first, so that anything showing them this frame shows them fresh.
    for (const engine::Camera* c : targeted)
        renderScene(scene, *c, nullptr);
    clearBars(scene);
    if (cameras.empty()) {
        // Nothing looks at the scene: a plain background under the UI.
        glm::ivec2 size;
        bindTarget(nullptr, size);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        clearPass();
    }
    if (_renderScale >= 1.f || cameras.empty()) {
        for (const engine::Camera* c : cameras)
            renderScene(scene, *c, nullptr);
    } else {
        // While this is set, bindTarget() sends screen passes to the reduced picture. It must be
        // off again before the stretch and the UI, which need the real screen.
        _scaledPass = true;
        for (const engine::Camera* c : cameras)
            renderScene(scene, *c, nullptr);
        _scaledPass = false;
        const auto t0 = Clock::now();
        const auto& low = _targets->own(kScaledSlot, scaledSize(), true);
        glm::ivec2 size;
        bindTarget(nullptr, size);
        GLint screenFbo = 0;
        // The screen is framebuffer 0 with a window but a picture of our own when headless, so the
        // id is asked of GL after bindTarget() has bound it.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screenFbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, low.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(screenFbo));
        // Only colour is stretched, into the letterboxed rectangle; the depth stays in the reduced
        // picture.
        glBlitFramebuffer(0, 0, low.size.x, low.size.y, _pass.x, _pass.y, _pass.x + size.x, _pass.y + size.y,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(screenFbo));
        _current.drawMs += msSince(t0);
    }
    renderUi(scene, nullptr);
}

glm::ivec2 Renderer::scaledSize() const {
    // At scale 0.5 a 1280 x 720 screen gives 640 x 360. The lower bound of 1 keeps a tiny screen
    // from rounding to an empty picture.
    return glm::max(glm::ivec2(glm::round(glm::vec2(screenSize()) * _renderScale)), glm::ivec2(1));
}

void Renderer::setCachedLayers(uint32_t mask) {
    _cachedLayers = mask;
    // Key 0 means no cached picture, so the next use draws it anew; a copy GL refused earlier also
    // gets another try.
    _cacheKey = 0;
    _cacheBroken = false;
}

void Renderer::setRenderScale(float scale) {
    _renderScale = std::clamp(scale, 0.25f, 1.f);
}

namespace {

struct Gathered {
    const engine::Light* light = nullptr;
    const engine::RenderSettings* settings = nullptr;
};

// Walks depth first and keeps the first enabled light and the first enabled settings it meets;
// later ones are ignored. An inactive node hides its whole subtree.
void gatherLights(const engine::Node& node, Gathered& g) {
    if (!node.activeInHierarchy())
        return;
    for (const auto& c : node.components()) {
        if (!c->enabled())
            continue;
        if (!g.light)
            if (auto* l = dynamic_cast<const engine::Light*>(c.get()))
                g.light = l;
        if (!g.settings)
            if (auto* s = dynamic_cast<const engine::RenderSettings*>(c.get()))
                g.settings = s;
    }
    for (int i = 0; i < node.childCount(); ++i)
        gatherLights(node.child(i), g);
}

} // namespace

void Renderer::renderScene(const engine::Scene& scene, const engine::Camera& camera,
                           engine::RenderTexture* target) {
    if (!target)
        target = camera.targetTexture.get();
    if (target)
        ++_targetDraws;
    glm::ivec2 size;
    bindTarget(target, size);

    Gathered g;
    for (engine::Node* root : scene.roots())
        gatherLights(*root, g);
    // Stands in for a scene without an enabled settings component.
    static const engine::RenderSettings defaults;
    const engine::RenderSettings& rs = g.settings ? *g.settings : defaults;

    Binding frame;
    const glm::mat4 view = camera.viewMatrix();
    // The aspect ratio comes from the bound picture, which is why bindTarget() runs first.
    frame.viewProj = camera.projectionMatrix(float(size.x) / float(size.y)) * view;
    frame.cameraPos = camera.node().position();
    if (g.light) {
        frame.lightDir = g.light->direction();
        frame.lightColor = rgb(g.light->color) * g.light->intensity;
    }
    frame.ambientSky = rgb(rs.ambientSkyColor) * rs.ambientIntensity;
    frame.ambientGround = rgb(rs.ambientGroundColor) * rs.ambientIntensity;
    frame.fog = rs.fog;
    frame.fogColor = rgb(rs.fogColor);
    frame.fogDensity = rs.fogDensity;
    frame.settings = &rs;

    uint32_t layers = camera.cullingMask;
    // The cache serves only screen passes that clear to a solid colour. With layers 1111 and
    // cached layers 0100 in binary, success leaves 1011 to draw, and no clear, which would wipe
    // out the copied picture. If drawFromCache() returns false, every layer of the camera is drawn
    // after a normal clear.
    const uint32_t cached = layers & _cachedLayers;
    bool clear = true;
    if (cached && !target && !_cacheBroken && camera.clearFlags == engine::Camera::Clear::SolidColor &&
        drawFromCache(scene, camera, frame, size, cached)) {
        layers &= ~cached;
        clear = false;
    }
    drawLayers(scene, camera, frame, layers, clear);
    // Effects move every frame: never part of the cached picture, always over the whole depth.
    const auto t0 = Clock::now();
    _current.drawCalls += _particles->drawWorld(scene, camera, frame.viewProj,
                                                {frame.lightDir, frame.lightColor, frame.ambientSky});
    _current.drawMs += msSince(t0);
}

void Renderer::renderUi(const engine::Scene& scene, engine::RenderTexture* target) {
    glm::ivec2 size;
    bindTarget(target, size);
    const auto t0 = Clock::now();
    // uploadMs() is a running total, so the difference is this call's share. It is taken out of
    // the UI time: 5 ms in all with 2 ms of uploads counts as 3 ms of UI.
    const double before = _ui->uploadMs();
    _current.drawCalls += _ui->draw(scene, size, {_pass.x, _pass.y});
    const double uploads = _ui->uploadMs() - before;
    _current.uploadMs += uploads;
    _current.uiMs += msSince(t0) - uploads;
}

// With a window this reads the back buffer, so call it before present(): after the swap its
// contents are undefined.
engine::RgbaImage Renderer::readScreen() {
    if (_window.headless())
        return TargetCache::read(_targets->own(kScreenSlot, drawableSize(), true));
    const glm::ivec2 size = drawableSize();
    engine::RgbaImage image(size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.bytes().data());
    // GL returns the rows from the bottom; callers expect them from the top.
    image.flipVertically();
    return image;
}

engine::RgbaImage Renderer::readPixels(const engine::RenderTexture& target) {
    return TargetCache::read(_targets->get(target));
}

void Renderer::present() {
    const auto t0 = Clock::now();
    // Blocks until the GPU is done, so its work is counted in this frame. The wait goes into both
    // counters: gpuWaitMs is a part of drawMs, not an addition to it.
    glFinish();
    const double wait = msSince(t0);
    _current.drawMs += wait;
    _current.gpuWaitMs += wait;
    _window.swap();
    _meshes->collect();
    _particles->collect();
    _textures->collect();
    _targets->collect();
    _text->endFrame();
    // The counters change over last, so lastFrame() holds the complete frame, the wait above
    // included.
    _last = _current;
    _current = FrameStats{};
    _flushedTriangles = 0;
}

} // namespace render
