#pragma once

// Shared by the renderer's source files only: the per-pass values and the draw list's items.

#include <chrono>
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/Color.h"
#include "engine/Material.h"
#include "engine/Node.h"
#include "render/MeshCache.h"
#include "render/Renderer.h"
#include "render/ShaderLibrary.h"

namespace engine {
class RenderSettings;
}

namespace render {

/// The shared values of the renderer's source files.
namespace pass {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

inline glm::vec3 rgb(const engine::Color& c) {
    return {c.r, c.g, c.b};
}

// The screen of a headless window is a framebuffer of the renderer's own.
inline constexpr int kScreenSlot = 0;
// The reduced 3D picture when the render scale is below 1.
inline constexpr int kScaledSlot = 1;
// The picture of the cached layers.
inline constexpr int kCacheSlot = 2;
// Multisampled pictures: the scene drawn for the screen (or its reduced picture), for a render texture,
// and the cached layers; each is resolved into its plain picture.
inline constexpr int kMultisampledScreenSlot = 0;
inline constexpr int kMultisampledTargetSlot = 1;
inline constexpr int kMultisampledCacheSlot = 2;
// Software renderers shade vertices and bin triangles on the calling thread and rasterise only when the
// work is flushed: handing over every few thousand triangles lets their rasteriser threads fill the
// first strands while the next ones are submitted. (Harmless on a GPU.)
inline constexpr int64_t kFlushTriangles = 6000;

/// Whether the node is on one of the layers of the mask.
inline bool onLayers(const engine::Node& node, uint32_t layers) {
    return node.layer() >= 0 && node.layer() < 32 && (layers >> node.layer()) & 1u;
}

} // namespace pass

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

} // namespace render
