#pragma once

#include <memory>
#include <vector>

namespace engine {
class Scene;
class Sprite;
} // namespace engine

namespace content {

/// Pictures of the 36 cone models for the cone shop's items: each cone is built far from everything on
/// a layer of its own, drawn once by a camera into a small square picture with a clear background, and
/// read back. The pictures are kept for the rest of the process, so later loads of the scene reuse them.
/// Without a renderer (windowless runs) there is nothing to draw with: each cone then gets the painted
/// cone icon, and the next build that has a renderer draws the real ones.
class ConeIcons {
public:
    /// Side of each picture, in pixels.
    static constexpr int size = 256;
    /// The layer the cones are drawn on while they are photographed (no other camera draws it).
    static constexpr int layer = 15;

    /// One picture per cone id.
    static const std::vector<std::shared_ptr<engine::Sprite>>& get(engine::Scene& scene);
    /// True when the pictures are drawings of the models (a renderer was there to draw them).
    static bool drawn();
};

} // namespace content
