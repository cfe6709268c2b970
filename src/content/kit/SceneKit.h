#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/Color.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Vec.h"
#include "engine/ui/Text.h"

namespace engine {
class Node;
class Scene;
namespace ui {
class Image;
} // namespace ui
} // namespace engine

namespace content {

/// The small helpers every builder makes its nodes with: a mesh node in a material, a UI node placed by
/// anchors, a rounded image, a label, and the colour helpers of the palette.
class SceneKit {
public:
    /// An opaque colour for vertex colours.
    static glm::vec4 rgb(float r, float g, float b) { return {r, g, b, 1.f}; }
    /// The colour with its red, green and blue scaled by `k` (darker below 1), alpha kept.
    static engine::Color scaled(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

    /// A material of the named shader in a colour, with its `_Glossiness`.
    static std::shared_ptr<engine::Material> material(const char* shader, engine::Color color,
                                                      float gloss = 0.3f);
    /// A node with a mesh drawn in a material; it casts no contact shadow unless asked.
    static engine::Node& meshNode(engine::Scene& scene, const std::string& name, engine::Node* parent,
                                  std::shared_ptr<engine::Mesh> mesh,
                                  std::shared_ptr<engine::Material> material,
                                  engine::Vec3 position = engine::Vec3(0.f), bool shadow = false);
    /// Adds a mesh and its renderer (no contact shadow) to an existing node.
    static void addMesh(engine::Node& node, std::shared_ptr<engine::Mesh> mesh,
                        std::shared_ptr<engine::Material> material);
    /// A UI node placed in its parent by anchors, pivot, size and offset.
    static engine::Node& uiNode(engine::Scene& scene, const std::string& name, engine::Node* parent,
                                engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pivot,
                                engine::Vec2 sizeDelta, engine::Vec2 offset = engine::Vec2(0.f));
    /// A node stretched over its parent, inset by `margin` units.
    static engine::Node& fill(engine::Scene& scene, const std::string& name, engine::Node* parent,
                              float margin = 0.f);
    /// A rounded image on the node; it catches pointers only when asked.
    static engine::ui::Image& roundedImage(engine::Node& node, engine::Color color, float radius,
                                           bool catches = false);
    /// A label on the node that lets pointers through, with an outline.
    static engine::ui::Text& label(engine::Node& node, const std::string& text, float size,
                                   engine::Color color, bool bold = true,
                                   engine::Color outline = engine::Color(0.24f, 0.12f, 0.07f, 0.55f),
                                   float outlineWidth = 3.f);
    /// A plain label (no outline) on the node that lets pointers through.
    static engine::ui::Text& text(engine::Node& node, const std::string& value, float size,
                                  engine::Color color, bool bold = true,
                                  engine::ui::Text::Align align = engine::ui::Text::Align::Center);
    /// Puts the node and everything under it on a render layer.
    static void setLayerDeep(engine::Node& node, int layer);
};

} // namespace content
