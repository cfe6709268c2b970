#pragma once

namespace engine {
class Camera;
class RenderSettings;
class Scene;
} // namespace engine

namespace content {

/// The light and the view of the shop: the camera looking at the machine and the cone from in front, the
/// late-afternoon sun through the shop window, soft ambient light, fog in the wall's colour and contact
/// shadows on the counter top.
class ShopLook {
public:
    /// What build() made.
    struct Handles {
        engine::Camera* camera = nullptr;           ///< draws the shop
        engine::RenderSettings* settings = nullptr; ///< the light, the fog and the contact shadows
    };

    /// Builds the camera, the sun and the render settings; contact shadows fall on y = counterTop.
    static Handles build(engine::Scene& scene, float counterTop);
};

} // namespace content
