#pragma once

namespace engine {
class Node;
class Scene;
namespace ui {
class Button;
}
} // namespace engine

namespace game::config {
class StringTable;
}

namespace services {
class gdpr;
}

namespace content {

/// The consent form, a modal card run by its services::gdpr component (on the panel's node, which it
/// closes when confirmed): a line about ads, the tick box for personalised ads (the tick mark is the
/// component's toggle and starts cleared), the link to the privacy policy and the play key, tinted in
/// the component's two colours (full while ticked, muted while not). The tick box, the link and the
/// play key are bound to the component here. Hidden at first; the ad coordinator opens it.
class ConsentPanel {
public:
    static constexpr int sortOrder = 70;

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr;             ///< the canvas (gdprPanel), modal
        services::gdpr* gdpr = nullptr;           ///< on root
        engine::Node* tick = nullptr;             ///< the tick mark (gdpr.toggle); hidden
        engine::ui::Button* tickBtn = nullptr;    ///< flips consent
        engine::ui::Button* playBtn = nullptr;    ///< confirms
        engine::ui::Button* privacyBtn = nullptr; ///< opens the privacy policy
    };

    static Handles build(engine::Scene& scene, const game::config::StringTable& texts);
};

} // namespace content
