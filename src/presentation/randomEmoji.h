#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Image.h"

namespace presentation {

/// Shows a random emoji each time its object appears: on every enabling the UI image on its own node shows
/// an entry of `emojis` drawn from the global generator (not seeded).
class randomEmoji final : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::Sprite>> emojis; ///< scene; the candidate pictures

    /// Every time it is enabled: finds the image and gives it a random emoji.
    void onEnable() override;

private:
    engine::Ref<engine::ui::Image> img; // the image that shows the emoji, found when enabled
};

} // namespace presentation
