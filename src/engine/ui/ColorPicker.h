#pragma once

#include <functional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine::ui {

/// A hue-saturation-value colour picker: a square that shows the current hue, saturation growing to the
/// right and value upwards, and a hue bar beside it (red at the bottom, round the colour wheel to red at
/// the top). Pressing or dragging on the square picks saturation and value under the finger, on the bar
/// the hue; a drag that leaves a part keeps picking at its nearest edge. Every change of the current
/// colour, by the player or by setColor, calls `onColorChanged`. build() makes the standard look;
/// scenes may instead set the parts themselves (handles are children of their part, placed by their
/// anchors).
class ColorPicker final : public Behaviour, public PointerHandler {
public:
    Ref<Node> svArea;    ///< scene; the saturation-value square, with an Image tinted by the hue
    Ref<Node> hueBar;    ///< scene; the hue bar
    Ref<Node> svHandle;  ///< scene; optional child of svArea that marks saturation and value
    Ref<Node> hueHandle; ///< scene; optional child of hueBar that marks the hue
    Ref<Node> swatch;    ///< scene; optional node whose Image shows the current colour
    std::vector<std::function<void(Color)>> onColorChanged; ///< scene bindings

    /// The current colour.
    Color color() const;
    /// Makes `c` the current colour (hue kept when `c` is grey or black, which have none) and calls the
    /// listeners.
    void setColor(const Color& c);
    /// Sets hue, saturation and value (each clamped to 0..1) and calls the listeners.
    void setHsv(float hue, float saturation, float value);
    float hue() const { return _h; }
    float saturation() const { return _s; }
    float value() const { return _v; }

    /// Makes the standard look under `node`: a `size` x `size` square, a hue bar to its right and
    /// handles; returns the picker, added to `node`.
    static ColorPicker& build(Node& node, float size = 400.f);

    void start() override { show(); }

    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    bool dragsAtOnce() const override { return true; }

private:
    enum class Part { None, Square, Bar };
    void pick(Vec2 screenPoint);
    void show();
    void changed();

    float _h = 0.f;
    float _s = 0.f;
    float _v = 1.f;
    float _a = 1.f;
    Part _part = Part::None;
};

} // namespace engine::ui
