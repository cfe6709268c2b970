#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/config/GameConfig.h"
#include "testsupport/PourHarness.h"

namespace engine {
class Camera;
class Node;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace engine

namespace content {

/// The pour sandbox: a waffle cone on the shop counter under the soft-serve machine, whose nozzle
/// circles above it; three flavour taps on the machine in their flavour colours and three on-screen tap
/// buttons with the flavour names. Holding a button (or its key) pours that flavour; two held together
/// pour a two-colour swirl. The stack shape and the flavours come from a configured level. Everything is
/// built from engine nodes and components on top of the cream simulation's pour set-up.
class SandboxScene {
public:
    /// The level the sandbox pours when none is named: three classic flavours on a three-turn stack.
    static constexpr int defaultLevel = 4;
    /// The layer of everything that stands still (shop, counter, cone, machine housing): a renderer can
    /// draw it once and reuse the picture (Renderer::setCachedLayers(1u << stillLayer)).
    static constexpr int stillLayer = 12;

    /// Builds the scene for configured level `level` (1-based); throws std::out_of_range naming the
    /// range when the level is not configured.
    SandboxScene(game::config::GameConfig config, int level);
    ~SandboxScene();
    SandboxScene(const SandboxScene&) = delete;
    SandboxScene& operator=(const SandboxScene&) = delete;

    engine::Scene& scene() { return _pour->scene(); }
    cream::PourHarness& pour() { return *_pour; }
    const game::config::GameConfig& config() const { return _config; }
    int level() const { return _level; }
    /// Turns of the stack (radii - 1).
    int turns() const;
    /// Whether the machine has laid the last turn.
    bool completed() const;

    /// The on-screen tap buttons, by tap slot; holding one pours its tap.
    const std::array<engine::ui::Button*, 3>& tapButtons() const { return _buttons; }
    /// The camera that draws the shop.
    engine::Camera& camera() { return *_camera; }
    /// Milliseconds the strands' mesh rebuilds took in the last frame.
    double meshMs() const;
    /// The frame-time overlay (hidden until shown) and its text.
    engine::Node& overlay() { return *_overlay; }
    engine::ui::Text& overlayText() { return *_overlayText; }

private:
    void buildLook();
    void buildShop();
    void buildCone();
    void buildMachine();
    void buildTapButtons();
    void buildHud();

    game::config::GameConfig _config;
    int _level = 1;
    std::unique_ptr<cream::PourHarness> _pour;
    std::array<engine::ui::Button*, 3> _buttons{};
    engine::Camera* _camera = nullptr;
    engine::Node* _overlay = nullptr;
    engine::ui::Text* _overlayText = nullptr;
    class SandboxHud* _hud = nullptr;
};

} // namespace content
