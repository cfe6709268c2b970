#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/scenes/game/GameScene.h"
#include "engine/Vec.h"
#include "render/Event.h"

namespace engine {
class Scene;
}

namespace app {

/// `--open gallery|shop`: once the run's first load has settled, a finger taps the menu's gallery or cone
/// shop button at its centre, as a player would (only when a finger would reach it), so that a picture
/// can show the panel open. It taps once; a button that a question covers (the rating, the consent form)
/// is tapped as soon as the question has gone.
class MenuOpener {
public:
    /// The words of --open.
    static const std::vector<std::string>& panels();

    MenuOpener(engine::Scene& scene, std::shared_ptr<content::GameScene::Handles> handles, std::string panel);

    /// A load of the scene has been bound.
    void loaded(double time);
    /// The events to deliver before the step that reaches game time `time` (see GameAutoplay::events).
    std::vector<render::Event> events(double time, engine::Vec2 origin, engine::Vec2 screen);
    /// Whether the tap has been made.
    bool tapped() const { return _tapped; }
    /// The panel it opens ("gallery" or "shop").
    const std::string& panel() const { return _panel; }

private:
    engine::Scene& _scene;
    std::shared_ptr<content::GameScene::Handles> _handles;
    std::string _panel;
    std::optional<double> _loadedAt;
    std::optional<render::Event> _up; // the finger's release, due in the next frame
    bool _tapped = false;
};

} // namespace app
