// Renderer: the cached still layers, drawn once into a picture of their own and copied while they
// look the same.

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

/// What a material looks like: its version (every property write makes a new one), the plain fields,
/// and the pictures it samples. A render texture's pixels change whenever a camera draws into one, which
/// `targetDraws` counts.
void hashMaterial(const engine::Material& m, uint64_t targetDraws, Hasher& h) {
    h.add(&m);
    h.add(m.version());
    h.bytes(m.shader.data(), m.shader.size());
    h.add(m.transparent);
    for (const auto& [name, texture] : m.textures()) {
        if (!texture)
            continue;
        h.add(texture.get());
        h.add(texture->version());
        if (dynamic_cast<const engine::RenderTexture*>(texture.get()))
            h.add(targetDraws);
    }
}

/// What the drawn nodes on `layers` look like: meshes, versions, places and materials.
void hashLayers(const engine::Node& node, uint32_t layers, uint64_t targetDraws, Hasher& h) {
    if (!node.activeInHierarchy())
        return;
    if (onLayers(node, layers)) {
        const auto* mr = node.getComponent<engine::MeshRenderer>();
        const auto* mf = node.getComponent<engine::MeshFilter>();
        if (mr && mf && mr->enabled() && mr->material && mf->mesh) {
            h.add(mf->mesh.get());
            h.add(mf->mesh->version());
            hashMaterial(*mr->material, targetDraws, h);
            h.add(mr->castShadows);
            h.add(node.localToWorld());
        }
    }
    for (int i = 0; i < node.childCount(); ++i)
        hashLayers(node.child(i), layers, targetDraws, h);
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
        hashLayers(*root, layers, _targetDraws, h);
    const uint64_t key = h.h | 1u;

    GLint dest = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &dest);
    const auto& cache = _targets->own(kCacheSlot, size, true);
    _current.drawMs += msSince(t0);
    const glm::ivec4 pass = _pass; // where the copy goes in the bound picture
    if (key != _cacheKey) {
        glBindFramebuffer(GL_FRAMEBUFFER, cache.fbo);
        _pass = {0, 0, size};
        glViewport(0, 0, size.x, size.y);
        drawLayers(scene, camera, frame, layers, true);
        _pass = pass;
        _cacheKey = key;
        ++_cacheDraws;
    }
    const auto t1 = Clock::now();
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cache.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(dest));
    glBlitFramebuffer(0, 0, size.x, size.y, pass.x, pass.y, pass.x + size.x, pass.y + size.y,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(dest));
    glViewport(pass.x, pass.y, pass.z, pass.w);
    _current.drawMs += msSince(t1);
    if (glGetError() != GL_NO_ERROR) {
        // The screen's depth buffer does not match the cache's: draw everything from now on.
        engine::Log::warning("render: cannot copy the cached backdrop to the screen; drawing it every frame");
        _cacheBroken = true;
        return false;
    }
    return true;
}

} // namespace render
