#pragma once

#include <functional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/DragVelocity.h"
#include "engine/ui/PointerHandler.h"

namespace engine::ui {

/// A scrolling view (a gallery list): its node is the viewport and `content` a child of it that is
/// moved in its local position to show part of itself. Give the viewport a RectMask to clip the content
/// and a graphic that catches pointers (it may be transparent), so drags between items reach the view.
/// A drag moves the content with the finger; pulled past an end it follows at a falling rate and
/// springs back when let go; a released drag flies on with its speed and slows down (`inertia`); the
/// mouse wheel moves it by steps; a press stops a fling. Content smaller than the view sits at its top
/// (or left). Views run on real time, so they move while the game is paused. Each frame while active.
class ScrollView final : public Behaviour, public PointerHandler {
public:
    Ref<Node> content;               ///< scene; the moving child of the view's node
    bool vertical = true;            ///< scene; scrolls up and down
    bool horizontal = false;         ///< scene; scrolls sideways
    bool inertia = true;             ///< scene; a released drag flies on
    float decelerationRate = 0.135f; ///< scene; share of the fling speed left after one second
    float elasticity = 0.1f;         ///< scene; about the seconds a pulled end takes to spring back
    float wheelStep = 120.f;         ///< scene; canvas units per wheel notch
    /// scene bindings; called with the normalized position whenever the content moves
    std::vector<std::function<void(Vec2)>> onValueChanged;

    /// Where the content is: x 0 at its left end to 1 at its right end, y 1 at its top to 0 at its
    /// bottom (an axis whose content fits the view reads 0 for x and 1 for y).
    Vec2 normalizedPosition() const;
    /// Moves the content to a normalized position (clamped to 0..1), stopping any fling.
    void setNormalizedPosition(Vec2 position);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition().x, y}); }
    /// Fling speed of the content, canvas units per second.
    Vec2 velocity() const { return _fling; }
    /// True while a pointer drags the content.
    bool dragging() const { return _dragging; }
    /// Stops a fling where it is.
    void stopMovement() { _fling = Vec2(0.f); }

    void update() override;
    void onDisable() override;

    void onPointerDown(const PointerEvent& event) override;
    void onBeginDrag(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onEndDrag(const PointerEvent& event) override;
    void onScroll(const PointerEvent& event) override;
    bool takesWheel() const override { return true; }

private:
    /// The allowed range of the content's local position (lo..hi per axis) and the view's size.
    struct Range {
        Vec2 lo{0.f};
        Vec2 hi{0.f};
        Vec2 view{0.f};
        float pixelsPerUnit = 1.f;
    };
    bool range(Range& out) const;
    Vec2 contentPosition() const;
    void moveContent(Vec2 position);
    Vec2 axes() const { return {horizontal ? 1.f : 0.f, vertical ? 1.f : 0.f}; }

    bool _dragging = false;
    Vec2 _dragStart{0.f};
    Vec2 _dragWay{0.f};
    Vec2 _fling{0.f};
    DragVelocity _velocity;
};

} // namespace engine::ui
