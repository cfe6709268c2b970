#pragma once

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace game::config {
class StringTable;
}

namespace content {

/// A notice that the progress could not be saved (a full disk, a folder the game may no longer write):
/// a card near the top of the screen that tells the player and goes by itself after a few seconds. It
/// lets every pointer through, so play goes on under it. Hidden at first; showing it again restarts its
/// time. There is one for the whole run, kept across scene loads, so a save that fails as a level ends
/// (its money, its next level) is still told while the next level loads.
class SaveNoticePanel {
public:
    static constexpr int sortOrder = 90;
    static constexpr const char* rootName = "saveNotice";
    /// Seconds it stays up after each showing.
    static constexpr float seconds = 4.f;

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr; ///< the canvas; shown by the controller when a save fails
    };

    /// The run's notice: the one an earlier load made, or a new one kept across loads.
    static Handles build(engine::Scene& scene, const game::config::StringTable& texts);
};

} // namespace content
