#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Ref.h"

namespace presentation {

/// Gives a customer the skin colour of the level: at start the index drawn from the global generator
/// seeded with the level itself picks an entry of `skinMats`, which every renderer in `smr` then wears.
/// The generator is put back as it was, so the game's other random sequences are not disturbed.
class skinColorChanger final : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::Material>> skinMats; ///< scene; the candidate skin materials
    std::vector<engine::Ref<engine::MeshRenderer>> smr;      ///< scene; the body parts that wear the skin

    /// Once, when it starts: dresses the body parts in the skin of the saved level.
    void start() override;
};

} // namespace presentation
