#pragma once

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "content/scenes/game/GameScene.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"
#include "game/config/GameConfig.h"
#include "game/config/StringTable.h"
#include "platform/CurrentSaveStore.h"
#include "platform/SqliteSaveStore.h"
#include "platform/haptics/iOSHapticController.h"
#include "services/ServiceHub.h"
#include "services/ads/advert.h"
#include "services/ads/cnAdvert.h"
#include "services/analytics/customAttribution.h"
#include "services/analytics/eventsScript.h"

namespace contenttest {

inline std::filesystem::path configDir() {
    return std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src" / "content" / "config";
}

/// The game scene loaded through its factory into a windowless scene, with a save store in memory as
/// the game's store (a fresh install unless the test saves something before load()).
class GameSceneFixture : public ::testing::Test {
protected:
    static constexpr float dt = 1.f / 60.f;

    game::config::GameConfig config = game::config::GameConfig::load(configDir());
    game::config::StringTable strings = game::config::StringTable::load(configDir() / "strings.json");
    std::unique_ptr<platform::SaveStore> store = platform::SqliteSaveStore::openInMemory();
    std::shared_ptr<content::GameScene::Handles> handles = std::make_shared<content::GameScene::Handles>();
    std::shared_ptr<platform::SaveStore> previous;
    engine::Scene scene;

    void SetUp() override {
        previous =
            platform::CurrentSaveStore::set(std::shared_ptr<platform::SaveStore>(store.get(), [](auto*) {}));
        services::ServiceHub::Parts parts;
        parts.store = store.get();
        services::ServiceHub::install(parts);
    }

    void TearDown() override {
        services::ServiceHub::clear();
        services::advert::instance = nullptr;
        services::cnAdvert::instance = nullptr;
        services::eventsScript::instance = nullptr;
        services::customAttribution::instance = nullptr;
        platform::iOSHapticController::instance = nullptr;
        platform::CurrentSaveStore::set(previous);
    }

    content::GameSceneContext context() const {
        content::GameSceneContext c;
        c.config = &config;
        c.strings = &strings;
        return c;
    }

    /// Loads the scene and runs its first frame (the controller's start).
    void load(content::GameSceneContext c) {
        content::GameScene::run(scene, c, handles);
        frames(1);
    }
    void load() { load(context()); }

    /// Steps frames; the store commits the pictures it saved in the background, as the frame loop has it.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            beforeStep();
            scene.step(dt);
            store->poll();
        }
    }
    /// What the frame loop does before each step (the SDK stand-ins' callbacks and clocks).
    virtual void beforeStep() {}
    void play(float seconds) { frames(int(seconds / dt + 0.5f)); }

    content::GameScene::Handles& h() { return *handles; }

    /// A tap at the middle of the button's face, through the UI's hit test: fails when the tap would reach
    /// something else (covered, behind a modal card, hidden), otherwise presses and releases the button.
    ::testing::AssertionResult tap(engine::ui::Button& b, engine::Vec2 screen = {1080.f, 1920.f}) {
        const auto elements = engine::ui::UiLayout::layout(scene, screen);
        const engine::Node* face = b.targetGraphic ? &b.targetGraphic->node() : &b.node();
        for (const auto& e : elements) {
            if (e.node != face)
                continue;
            engine::ui::Button* hit = engine::ui::UiLayout::hitButton(elements, e.screenCentre());
            if (hit != &b)
                return ::testing::AssertionFailure() << "a tap on " << b.node().name() << " reaches "
                                                     << (hit ? hit->node().name() : "nothing");
            b.pointerDown(7);
            b.pointerUp(7, true);
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << b.node().name() << " is not on screen";
    }
};

} // namespace contenttest
