#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <glm/mat4x4.hpp>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

class RenderTexture;

/// A perspective view of the scene from its node: it looks along the node's forward axis (+z) with the
/// node's +y up and +x to the right of the picture. Cameras without a target draw to the screen in
/// order of `depth`; a camera with a target texture draws into it instead.
class Camera final : public Component {
public:
    /// What is cleared before the camera draws.
    enum class Clear { SolidColor, DepthOnly, Nothing };

    float fieldOfView = 60.f;                       ///< scene; vertical, in degrees
    float nearClipPlane = 0.3f;                     ///< scene
    float farClipPlane = 1000.f;                    ///< scene
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f}; ///< scene; the clear colour
    Clear clearFlags = Clear::SolidColor;           ///< scene
    uint32_t cullingMask = 0xffffffffu;             ///< scene; bit n set: nodes on layer n are drawn
    float depth = 0.f;                              ///< scene; screen cameras draw in ascending depth
    std::shared_ptr<RenderTexture> targetTexture;   ///< scene or code; none draws to the screen

    /// Whether nodes on the layer are drawn (layers outside 0..31 never are).
    bool drawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    /// World-to-camera matrix: camera space has x right, y up and z along the view (left-handed).
    glm::mat4 viewMatrix() const;
    /// Camera space to clip space for a picture of the given width / height.
    glm::mat4 projectionMatrix(float aspect) const;

    /// Draws the scene through this camera now, into its target texture (or the screen), through the
    /// installed renderer. Logs and does nothing without a renderer.
    void render() const;

    /// Installs the function that render() calls (the renderer does it while it exists).
    using RenderFunction = std::function<void(const Camera&)>;
    static void setRenderFunction(RenderFunction fn);
    /// Whether a renderer is installed, so that render() draws.
    static bool canRender();
};

} // namespace engine
