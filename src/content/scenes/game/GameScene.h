#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "content/panels/ConeShopPanel.h"
#include "content/panels/ConsentPanel.h"
#include "content/panels/DecorationPanel.h"
#include "content/panels/DevPanel.h"
#include "content/panels/FramePanel.h"
#include "content/panels/GalleryPanel.h"
#include "content/panels/GalleryViewPanel.h"
#include "content/panels/GamePanel.h"
#include "content/panels/MatchPanel.h"
#include "content/panels/MenuPanel.h"
#include "content/panels/MysteryBoxPanel.h"
#include "content/panels/RatingPanel.h"
#include "content/panels/SaveNoticePanel.h"
#include "content/panels/TapButtonPanel.h"
#include "content/panels/TutorialPanel.h"
#include "content/props/ConeLineup.h"
#include "content/props/CustomerFigures.h"
#include "content/props/DispenserRig.h"
#include "content/props/SceneEffects.h"
#include "edition/Edition.h"

namespace engine {
class Camera;
class MeshRenderer;
class Node;
class RenderSettings;
class Scene;
} // namespace engine

namespace game {
class gameManager;
class mysteryBox;
namespace config {
struct GameConfig;
class StringTable;
} // namespace config
} // namespace game

namespace presentation {
class dev;
}

namespace shop {
class shopManager;
}

namespace content {

class CnRecording;

/// What the game scene is built from: the configuration and the edition's texts (both outlive every
/// load of the scene), the edition, and the development level override.
struct GameSceneContext {
    const game::config::GameConfig* config = nullptr;
    const game::config::StringTable* strings = nullptr;
    bool chinese = edition::Edition::isChinese();
    int testLvl = 0; ///< 1 or more plays this level instead of the saved one (--level N)
    /// The cone shop's draws take their seed from the game's seeded generator instead of the clock, so
    /// a run in fixed steps (autoplay, a recording and its replay) repeats its prizes.
    bool repeatableDraws = false;
    /// The developer colour panel (--dev; a debug build always has it), opened with toggleDevPanel.
#ifdef NDEBUG
    bool dev = false;
#else
    bool dev = true;
#endif
};

/// The game scene: one load of the scene per level. build() is the scene factory (the game reloads the
/// scene after every level, restart and home, and build() runs again): it makes the persistent
/// coordinators' nodes (each keeps one instance across loads by itself), the shop with its counter, the
/// machine, the cone holder, every panel, the cameras (main, target, gallery) and the game controller on
/// the node tagged "manager", assigns every field of the controller from the builders' handles and binds
/// every control to the controller's operations. The controller wakes last, with everything in place.
class GameScene {
public:
    /// The layer of what stands still (the shop, the counter, the machine's housing): a renderer may
    /// draw it once and reuse the picture.
    static constexpr int stillLayer = 12;

    /// What one load made.
    struct Handles {
        game::gameManager* gm = nullptr; ///< on the node tagged "manager"
        engine::Node* manager = nullptr;
        DispenserRig::Handles rig;
        TapButtonPanel::Handles taps;
        std::array<engine::ui::Button*, 3> tapButtons{};
        FramePanel::Handles frame;
        MenuPanel::Handles menu;
        ConeShopPanel::Handles shop;              ///< the cone shop's panel (opened by the menu's cone key)
        shop::shopManager* shopManager = nullptr; ///< on shop.root
        GamePanel::Handles game;
        MatchPanel::Handles match;
        MysteryBoxPanel::Handles box;
        game::mysteryBox* mysteryBox = nullptr; ///< on box.box
        GalleryPanel::Handles gallery;
        GalleryViewPanel::Handles galleryView;
        DecorationPanel::Handles decoration;
        SaveNoticePanel::Handles saveNotice; ///< shown by the controller when a save fails
        RatingPanel::Handles rating;
        ConsentPanel::Handles consent;
        std::array<TutorialPanel::Handles, 2> tutorials{}; ///< level 1, level 11
        SceneEffects::Handles effects;                     ///< money, stack complete, decoration celebrations
        ConeLineup::Handles cones;                         ///< the scene cones and their templates
        std::vector<engine::Node*> iceCreams;              ///< target ice cream templates, by level id
        std::vector<engine::Node*> decorations;            ///< decoration templates, in DecorationNames order
        CustomerFigures::Handles customers;
        std::vector<engine::Node*> bgElements; ///< shop upgrade pieces, in purchase order
        CnRecording* recording = nullptr;      ///< Chinese edition only
        engine::Camera* mainCam = nullptr;
        engine::Camera* targetCam = nullptr;  ///< sees only the target display; disabled (renders on request)
        engine::Camera* galleryCam = nullptr; ///< frames the ice cream for the gallery photo; disabled
        engine::RenderSettings* look = nullptr; ///< the scene's light and fog
        engine::Node* backdrop = nullptr;       ///< the shop behind the machine (the normal background)
        engine::MeshRenderer* ground = nullptr; ///< the counter's top
        DevPanel::Handles devPanel;             ///< only when the context asks for it (root null otherwise)
        presentation::dev* devScript = nullptr; ///< on devPanel.root
    };

    /// Builds one load of the game scene into `scene`.
    static Handles build(engine::Scene& scene, const GameSceneContext& context);

    /// The scene factory of the game: build() with the context, the handles (when given) set to what the
    /// load made. The app's scene host and run() both install this one.
    static std::function<void(engine::Scene&)> factory(const GameSceneContext& context,
                                                       std::shared_ptr<Handles> handles);

    /// Makes build() the scene's factory and loads the scene; `handles` (when given) always holds the
    /// latest load's. The one call that runs the game scene.
    static void run(engine::Scene& scene, const GameSceneContext& context,
                    std::shared_ptr<Handles> handles = nullptr);

    /// The back key (Esc on the desktop): closes the gallery list or the cone shop when one is open, as
    /// its own back key does.
    /// Returns whether it did something (otherwise the app may use the key for itself).
    static bool back(const Handles& handles);
    /// F2 on the desktop: opens or closes the developer colour panel. Returns whether there is one.
    static bool toggleDevPanel(const Handles& handles);

private:
    static void assignFields(game::gameManager& gm, const Handles& h, const GameSceneContext& context);
    static void bindControls(game::gameManager& gm, Handles& h);
};

} // namespace content
