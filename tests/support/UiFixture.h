#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace testsupport {

/// A 1080 x 1920 screen (one pixel per canvas unit, y down on screen and up in the canvas), a canvas,
/// the UI event system and helpers that press, drag and release one pointer between frames.
class UiFixture : public ::testing::Test {
protected:
    engine::Scene scene;
    engine::ui::EventSystem events{scene};
    engine::Node* canvas = nullptr;
    float dt = 1.f / 60.f;

    UiFixture() {
        canvas = &scene.createNode("canvas");
        canvas->addComponent<engine::ui::Canvas>();
    }

    /// A node with a RectTransform at `anchor` (fractions of the parent) of `size` units.
    engine::Node& rect(engine::Node& parent, const std::string& name, engine::Vec2 anchor,
                       engine::Vec2 size) {
        engine::Node& n = scene.createNode(name, &parent);
        n.addComponent<engine::ui::RectTransform>().setFixed(anchor, size);
        return n;
    }
    /// A viewport: a masked rectangle with a transparent picture that catches pointers.
    engine::Node& viewport(engine::Vec2 anchor, engine::Vec2 size) {
        engine::Node& n = rect(*canvas, "view", anchor, size);
        n.addComponent<engine::ui::RectMask>();
        n.addComponent<engine::ui::Image>().color = engine::Color::clear();
        return n;
    }
    /// A button with its picture, counting its clicks.
    engine::ui::Button& button(engine::Node& parent, const std::string& name, engine::Vec2 anchor,
                               engine::Vec2 size, int* clicks) {
        engine::Node& n = rect(parent, name, anchor, size);
        auto& image = n.addComponent<engine::ui::Image>();
        auto& b = n.addComponent<engine::ui::Button>();
        b.targetGraphic = image;
        if (clicks)
            b.onClick.push_back([clicks] { ++*clicks; });
        return b;
    }

    /// Where a node's rectangle has its middle on screen now.
    engine::Vec2 centreOf(const engine::Node& n) const {
        const auto e = engine::ui::UiLayout::element(n, scene.screen().size());
        EXPECT_TRUE(e.has_value()) << n.name() << " is not laid out";
        return e ? e->screenCentre() : engine::Vec2(0.f);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.step(dt);
    }

    /// Presses at `from`, moves in `steps` equal moves to `to`, one frame after each, and releases.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps, bool release = true, int pointer = 1) {
        events.pointerDown(pointer, from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            events.pointerMove(pointer, from + (to - from) * (float(i) / float(steps)));
            frames(1);
        }
        if (release)
            events.pointerUp(pointer, to);
    }
};

} // namespace testsupport
