#pragma once

#include "engine/Component.h"

namespace engine::ui {

/// Marks a UI panel as modal (a rating question, the consent form, an ad card): while its node is
/// active, pointers and the tap keys reach only the panel itself, what lies inside it and what is drawn
/// above it (later in the drawing order); everything drawn under it is out of reach, wherever the
/// pointer lands. The topmost modal panel counts when several are open.
class Modal final : public Component {};

} // namespace engine::ui
