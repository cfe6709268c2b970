/*
 * Creates three nodes, for the camera, the sun and the render settings, and hands back pointers to
 * the camera and settings components, which stay on their nodes. The counter height affects only
 * the contact shadows; the view itself is fixed.
 */
#include "content/props/ShopLook.h"

#include <glm/geometric.hpp>

#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/Node.h"
#include "engine/RenderSettings.h"
#include "engine/Scene.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::Vec3;

ShopLook::Handles ShopLook::build(engine::Scene& s, float counterTop) {
    Node& camNode = s.createNode("mainCamera");
    Handles h;
    h.camera = &camNode.addComponent<engine::Camera>();
    h.camera->fieldOfView = 31.f;
    h.camera->nearClipPlane = 0.5f;
    h.camera->farClipPlane = 80.f;
    h.camera->backgroundColor = Color(0.98f, 0.84f, 0.74f, 1.f);
    const Vec3 eye(0.f, 3.1f, -20.5f);
    const Vec3 target(0.f, 0.55f, 0.f);
    camNode.setPosition(eye);
    // The view direction is (0, -2.55, 20.5), about 7 degrees below level.
    camNode.setRotation(engine::vec::fromTo(engine::vec::forward, target - eye));

    // Late-afternoon light through the shop window, from the upper left and in front.
    Node& sun = s.createNode("sun");
    sun.setRotation(engine::vec::fromTo(engine::vec::forward, glm::normalize(Vec3(0.45f, -0.75f, 0.5f))));
    auto& light = sun.addComponent<engine::Light>();
    light.color = Color(1.f, 0.95f, 0.86f, 1.f);
    light.intensity = 1.f;

    auto& look = s.createNode("renderSettings").addComponent<engine::RenderSettings>();
    look.ambientSkyColor = Color(0.62f, 0.56f, 0.55f, 1.f);
    look.ambientGroundColor = Color(0.42f, 0.32f, 0.27f, 1.f);
    look.contactShadows = true;
    // Pass the same height as to the backdrop, or the shadows part from the counter's surface.
    look.shadowGroundY = counterTop;
    look.shadowStrength = 0.5f;
    look.fog = true;
    // Equal to the camera's background colour, so distant surfaces fade into the backdrop without
    // a visible edge; change both together.
    look.fogColor = Color(0.98f, 0.84f, 0.74f, 1.f);
    look.fogDensity = 0.012f;
    h.settings = &look;
    return h;
}

} // namespace content
