#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cream/PourController.h"
#include "edition/Edition.h"
#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "game/GalleryList.h"
#include "game/GameFlow.h"
#include "game/ShopView.h"
#include "game/config/SavedValues.h"

namespace engine {
class Camera;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace cream {
class CreamDispenser;
}

namespace platform {
class SaveStore;
}

namespace game {

namespace config {
struct levelConfig;
struct levelData;
struct iceCreamConfig;
struct flavorConfig;
class StringTable;
} // namespace config

class ServicesLink;

/// The game controller: one per game scene, on the scene object tagged "manager". At scene start it reads
/// the saved progress, chooses the level (configured or generated), its flavours and its cone, builds the
/// target display and its pictures, restores the balances and shop upgrades and lists the gallery; during
/// play it scores the pour; at the end it runs the mystery box, the match panel and the player's choice,
/// pays out, saves the next level and reloads the scene. It is the dispenser's controller
/// (cream::PourController) and, through its ServicesLink, the ad coordinators' (services::AdsGameController).
///
/// The public fields are scene values that the game scene assigns from its builders' handles, in the
/// order of the game's data model; a few are written by the code (named so on each). Every timed sequence
/// runs as a routine of this component and ends when the scene reloads.
class gameManager final : public engine::Behaviour, public cream::PourController {
public:
    /// Layer of the target display (the cone and ice cream clones at x = -200); only targetCam draws it.
    static constexpr int targetDisplayLayer = 13;
    /// Width and height of the target pictures and the gallery photos, in pixels.
    static constexpr int pictureSize = 1024;
    /// Where the target display stands: the configured models are placed at the origin.
    static constexpr float targetDisplayOffset = -200.f;

    // ---- data model, in the order of the game's design ----
    bool gameStarted = false;                          ///< code; from the first poured frame until completion
    engine::Ref<cream::CreamDispenser> dispenerScript; ///< scene; the dispenser
    const config::levelConfig* _levelConfig = nullptr; ///< scene; the configured levels
    const config::iceCreamConfig* _iceCreamConfig = nullptr; ///< scene; the ice cream types
    int level = 1;                                           ///< code; the level number shown, from 1
    engine::Ref<engine::ui::Text> levelLabel;                ///< scene; "LEVEL n" / "级 n"
    engine::Ref<engine::ui::Image> levelProgressBar;         ///< scene; filled image, the pour progress
    int curXp = 0;                                           ///< code; the sum of curTargets
    int maxXp = 0;                                           ///< code; the sum of the level's targets
    std::span<const int> Targets;                            ///< code; the level's flavorTargets, in place
    std::vector<int> curTargets;                             ///< code; portions poured per tap slot
    engine::Ref<engine::ui::Image> targetImg;                ///< scene; target picture of the game panel
    engine::Ref<engine::Node> menuPanel;       ///< scene; start menu, shown until the first pour
    engine::Ref<engine::Node> gamePanel;       ///< scene; progress bar, stars, tap buttons, restart
    engine::Ref<engine::Node> matchPanel;      ///< scene; the result panel
    engine::Ref<engine::Node> decorationPanel; ///< scene; shown at the end of a gallery view
    engine::Ref<engine::Node> framePanel;      ///< scene; hidden while decorating and in the gallery view
    engine::Ref<engine::Node> galleryPanel;    ///< scene; the gallery list; child 2 the empty notice
    engine::Ref<engine::Node> galleryDecorationPanel; ///< scene; panel of a single gallery view
    engine::Ref<engine::Node> ratingPanel;            ///< scene; asks the player to rate the app
    engine::Ref<engine::Node> gdprPanel;          ///< scene; the consent panel (opened by the ad coordinator)
    std::vector<engine::Ref<engine::Node>> stars; ///< scene; game panel stars: child 0 lit, child 1 effect
    std::vector<engine::Ref<engine::Node>> matchStars; ///< scene; match panel stars, same shape
    engine::Ref<engine::ui::Image> matchProgressBar;   ///< scene; filled image, the match percentage
    engine::Ref<engine::ui::Text> matchLabel;          ///< scene; "Match n%" / "匹配度 n%"
    engine::Ref<engine::ui::Image> matchTargetImg;     ///< scene; target picture of the match panel
    std::vector<engine::Ref<engine::Node>> cones;      ///< scene; the cones in the scene, by cone id (36)
    engine::Ref<engine::Node> levelCompletedFx;        ///< scene; shown when the stack is complete
    std::vector<engine::Ref<engine::Node>> tutorial;   ///< scene; overlays: [0] for level 1, [1] for level 11
    int levelId = 0;                                   ///< code; index of the configured level played
    int testLvl = 0;                           ///< scene; 1 or more plays this level instead of the saved one
    engine::Ref<engine::ui::Button> hapticBtn; ///< scene; its node's child 0 "on" icon, child 1 "off"
    std::vector<engine::Ref<engine::Node>> decorateFx; ///< scene; celebration effects, one shown at random
    engine::Ref<engine::Camera> galleryCam;            ///< scene; photographs the decorated ice cream
    std::vector<engine::Ref<engine::Node>> iceCreams;  ///< scene; target model templates, by levelId
    std::vector<engine::Ref<engine::Node>>
        decorations;                               ///< scene; every decoration template, by decoration id
    engine::Ref<engine::Node> galleryItemTemplate; ///< scene; one thumbnail: a galleryItem, child 1 its image
    engine::Ref<engine::Node>
        galleryItemContainer;              ///< scene; parent of the thumbnails (a scroll view's content)
    engine::Ref<engine::Camera> targetCam; ///< scene; renders the target display
    std::vector<engine::Ref<engine::Node>> coneTemplates; ///< scene; cone templates, by cone id
    bool proceduralLvl = false;                  ///< code; the level is generated from a configured one
    std::vector<int> proceduralFlavors{0, 0, 0}; ///< code; flavour of each tap slot of a generated level
    engine::Ref<engine::Node> customers;         ///< scene; parent of the customer figures
    std::vector<engine::Ref<engine::Node>>
        moneyFxs;                             ///< scene; [0] at every pay-out, [1] also for triple money
    bool tripleMoney = false;                 ///< code; the rewarded choice was taken
    double money = 0.0;                       ///< code; the money balance
    double gem = 0.0;                         ///< code; the gem balance
    engine::Ref<engine::ui::Text> moneyLabel; ///< scene; the money balance
    std::vector<engine::Ref<engine::ui::Text>> gemLabel; ///< scene; every gem balance label
    std::vector<engine::Ref<engine::Node>> bgElements;   ///< scene; shop upgrade pieces in purchase order
    engine::Ref<engine::Node> shopUpgradeBtn;   ///< scene; upgrade button node (a Button); child 2 its price
    engine::Ref<engine::ui::Text> collectLabel; ///< scene; the plain reward on offer
    engine::Ref<engine::ui::Text> tripleCollectLabel; ///< scene; the triple reward on offer
    int equippedCone = 0;                             ///< scene or code; the cone in use (new configuration)
    engine::Ref<engine::Node> mysteryBoxPanel;        ///< scene; the mystery box progress panel
    engine::Ref<engine::ui::Image> mysteryBoxFillBar; ///< scene; filled image; its parent is the whole bar
    engine::Ref<engine::ui::Text> mysteryBoxProgressLabel; ///< scene; "n%"
    engine::Ref<engine::Node> mysteryBoxT;         ///< scene; the box: a mysteryBox and its opening Animator
    engine::Ref<engine::Node> mysteryBoxNextBtn;   ///< scene; "next": calls showMatchPanel
    engine::Ref<engine::Node> mysteryBoxOpenBtn;   ///< scene; asks for the "mysteryBox" rewarded ad
    engine::Ref<engine::Node> mysteryBoxDoubleBtn; ///< scene; asks for the "mysteryBox" rewarded ad again
    engine::Ref<engine::Node> coneShopAlert;       ///< scene; badge; its parent is the cone shop button
    /// scene; a notice shown for a few seconds whenever a save fails (it hides itself and stays up across a
    /// reload); none is fine
    engine::Ref<engine::Node> saveNotice;
    engine::Ref<ShopView> shopManagerScript; ///< scene; the cone shop

    // ---- further scene values ----
    engine::Ref<engine::Camera> mainCam;          ///< scene; the game view (widened on tall screens)
    const config::StringTable* strings = nullptr; ///< scene; the edition texts ("game.level", "game.match")
    engine::Ref<engine::ui::Button> collectBtn;   ///< scene; the plain choice: calls goToNxtLvl
    engine::Ref<engine::ui::Button>
        tripleCollectBtn; ///< scene; the rewarded choice: showRewardedAd("decoration")
    /// scene; the restart and home buttons of the level, which take no input from completion on
    std::vector<engine::Ref<engine::ui::Button>> restartAndHomeBtns;
    /// scene; the sideways shift of a held cone (its shop::cone holdingOffset); none reads 0
    std::function<float(const engine::Node&)> holdingOffsetOf;

    gameManager();
    ~gameManager() override;
    gameManager(const gameManager& other);

    // ---- scene start and level set-up ----
    /// Adds the ServicesLink through which the ad coordinators reach this controller.
    void awake() override;
    /// Scene start: frame rate and view, loadData, the dispenser, the coordinators, the pour haptic timer.
    void start() override;
    /// Reads the saved progress and sets up the level, its target display and pictures, the balances,
    /// the gallery list and the shop upgrades.
    void loadData();
    /// The first poured frame: play begins (menu hidden, tutorial faded).
    void startGame();

    // ---- pour and scoring ----
    /// Press of tap button i: the pour haptic and the dispenser's pour.
    void startPouring(int i);
    /// Release of tap button i.
    void stopPouring(int i);
    /// One portion poured with tap slot `flavorID` (0..2); called by the dispenser.
    void addXp(int flavorID) override;
    /// The flavour index of each tap slot of this level.
    std::span<const int> levelFlavors() const override;
    /// The stack is complete: starts levelCompleted once.
    void startLevelCompleted() override;
    /// Every 0.1 s: a light haptic while a tap is held during play.
    void playPourHaptic();
    /// Every frame: scoring while the dispenser pours; the gallery list while it is shown; the rewarded
    /// choice comes back when its ad could not be shown.
    void update() override;
    /// The level-completed sequence: final score, effect, then the mystery box or the match panel.
    engine::Routine levelCompleted();
    /// The match panel with its count-ups; the mystery box panel's "next" calls it.
    void showMatchPanel();
    /// Lights the match stars one after another for the given percentage.
    engine::Routine giveMatchStars(float percentage);

    // ---- level end ----
    /// The plain choice: an interstitial if one may show, then the level finish with single money.
    void goToNxtLvl();
    /// Asks the ad coordinator for a rewarded ad of the purpose "decoration", "mysteryBox" or "gems"; other
    /// texts do nothing.
    void showRewardedAd(const std::string& param);
    /// The rewarded ad for "decoration" has paid out: starts decorateIceCream, once, while it is awaited.
    void startDecorateIceCream();
    /// Decoration, photo into the gallery, then the level finish with triple money.
    engine::Routine decorateIceCream();
    /// The customer takes the cone, the money is paid, the next level is saved and the scene reloads.
    engine::Routine levelFinishAnimation();
    /// The customer's hand takes the cone with the cream and the decoration (the pickup relay calls it).
    void pickup();
    /// Restart button: an interstitial if one may show, then the same level again.
    void restartGame();
    /// Home button: the same level again, without an ad.
    void goHome();
    /// Haptics button: switches the saved setting and the switch.
    void toggleHaptic();
    /// The answers of the rating panel: true opens the store page; either answer is saved.
    void openStoreForRating(bool param);

    // ---- economy ----
    /// Changes the money balance (never below 0), saves it and punches its label.
    void addMoney(double amount);
    /// Changes the gem balance (never below 0), saves it, punches every gem label, refreshes the shop.
    void addGem(double amount);
    /// The price of the next shop upgrade: 200 x 1.2^k for k upgrades bought.
    double getShopUpgradeCost() const;
    /// Buys the next shop upgrade.
    void upgradeShop();
    /// Whether some locked cone is affordable (the cone shop badge).
    bool canBuyAnyCone() const;

    // ---- gallery ----
    /// A fresh render of the target display by targetCam (pictureSize square).
    std::shared_ptr<engine::Sprite> getTargetSprite();
    /// Photographs the decorated ice cream with galleryCam into a new gallery entry.
    void TakeScreenShot(int decorationID);
    /// Lists the gallery entries (pictures load when the gallery is shown) or shows the empty notice.
    void populateGallery();
    /// Gallery button of the menu: the design event "GalleryOpen".
    void trackGalleryOpen();
    /// A thumbnail was clicked: starts showGalleryItem(entry) unless a view runs or play has begun.
    void startGalleryItem(int entry);
    /// Rebuilds gallery entry `id` in the scene.
    engine::Routine showGalleryItem(int id);

    // ---- mystery box ----
    /// After the level-completed effect (new configuration): the box counter, its bar and label, and
    /// the box every fifth level.
    void mysteryBoxProgress();
    /// The rewarded ad for "mysteryBox" has paid out: opens the box, or doubles its reward.
    void playMysteryBoxAnimation();
    /// Asked by the box before each gem burst: true (and counted) while a burst is owed.
    bool takeMysteryBoxBurst();
    /// Bursts the box for every pay-out that has not burst yet (the panel is being left).
    void settleMysteryBox();
    /// A burst of `count` gems starts flying: the balance takes them now and is saved, so none is lost to
    /// a reload; the labels count up as they arrive.
    void creditFlyingGems(int count);
    /// One flying gem arrived at the gem counter: the labels count it with a punch.
    void gemArrived();

    // ---- state, for the scene and tests ----
    GameFlow flow() const { return _flow; }
    BoxState boxState() const { return _boxState; }
    /// The match percentage (the private `percentage`).
    float matchPercentage() const { return percentage; }
    bool pourHapticOn() const { return doPourHaptic; }
    bool oldConfig() const { return isOldConfig; }
    bool chineseEdition() const { return isChinese; }
    engine::Node* decorationSpawned() const { return spawnedDecoration.get(); }
    /// The cone of this level (-1 when the scene has none).
    int levelCone() const { return _levelCone; }
    /// The ice cream clone of the target display, and its cone clone.
    engine::Node* targetIceCream() const { return _targetIceCream.get(); }
    engine::Node* targetCone() const { return _targetCone.get(); }
    /// Gems of started bursts that have not reached the counter yet.
    int gemsInFlight() const { return _gemsInFlight; }
    /// The gallery list.
    const GalleryList& gallery() const { return _gallery; }
    /// The flavour table (the dispenser's).
    const config::flavorConfig* flavorTable() const;
    /// The configured level played.
    const config::levelData* currentLevel() const;

private:
    platform::SaveStore& store() const;
    config::SavedValues::Limits savedLimits() const;
    /// Runs a save; a failure is logged and reported as false, never thrown (timed sequences go on).
    bool guardedSave(const std::string& what, const std::function<void(platform::SaveStore&)>& save);
    /// Tells the player that a save failed (the notice hides itself after a few seconds).
    static void showSaveNotice(const engine::Ref<engine::Node>& notice);
    /// Remembers a next level the store could not save, so the next load plays it anyway.
    static void keepUnsavedLevel(int next);
    /// The remembered next level for the installed store (0 when none), saved again on the way.
    int unsavedLevel();
    void score();
    void lightStar();
    bool choiceOpen() const;
    void showMatchChoices(bool interactable);
    void lockLevelExits();
    void hidePlayChrome();
    void setUpgradeOffer(double price);
    std::string edition(const char* key, const char* what) const;
    void refreshGemLabels(bool punch);
    void punchLabel(engine::ui::Text& label);
    /// The balance operation: a non-finite amount is refused (logged); otherwise a haptic, the balance
    /// kept at 0 or more and saved under `key`.
    bool changeBalance(double& balance, double amount, const char* key, const char* operation);
    bool rewardedAdOnScreen() const;
    int burstsOwed() const;
    void reloadScene();

    bool doPourHaptic = false;                   // a tap is held
    float percentage = 0.f;                      // the match percentage, 0..100
    engine::Ref<engine::Node> spawnedDecoration; // the decoration placed on the ice cream
    bool isChinese = edition::Edition::isChinese();
    bool isOldConfig = false; // cohort "cohort_0"

    GameFlow _flow = GameFlow::Menu;
    BoxState _boxState = BoxState::Hidden;
    int _boxBursts = 0;
    int _gemsInFlight = 0;
    bool _matchPanelShown = false;
    bool _galleryViewRunning = false;
    bool _pickedUp = false;
    int _levelCone = -1;
    engine::Ref<engine::Node> _targetIceCream;
    engine::Ref<engine::Node> _targetCone;
    engine::Ref<ServicesLink> _link;
    GalleryList _gallery;
    mutable std::shared_ptr<platform::SaveStore> _fallbackStore;
};

} // namespace game
