#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"

namespace presentation {

/// Gives a topping a random colour: at start the material of the node's own mesh renderer takes an entry
/// of `toppingColors` drawn uniformly from the global generator. The renderer gets its own copy of the
/// material first, so neither the template nor the other toppings change colour with it.
class toppings final : public engine::Behaviour {
public:
    std::vector<engine::Color> toppingColors; ///< scene; the candidate colours

    /// Once, when it starts: colours the topping.
    void start() override;
};

} // namespace presentation
