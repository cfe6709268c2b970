#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace presentation {

/// A star effect that lights up when it appears: at start it activates `activeT` (the lit star).
class starFx final : public engine::Behaviour {
public:
    engine::Ref<engine::Node> activeT; ///< scene; the object switched on

    /// Once, when it starts: activates `activeT`.
    void start() override;
};

} // namespace presentation
