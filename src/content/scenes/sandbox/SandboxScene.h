#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/config/GameConfig.h"
#include "game/config/StringTable.h"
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
/// pour a two-colour swirl. The stack shape and the flavours come from a configured level. The scene
/// composes the content builders (shop look and backdrop, cone, machine body, tap buttons, HUD) on top of
/// the pour harness, a developer's tool of the test-support library.
class SandboxScene {
public:
    /// The level the sandbox pours when none is named: three classic flavours on a three-turn stack.
    static constexpr int defaultLevel = 4;
    /// The layer of everything that stands still (shop, counter, cone, machine housing): a renderer can
    /// draw it once and reuse the picture (Renderer::setCachedLayers(1u << stillLayer)).
    static constexpr int stillLayer = 12;

    /// Builds the scene for configured level `level` (1-based) with the texts of `strings` (in the
    /// program's edition); throws std::out_of_range naming the range when the level is not configured,
    /// and ConfigError when the strings table lacks a text the scene shows.
    SandboxScene(game::config::GameConfig config, game::config::StringTable strings, int level);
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
    /// Moves the camera close to the cream on the cone, a little from above, so that its ridges and the
    /// flavours' edges fill the picture.
    void closeUp();
    /// Milliseconds the strands' mesh rebuilds took in the last frame.
    double meshMs() const;
    /// The frame-time overlay (hidden until shown) and its text.
    engine::Node& overlay() { return *_overlay; }
    engine::ui::Text& overlayText() { return *_overlayText; }

private:
    void buildHud();

    game::config::GameConfig _config;
    game::config::StringTable _strings;
    int _level = 1;
    std::unique_ptr<cream::PourHarness> _pour;
    std::array<engine::ui::Button*, 3> _buttons{};
    engine::Camera* _camera = nullptr;
    engine::Node* _overlay = nullptr;
    engine::ui::Text* _overlayText = nullptr;
};

} // namespace content
