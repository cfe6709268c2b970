#pragma once

#include <array>

#include "content/panels/TapButtonPanel.h"
#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Ref.h"

namespace content {

/// Keeps each tap key's side and its name's outline in darker tones of the key's face, whose tint the
/// dispenser sets from the level's flavours when the level starts. Every frame while active; a tint
/// that did not change costs a comparison.
class TapKeyTint final : public engine::Behaviour {
public:
    /// The parts of one key it colours.
    struct Key {
        engine::Ref<engine::Node> panel; ///< its image is the key's side
        engine::Ref<engine::Node> image; ///< the face, tinted by the dispenser
        engine::Ref<engine::Node> label; ///< the flavour name
    };
    std::array<Key, 3> keys{}; ///< scene; the keys of the bar

    /// Takes the keys of a bar.
    void watch(const TapButtonPanel::Handles& bar);
    void update() override;

private:
    std::array<engine::Color, 3> _seen{};
};

} // namespace content
