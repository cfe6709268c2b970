#pragma once

#include "engine/Behaviour.h"

namespace content {

/// Turns its node about z at `speed` degrees per second of game time (light rays behind a prize).
class Spin final : public engine::Behaviour {
public:
    float speed = 30.f; ///< scene; degrees per second, counter-clockwise on screen

    void update() override;
};

} // namespace content
