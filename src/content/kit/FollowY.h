#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace content {

/// Keeps its node at the height of another node (a key's label riding on the key as it is pressed):
/// every frame its local y becomes the source's local y plus `offset`.
class FollowY final : public engine::Behaviour {
public:
    engine::Ref<engine::Node> source; ///< scene
    float offset = 0.f;               ///< scene; units above the source

    void update() override;
};

} // namespace content
