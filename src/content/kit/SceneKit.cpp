/*
 * Assembles nodes step by step: most helpers create or take a node, add components, copy the
 * arguments into their fields and return a reference that the caller can adjust further. Meshes
 * and materials arrive as shared pointers and are moved into the components, so one mesh or
 * material can serve several nodes. Plain text is built on the outlined label, and layers are
 * applied by walking the tree.
 */
#include "content/kit/SceneKit.h"

#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content {

std::shared_ptr<engine::Material> SceneKit::material(const char* shader, engine::Color color, float gloss) {
    auto m = std::make_shared<engine::Material>(shader);
    m->setColor(color);
    m->setFloat("_Glossiness", gloss);
    return m;
}

engine::Node& SceneKit::meshNode(engine::Scene& scene, const std::string& name, engine::Node* parent,
                                 std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> mat,
                                 engine::Vec3 position, bool shadow) {
    engine::Node& n = scene.createNode(name, parent);
    n.setLocalPosition(position);
    n.addComponent<engine::MeshFilter>().mesh = std::move(mesh);
    auto& r = n.addComponent<engine::MeshRenderer>();
    r.material = std::move(mat);
    r.castShadows = shadow;
    return n;
}

// Adds both components without looking for existing ones, so give it a node that has no mesh yet.
// Unlike meshNode it leaves the node's position alone.
void SceneKit::addMesh(engine::Node& node, std::shared_ptr<engine::Mesh> mesh,
                       std::shared_ptr<engine::Material> mat) {
    node.addComponent<engine::MeshFilter>().mesh = std::move(mesh);
    auto& r = node.addComponent<engine::MeshRenderer>();
    r.material = std::move(mat);
    r.castShadows = false;
}

engine::Node& SceneKit::uiNode(engine::Scene& scene, const std::string& name, engine::Node* parent,
                               engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pivot,
                               engine::Vec2 sizeDelta, engine::Vec2 offset) {
    engine::Node& n = scene.createNode(name, parent);
    auto& rt = n.addComponent<engine::ui::RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.sizeDelta = sizeDelta;
    // The offset goes in as the local position, with z at 0, after the anchors, pivot and size are
    // set.
    n.setLocalPosition({offset.x, offset.y, 0.f});
    return n;
}

engine::Node& SceneKit::fill(engine::Scene& scene, const std::string& name, engine::Node* parent,
                             float margin) {
    engine::Node& n = scene.createNode(name, parent);
    n.addComponent<engine::ui::RectTransform>().setStretch(margin);
    return n;
}

engine::ui::Image& SceneKit::roundedImage(engine::Node& n, engine::Color color, float radius, bool catches) {
    auto& img = n.addComponent<engine::ui::Image>();
    img.color = color;
    img.cornerRadius = radius;
    img.raycastTarget = catches;
    return img;
}

engine::ui::Text& SceneKit::label(engine::Node& n, const std::string& text, float size, engine::Color color,
                                  bool bold, engine::Color outline, float outlineWidth) {
    auto& t = n.addComponent<engine::ui::Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    t.outlineColor = outline;
    t.outlineWidth = outlineWidth;
    t.raycastTarget = false;
    return t;
}

engine::ui::Text& SceneKit::text(engine::Node& n, const std::string& value, float size, engine::Color color,
                                 bool bold, engine::ui::Text::Align align) {
    // Passes a clear colour and zero width explicitly, because label's defaults would draw a brown
    // outline 3 units wide.
    engine::ui::Text& t = label(n, value, size, color, bold, engine::Color::clear(), 0.f);
    t.alignment = align;
    return t;
}

// Sets the node first, then recurses through its children. Nodes attached later are not visited,
// so call it once the subtree is complete.
void SceneKit::setLayerDeep(engine::Node& n, int layer) {
    n.setLayer(layer);
    for (int i = 0; i < n.childCount(); ++i)
        setLayerDeep(n.child(i), layer);
}

} // namespace content
