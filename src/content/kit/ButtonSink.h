#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace content {

/// The feel of a pressed key: while its button is held, the face and what is drawn on it sink into
/// the lip below; while the button takes no input the lip turns grey with the face. Every frame while
/// active.
class ButtonSink final : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Button> button;              ///< scene; the button whose state is shown
    std::vector<engine::Ref<engine::Node>> moved;        ///< scene; the face and what lies on it
    engine::Ref<engine::ui::Image> lip;                  ///< scene; the side of the key below the face
    engine::Color lipColor;                              ///< scene; the lip's colour while the button works
    engine::Color lipDisabled{0.55f, 0.52f, 0.52f, 1.f}; ///< scene; its colour while it does not
    float depth = 8.f;                                   ///< scene; how far the face sinks, units

    /// Adds a node that sinks with the face (its present local position is its rest).
    void add(engine::Node& node);

    void update() override;

private:
    std::vector<engine::Vec3> _rest;
    bool _down = false;
};

} // namespace content
