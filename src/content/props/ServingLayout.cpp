#include "content/props/ServingLayout.h"

#include "content/kit/MeshShapes.h"
#include "content/kit/SceneKit.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace content {

using engine::Color;
using engine::Vec3;

ConeShapes::Frame ServingLayout::coneFrame() {
    ConeShapes::Frame f;
    f.rimRadius = coneRimRadius + 0.14f;
    f.rimY = -creamThickness * 0.45f;
    f.tipY = counterTop + 0.33f;
    return f;
}

ConeLineup::Settings ServingLayout::coneSettings() {
    ConeLineup::Settings s;
    s.frame = coneFrame();
    s.spot = servingSpot;
    s.sceneLayer = servingLayer;
    s.templateLayer = targetLayer;
    return s;
}

void ServingLayout::frameIceCream(engine::Camera& camera, Vec3 spot, bool decorated) {
    // The picture spans the cone's tip to the top of the tallest stack, or a decoration above it; the
    // camera looks down a little so the swirl's top shows.
    const float low = counterTop + 0.2f, high = tallestStack + (decorated ? 0.9f : 0.25f);
    const Vec3 aim = spot + Vec3(0.f, 0.5f * (low + high), 0.f);
    camera.fieldOfView = 30.f;
    camera.nearClipPlane = 1.f;
    camera.farClipPlane = 60.f;
    const float distance = 0.5f * (high - low) / 0.2679f * 1.08f; // tan(15 degrees), a little room
    const Vec3 eye = aim + Vec3(0.f, distance * 0.22f, -distance);
    camera.node().setPosition(eye);
    camera.node().setRotation(engine::vec::fromTo(engine::vec::forward, aim - eye));
}

ServingLayout::Handles ServingLayout::build(engine::Scene& s) {
    Handles h;
    // A cup-shaped holder on a saucer, the cone's tip deep in it.
    const float tipY = coneFrame().tipY;
    h.holder = &SceneKit::meshNode(s, "coneHolder", nullptr,
                                   MeshShapes::lathe({{0.001f, counterTop},
                                                      {0.82f, counterTop},
                                                      {0.86f, counterTop + 0.05f},
                                                      {0.8f, counterTop + 0.1f},
                                                      {0.46f, counterTop + 0.16f},
                                                      {0.4f, tipY + 0.3f},
                                                      {0.52f, tipY + 0.66f},
                                                      {0.66f, tipY + 0.84f},
                                                      {0.6f, tipY + 0.9f},
                                                      {0.32f, tipY + 0.5f}},
                                                     48),
                                   SceneKit::material("standard", Color(0.62f, 0.86f, 0.84f, 1.f), 0.8f),
                                   Vec3(0.f), true);

    const auto camera = [&](const char* name, Vec3 spot, bool decorated, uint32_t mask, Color background) {
        engine::Node& n = s.createNode(name);
        auto& cam = n.addComponent<engine::Camera>();
        cam.cullingMask = mask;
        cam.backgroundColor = background;
        // Off, so the frame never draws it to the screen; render() still takes its pictures.
        cam.setEnabled(false);
        frameIceCream(cam, spot, decorated);
        return &cam;
    };
    h.targetCam = camera("targetCam", targetSpot, false, targetMask(), Color(1.f, 0.95f, 0.88f, 1.f));
    h.galleryCam = camera("galleryCam", servingSpot, true, galleryMask(), Color(1.f, 0.88f, 0.88f, 1.f));
    return h;
}

} // namespace content
