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
#include "render/ShaderLibrary.h"
#include "render/TargetCache.h"
#include "render/TextCache.h"
#include "render/TextureCache.h"
#include "render/UiRenderer.h"
#include "render/Window.h"

namespace render {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

glm::vec3 rgb(const engine::Color& c) {
    return {c.r, c.g, c.b};
}

std::vector<Renderer*>& live() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

// The screen of a headless window is a framebuffer of the renderer's own.
constexpr int kScreenSlot = 0;
// The reduced 3D picture when the render scale is below 1.
constexpr int kScaledSlot = 1;
// The picture of the cached layers.
constexpr int kCacheSlot = 2;
// Software renderers shade vertices and bin triangles on the calling thread and rasterise only when the
// work is flushed: handing over every few thousand triangles lets their rasteriser threads fill the
// first strands while the next ones are submitted. (Harmless on a GPU.)
constexpr int64_t kFlushTriangles = 6000;

} // namespace

/// Per-camera values every draw of the pass needs.
struct Renderer::Binding {
    glm::mat4 viewProj{1.f};
    glm::vec3 cameraPos{0.f};
    glm::vec3 lightDir{0.f, -1.f, 0.f};
    glm::vec3 lightColor{0.f};
    glm::vec3 ambientSky{0.5f};
    glm::vec3 ambientGround{0.3f};
    bool fog = false;
    glm::vec3 fogColor{0.5f};
    float fogDensity = 0.f;
    const engine::RenderSettings* settings = nullptr;
};

/// One mesh renderer ready to draw this pass.
struct Renderer::DrawItem {
    const MeshCache::GpuMesh* gpu = nullptr;
    const engine::Material* material = nullptr;
    ShaderLibrary::Kind kind = ShaderLibrary::Kind::Standard;
    glm::mat4 model{1.f};
    float distance = 0.f;
    int shadowGroup = -1; ///< the contact shadow this item's bounds join (-1: none)
    glm::vec3 boundsMin{0.f};
    glm::vec3 boundsMax{0.f};
};

Renderer::Renderer(Window& window) : _window(window) {
    _shaders = std::make_unique<ShaderLibrary>();
    _targets = std::make_unique<TargetCache>();
    _textures = std::make_unique<TextureCache>(*_targets);
    _meshes = std::make_unique<MeshCache>();
    _text = std::make_unique<TextCache>();
    _particles = std::make_unique<ParticleRenderer>(*_textures, *_meshes);
    _ui = std::make_unique<UiRenderer>(*_shaders, *_textures, *_text);
    _ui->setParticles(_particles.get());

    _shadowQuad = std::make_shared<engine::Mesh>();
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
    if (l.empty()) {
        engine::Camera::setRenderFunction({});
        engine::RenderTexture::setReader({});
    }
}

glm::ivec2 Renderer::screenSize() const {
    return _window.drawableSize();
}

uint64_t Renderer::meshUploadCount() const {
    return _meshes->uploadCount();
}

size_t Renderer::residentMeshCount() const {
    return _meshes->residentCount();
}

void Renderer::bindTarget(engine::RenderTexture* target, glm::ivec2& size) {
    if (target) {
        const auto& t = _targets->get(*target);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        size = t.size;
    } else if (_scaledPass) {
        size = scaledSize();
        glBindFramebuffer(GL_FRAMEBUFFER, _targets->own(kScaledSlot, size, true).fbo);
    } else if (_window.headless()) {
        size = screenSize();
        glBindFramebuffer(GL_FRAMEBUFFER, _targets->own(kScreenSlot, size, true).fbo);
    } else {
        size = screenSize();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, size.x, size.y);
}

void Renderer::renderFrame(const engine::Scene& scene) {
    std::vector<const engine::Camera*> cameras, targeted;
    for (engine::Node* root : scene.roots())
        for (const engine::Camera* c : root->getComponentsInChildren<engine::Camera>())
            if (c->enabled())
                (c->targetTexture ? targeted : cameras).push_back(c);
    const auto byDepth = [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; };
    std::stable_sort(cameras.begin(), cameras.end(), byDepth);
    std::stable_sort(targeted.begin(), targeted.end(), byDepth);
    // Pictures in render textures first, so that anything showing them this frame shows them fresh.
    for (const engine::Camera* c : targeted)
        renderScene(scene, *c, nullptr);
    if (cameras.empty()) {
        // Nothing looks at the scene: a plain background under the UI.
        glm::ivec2 size;
        bindTarget(nullptr, size);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (_renderScale >= 1.f || cameras.empty()) {
        for (const engine::Camera* c : cameras)
            renderScene(scene, *c, nullptr);
    } else {
        _scaledPass = true;
        for (const engine::Camera* c : cameras)
            renderScene(scene, *c, nullptr);
        _scaledPass = false;
        const auto t0 = Clock::now();
        const auto& low = _targets->own(kScaledSlot, scaledSize(), true);
        glm::ivec2 size;
        bindTarget(nullptr, size);
        GLint screenFbo = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screenFbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, low.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(screenFbo));
        glBlitFramebuffer(0, 0, low.size.x, low.size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(screenFbo));
        _current.drawMs += msSince(t0);
    }
    renderUi(scene, nullptr);
}

glm::ivec2 Renderer::scaledSize() const {
    return glm::max(glm::ivec2(glm::round(glm::vec2(screenSize()) * _renderScale)), glm::ivec2(1));
}

void Renderer::setCachedLayers(uint32_t mask) {
    _cachedLayers = mask;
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
    glm::ivec2 size;
    bindTarget(target, size);

    Gathered g;
    for (engine::Node* root : scene.roots())
        gatherLights(*root, g);
    static const engine::RenderSettings defaults;
    const engine::RenderSettings& rs = g.settings ? *g.settings : defaults;

    Binding frame;
    const glm::mat4 view = camera.viewMatrix();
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

namespace {

/// FNV-1a over plain values.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
};

bool onLayers(const engine::Node& node, uint32_t layers) {
    return node.layer() >= 0 && node.layer() < 32 && (layers >> node.layer()) & 1u;
}

/// What the drawn nodes on `layers` look like: meshes, versions, places and materials.
void hashLayers(const engine::Node& node, uint32_t layers, Hasher& h) {
    if (!node.activeInHierarchy())
        return;
    if (onLayers(node, layers)) {
        const auto* mr = node.getComponent<engine::MeshRenderer>();
        const auto* mf = node.getComponent<engine::MeshFilter>();
        if (mr && mf && mr->enabled() && mr->material && mf->mesh) {
            h.add(mf->mesh.get());
            h.add(mf->mesh->version());
            h.add(mr->material.get());
            h.add(mr->material->color());
            h.add(mr->castShadows);
            h.add(node.localToWorld());
        }
    }
    for (int i = 0; i < node.childCount(); ++i)
        hashLayers(node.child(i), layers, h);
}

} // namespace

bool Renderer::drawFromCache(const engine::Scene& scene, const engine::Camera& camera, const Binding& frame,
                             glm::ivec2 size, uint32_t layers) {
    const auto t0 = Clock::now();
    Hasher h;
    h.add(&scene);
    h.add(&camera);
    h.add(size);
    h.add(layers);
    h.add(_cacheGeneration);
    h.add(frame.viewProj);
    h.add(frame.cameraPos);
    h.add(frame.lightDir);
    h.add(frame.lightColor);
    h.add(frame.ambientSky);
    h.add(frame.ambientGround);
    h.add(frame.fog);
    h.add(frame.fogColor);
    h.add(frame.fogDensity);
    h.add(frame.settings->contactShadows);
    h.add(frame.settings->shadowGroundY);
    h.add(frame.settings->shadowStrength);
    h.add(camera.backgroundColor);
    for (engine::Node* root : scene.roots())
        hashLayers(*root, layers, h);
    const uint64_t key = h.h | 1u;

    GLint dest = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &dest);
    const auto& cache = _targets->own(kCacheSlot, size, true);
    _current.drawMs += msSince(t0);
    if (key != _cacheKey) {
        glBindFramebuffer(GL_FRAMEBUFFER, cache.fbo);
        glViewport(0, 0, size.x, size.y);
        drawLayers(scene, camera, frame, layers, true);
        _cacheKey = key;
        ++_cacheDraws;
    }
    const auto t1 = Clock::now();
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cache.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(dest));
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(dest));
    glViewport(0, 0, size.x, size.y);
    _current.drawMs += msSince(t1);
    if (glGetError() != GL_NO_ERROR) {
        // The screen's depth buffer does not match the cache's: draw everything from now on.
        engine::Log::warning("render: cannot copy the cached backdrop to the screen; drawing it every frame");
        _cacheBroken = true;
        return false;
    }
    return true;
}

void Renderer::drawLayers(const engine::Scene& scene, const engine::Camera& camera, const Binding& frame,
                          uint32_t layers, bool clear) {
    const uint64_t uploadsBefore = _meshes->uploadCount();
    double uploadMs = 0.0;
    const auto drawStart = Clock::now();
    const engine::RenderSettings& rs = *frame.settings;

    // Collect what this camera sees; casters' subtrees share one contact shadow.
    std::vector<DrawItem> opaque, transparent;
    int shadowGroups = 0;
    struct Walker {
        Renderer& r;
        const engine::Camera& camera;
        uint32_t layers;
        std::vector<DrawItem>& opaque;
        std::vector<DrawItem>& transparent;
        int& groups;
        double& uploadMs;
        void walk(const engine::Node& node, int group) {
            if (!node.activeInHierarchy())
                return;
            const auto* mr = node.getComponent<engine::MeshRenderer>();
            const auto* mf = node.getComponent<engine::MeshFilter>();
            if (mr && mf && mr->enabled() && mr->material && mf->mesh && onLayers(node, layers)) {
                const auto t0 = Clock::now();
                const MeshCache::GpuMesh* gpu = r._meshes->prepare(mf->mesh);
                uploadMs += msSince(t0);
                if (gpu) {
                    DrawItem item;
                    item.gpu = gpu;
                    item.material = mr->material.get();
                    item.kind = r._shaders->kindFor(mr->material->shader);
                    item.model = node.localToWorld();
                    // World bounds from the eight corners of the local box.
                    const glm::vec3 lo = gpu->boundsMin, hi = gpu->boundsMax;
                    glm::vec3 mn(1e30f), mx(-1e30f);
                    for (int k = 0; k < 8; ++k) {
                        const glm::vec3 p((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y,
                                          (k & 4) ? hi.z : lo.z);
                        const glm::vec3 w = glm::vec3(item.model * glm::vec4(p, 1.f));
                        mn = glm::min(mn, w);
                        mx = glm::max(mx, w);
                    }
                    item.boundsMin = mn;
                    item.boundsMax = mx;
                    if (mr->castShadows) {
                        if (group < 0)
                            group = groups++;
                        item.shadowGroup = group;
                    }
                    // Distance to the nearest point of the box, so large backdrops sort behind.
                    const glm::vec3 eye = camera.node().position();
                    item.distance = glm::length(glm::clamp(eye, mn, mx) - eye);
                    (mr->material->transparent ? transparent : opaque).push_back(item);
                }
            }
            for (int i = 0; i < node.childCount(); ++i)
                walk(node.child(i), group);
        }
    } walker{*this, camera, layers, opaque, transparent, shadowGroups, uploadMs};
    for (engine::Node* root : scene.roots())
        walker.walk(*root, -1);

    // Clear.
    const engine::Color bg = camera.backgroundColor;
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    if (!clear) {
    } else if (camera.clearFlags == engine::Camera::Clear::SolidColor) {
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags == engine::Camera::Clear::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    // Near things first: the depth test then skips shading most hidden pixels.
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    for (const DrawItem& item : opaque)
        drawItem(item, frame);

    if (rs.contactShadows && shadowGroups > 0)
        drawShadows(opaque, frame);

    if (!transparent.empty()) {
        std::stable_sort(transparent.begin(), transparent.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const DrawItem& item : transparent)
            drawItem(item, frame);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);

    _current.uploadMs += uploadMs;
    _current.drawMs += msSince(drawStart) - uploadMs;
    _current.meshUploads += int(_meshes->uploadCount() - uploadsBefore);
}

void Renderer::drawItem(const DrawItem& item, const Binding& frame) {
    GlProgram& p = _shaders->get(item.kind);
    p.use();
    p.set("uViewProj", frame.viewProj);
    p.set("uModel", item.model);
    p.set("uNormalMatrix", glm::inverseTranspose(glm::mat3(item.model)));
    p.set("uCameraPos", frame.cameraPos);
    p.set("uLightDir", frame.lightDir);
    p.set("uLightColor", frame.lightColor);
    p.set("uAmbientSky", frame.ambientSky);
    p.set("uAmbientGround", frame.ambientGround);
    p.set("uFog", frame.fog ? 1 : 0);
    p.set("uFogColor", frame.fogColor);
    p.set("uFogDensity", frame.fogDensity);

    const engine::Material& m = *item.material;
    p.set("uTwoSided", m.getFloat("_TwoSided", 0.f) > 0.5f ? 1 : 0);
    if (item.kind == ShaderLibrary::Kind::Cream) {
        const engine::Color main = m.hasColor("_Color") ? m.color() : engine::Color::white();
        const engine::Color c1 = m.hasColor("_Color1") ? m.getColor("_Color1") : main;
        const engine::Color c2 = m.hasColor("_Color2") ? m.getColor("_Color2") : c1;
        p.set("uColor1", c1.toVec4());
        p.set("uColor2", c2.toVec4());
        p.set("uTwist", m.getFloat("_Twist", 2.f));
        p.set("uStripes", m.getFloat("_Stripes", 2.f));
        p.set("uRidges", m.getFloat("_Ridges", 6.f));
        p.set("uGloss", m.getFloat("_Glossiness", 0.8f));
    } else {
        p.set("uColor", m.color().toVec4());
        p.set("uGloss", m.getFloat("_Glossiness", 0.3f));
        const auto tex = _textures->get(m.getTexture("_MainTex"));
        p.set("uHasTex", tex.id ? 1 : 0);
        p.set("uTexFlip", tex.topRowFirst ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex.id);
        p.set("uMainTex", 0);
    }
    // Closed meshes (cream tubes by default) skip their far side. Their outside is where
    // cross(b - a, c - a) points; the camera's mirrored (left-handed) view shows that side clockwise.
    const bool cull = m.getFloat("_Cull", item.kind == ShaderLibrary::Kind::Cream ? 1.f : 0.f) > 0.5f;
    if (cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(glm::determinant(glm::mat3(item.model)) < 0.f ? GL_CCW : GL_CW);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glBindVertexArray(item.gpu->vao);
    for (const auto& [first, count] : item.gpu->ranges) {
        if (count <= 0)
            continue;
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint32_t)));
        ++_current.drawCalls;
        _current.triangles += count / 3;
    }
    if (_current.triangles - _flushedTriangles >= kFlushTriangles) {
        glFlush();
        _flushedTriangles = _current.triangles;
    }
}

void Renderer::drawShadows(const std::vector<DrawItem>& items, const Binding& frame) {
    struct Group {
        glm::vec3 mn{1e30f};
        glm::vec3 mx{-1e30f};
    };
    std::vector<Group> groups;
    for (const DrawItem& it : items) {
        if (it.shadowGroup < 0)
            continue;
        if (size_t(it.shadowGroup) >= groups.size())
            groups.resize(size_t(it.shadowGroup) + 1);
        Group& g = groups[size_t(it.shadowGroup)];
        g.mn = glm::min(g.mn, it.boundsMin);
        g.mx = glm::max(g.mx, it.boundsMax);
    }
    const MeshCache::GpuMesh* quad = _meshes->prepare(_shadowQuad);
    if (!quad)
        return;
    const float groundY = frame.settings->shadowGroundY;
    GlProgram& p = _shaders->get(ShaderLibrary::Kind::Shadow);
    p.use();
    p.set("uViewProj", frame.viewProj);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -4.f);
    glBindVertexArray(quad->vao);
    for (const Group& g : groups) {
        if (g.mn.x > g.mx.x)
            continue;
        const glm::vec3 ext = g.mx - g.mn;
        const float radius = 0.5f * std::max(ext.x, ext.z);
        // Flat things (the ground itself, cards) and things below the ground cast nothing.
        if (radius <= 0.f || ext.y < 0.05f * radius || g.mx.y < groundY)
            continue;
        const float height = std::max(g.mn.y - groundY, 0.f);
        const float fade = std::clamp(1.f - height / (4.f * radius), 0.f, 1.f);
        if (fade <= 0.f)
            continue;
        const float r = radius * 1.3f + height * 0.3f;
        glm::mat4 model =
            glm::translate(glm::mat4(1.f), {0.5f * (g.mn.x + g.mx.x), groundY, 0.5f * (g.mn.z + g.mx.z)});
        model = glm::scale(model, {r, 1.f, r});
        p.set("uModel", model);
        p.set("uStrength", frame.settings->shadowStrength * fade);
        glDrawElements(GL_TRIANGLES, quad->ranges[0].second, GL_UNSIGNED_INT, nullptr);
        ++_current.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::renderUi(const engine::Scene& scene, engine::RenderTexture* target) {
    glm::ivec2 size;
    bindTarget(target, size);
    const auto t0 = Clock::now();
    const double before = _ui->uploadMs();
    _current.drawCalls += _ui->draw(scene, size);
    const double uploads = _ui->uploadMs() - before;
    _current.uploadMs += uploads;
    _current.uiMs += msSince(t0) - uploads;
}

engine::RgbaImage Renderer::readScreen() {
    if (_window.headless())
        return TargetCache::read(_targets->own(kScreenSlot, screenSize(), true));
    const glm::ivec2 size = screenSize();
    engine::RgbaImage image(size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.bytes().data());
    image.flipVertically();
    return image;
}

engine::RgbaImage Renderer::readPixels(const engine::RenderTexture& target) {
    return TargetCache::read(_targets->get(target));
}

void Renderer::present() {
    const auto t0 = Clock::now();
    glFinish();
    const double wait = msSince(t0);
    _current.drawMs += wait;
    _current.gpuWaitMs += wait;
    _window.swap();
    _meshes->collect();
    _textures->collect();
    _particles->collect();
    _targets->collect();
    _text->endFrame();
    _last = _current;
    _current = FrameStats{};
    _flushedTriangles = 0;
}

} // namespace render
