#pragma once

#include "content/props/ConeLineup.h"
#include "engine/Vec.h"

namespace engine {
class Camera;
class Node;
class Scene;
} // namespace engine

namespace content {

/// Where things stand round the serving spot, and the two cameras that photograph an ice cream.
///
/// The cream lands from y = 0 up on the dispenser's axis (x = 0, z = 0); the cone stands there with its
/// rim just below, its tip in a holder on the counter. Customers come in from the right, in front of the
/// counter, reach over to the cone and leave to the right with it. The target display (the level's
/// target ice cream on the chosen cone) is cloned to x = -200, far outside the shop's view, where only
/// the target camera looks; the gallery camera frames the finished ice cream on its cone at the serving
/// spot against a plain backdrop colour.
class ServingLayout {
public:
    static constexpr float counterTop = -3.45f;   ///< height of the counter's top
    static constexpr float creamThickness = 0.3f; ///< tube radius of the cream and its rise per turn
    static constexpr float nozzleHeight = 2.5f;   ///< nozzle above the first landing plane
    static constexpr float coneRimRadius = 1.2f;  ///< first turn of every stack: the cone's rim
    static constexpr float tallestStack = 2.6f;   ///< top of the highest configured stack, with its tube
    static constexpr int servingLayer = 9;        ///< cones and decorations
    static constexpr int targetLayer = 13;        ///< the target display and the target templates
    static constexpr int strandLayer = 8;         ///< the dispenser's strands (cream::CreamDispenser)
    static constexpr engine::Vec3 servingSpot{0.f, 0.f, 0.f};   ///< where cones stand and cream lands
    static constexpr engine::Vec3 targetSpot{-200.f, 0.f, 0.f}; ///< the target display's ice cream

    /// Where the customer comes from, where it stands at the counter and where it leaves to (the root of
    /// a figure, under a parent at the origin).
    static constexpr engine::Vec3 customerEntry{6.8f, 0.f, -3.4f};
    static constexpr engine::Vec3 customerAtCounter{2.15f, 0.f, -3.4f};
    static constexpr engine::Vec3 customerExit{7.8f, 0.f, -3.4f};
    /// Where a hand takes the cone: on the cone's front-right side, a little below the middle.
    static constexpr engine::Vec3 grabPoint{0.78f, -1.45f, -0.6f};

    /// The cone's proportions round the serving spot.
    static ConeShapes::Frame coneFrame();
    /// The cone line-up's settings for the serving spot: scene cones on the serving layer, templates
    /// on the target layer.
    static ConeLineup::Settings coneSettings();
    /// Culling of the target camera (the target display only).
    static uint32_t targetMask() { return 1u << targetLayer; }
    /// Culling of the gallery camera: cones, cream, decorations and the gallery view's clones.
    static uint32_t galleryMask() { return (1u << servingLayer) | (1u << strandLayer) | (1u << targetLayer); }

    /// What build() made.
    struct Handles {
        engine::Node* holder = nullptr;       ///< the cone holder on the counter; it stands still
        engine::Camera* targetCam = nullptr;  ///< frames the target display at x = -200
        engine::Camera* galleryCam = nullptr; ///< frames the decorated ice cream at the serving spot
    };

    /// Builds the cone holder on the counter and the two photo cameras. The cameras are switched off, so
    /// the frame never draws them to the screen; Camera::render() still draws them into the picture the
    /// controller gives them.
    static Handles build(engine::Scene& scene);
    /// Places `camera`'s node to frame an ice cream on its cone at `spot` in a square picture: the whole
    /// cone and the tallest stack (with room for a decoration on top when `decorated`), seen from a
    /// little above the front.
    static void frameIceCream(engine::Camera& camera, engine::Vec3 spot, bool decorated);
};

} // namespace content
