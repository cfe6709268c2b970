#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Vec.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

/// Small pieces the ad, consent and share panels are made of: a placed UI node, a rounded image and a
/// label. (The scene kit has the same kind of helpers; these keep the panels self-contained.)
class PanelNodes {
public:
    /// A UI node placed in its parent by anchors, pivot, size and offset.
    static engine::Node& node(engine::Scene& s, const std::string& name, engine::Node* parent,
                              engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pivot,
                              engine::Vec2 size, engine::Vec2 offset = engine::Vec2(0.f));
    /// A node stretched over its parent, inset by `margin`.
    static engine::Node& fill(engine::Scene& s, const std::string& name, engine::Node* parent,
                              float margin = 0.f);
    /// A rounded rectangle; `catches` makes it take pointer presses.
    static engine::ui::Image& box(engine::Node& n, engine::Color color, float radius, bool catches = false);
    /// A label that lets pointers through.
    static engine::ui::Text& text(engine::Node& n, const std::string& value, float size, engine::Color color,
                                  bool bold = true,
                                  engine::ui::Text::Align align = engine::ui::Text::Align::Center);
};

} // namespace content
