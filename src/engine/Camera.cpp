/*
 * Builds a camera's matrices afresh from its node and fields on each call, and hands drawing to
 * one function shared by every camera.
 */
#include "engine/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {
namespace {
Camera::RenderFunction& renderFunction() {
    static Camera::RenderFunction fn;
    return fn;
}
} // namespace

glm::mat4 Camera::viewMatrix() const {
    // Scale is ignored: a camera's picture depends on its place and turn only.
    const Node& n = node();
    glm::mat4 camToWorld = glm::mat4_cast(n.rotation());
    // With no rotation and position (0, 0, -10), the inverse takes the world origin to z = 10, in
    // front of the camera.
    camToWorld[3] = glm::vec4(n.position(), 1.f);
    return glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // A zero, negative or NaN aspect becomes 1; depth runs from -1 at the near plane to 1 at the
    // far.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0.f ? aspect : 1.f, nearClipPlane,
                                 farClipPlane);
}

bool Camera::canRender() {
    return bool(renderFunction());
}

void Camera::render() const {
    if (!renderFunction()) {
        Log::warning("camera '" + node().name() + "' cannot draw: no renderer is running");
        return;
    }
    renderFunction()(*this);
}

void Camera::setRenderFunction(RenderFunction fn) {
    renderFunction() = std::move(fn);
}

} // namespace engine
