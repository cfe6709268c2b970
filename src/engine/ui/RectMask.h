#pragma once

#include "engine/Component.h"

namespace engine::ui {

/// Clips the UI below its node to the node's rectangle on screen (scroll views show their content
/// through one): nothing below is drawn outside it, and pointers outside it do not reach what lies
/// below. A turned rectangle clips to its upright bounds on screen. Masks inside masks clip to the
/// overlap of both.
class RectMask final : public Component {};

} // namespace engine::ui
