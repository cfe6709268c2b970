/*
 * Builds single UI parts for panels. node() and fill() create a scene node with its rectangle,
 * while box() and text() put an image or a label on a node that already exists. Each returns a
 * reference to what it made, so a caller can chain the calls and then adjust fields that the
 * parameters don't cover.
 */
#include "content/panels/PanelNodes.h"

#include "engine/ui/RectTransform.h"

namespace content {

engine::Node& PanelNodes::node(engine::Scene& s, const std::string& name, engine::Node* parent,
                               engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pivot,
                               engine::Vec2 size, engine::Vec2 offset) {
    engine::Node& n = s.createNode(name, parent);
    auto& rt = n.addComponent<engine::ui::RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.sizeDelta = size;
    // The offset is kept as the node's local position, not in the rectangle, and z stays 0 so the
    // node lies in its parent's plane.
    n.setLocalPosition({offset.x, offset.y, 0.f});
    return n;
}

engine::Node& PanelNodes::fill(engine::Scene& s, const std::string& name, engine::Node* parent,
                               float margin) {
    engine::Node& n = s.createNode(name, parent);
    n.addComponent<engine::ui::RectTransform>().setStretch(margin);
    return n;
}

engine::ui::Image& PanelNodes::box(engine::Node& n, engine::Color color, float radius, bool catches) {
    auto& img = n.addComponent<engine::ui::Image>();
    img.color = color;
    img.cornerRadius = radius;
    // Off by default in the header, so a decorative box doesn't swallow presses meant for a button
    // beneath it.
    img.raycastTarget = catches;
    return img;
}

engine::ui::Text& PanelNodes::text(engine::Node& n, const std::string& value, float size, engine::Color color,
                                   bool bold, engine::ui::Text::Align align) {
    auto& t = n.addComponent<engine::ui::Text>();
    t.text = value;
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    t.alignment = align;
    t.raycastTarget = false;
    return t;
}

} // namespace content
