/*
 * Sets up a level from saved progress and the configuration tables, then turns pouring into a
 * score. start() runs loadData() before the dispenser's init(), so the level, its targets and the
 * cream stack are in place by then. During play addXp() counts portions per tap slot in
 * curTargets, and update() turns those counts into a percentage and stars while the dispenser
 * pours; the first pour also starts the game. _flow decides which of these steps run in a frame.
 * loadData() writes to the store through guardedSave(), which turns a failed save into a log line
 * and an on-screen notice, so that the scene still starts.
 */
#include "game/gameManager.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <numeric>

#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GalleryList.h"
#include "game/NodeSwitch.h"
#include "game/ServicesLink.h"
#include "game/TargetRecolour.h"
#include "game/calcUtils.h"
#include "game/config/SaveKeys.h"
#include "game/config/SavedValues.h"
#include "game/config/StringTable.h"
#include "game/config/flavorConfig.h"
#include "game/config/iceCreamConfig.h"
#include "game/config/levelConfig.h"
#include "platform/CurrentSaveStore.h"
#include "platform/SaveStore.h"
#include "platform/SqliteSaveStore.h"
#include "platform/haptics/iOSHapticController.h"
#include "services/ads/advert.h"
#include "services/ads/cnAdvert.h"
#include "services/analytics/eventsScript.h"

namespace game {

using config::SaveKeys;
using platform::HapticKind;
namespace tween = engine::tween;

gameManager::gameManager() = default;

gameManager::~gameManager() = default;

gameManager::gameManager(const gameManager& other) = default;

// ---------------------------------------------------------------------------------------------------
// helpers

platform::SaveStore& gameManager::store() const {
    // The installed store is looked up on each call, so a store installed later takes over from
    // the fallback. The fallback is opened on first need and then kept, so that values written
    // during the run can be read back.
    if (platform::SaveStore* s = platform::CurrentSaveStore::get())
        return *s;
    if (!_fallbackStore) {
        engine::Log::error("gameManager: no save store is installed; progress lives in memory for this run");
        _fallbackStore = std::shared_ptr<platform::SaveStore>(platform::SqliteSaveStore::openInMemory());
    }
    return *_fallbackStore;
}

// The flavour table belongs to the dispenser's settings, so without a dispenser there is none, and
// loadData() then stops before it sets up the level.
const config::flavorConfig* gameManager::flavorTable() const {
    return dispenerScript ? dispenerScript->_flavorConfig : nullptr;
}

const config::levelData* gameManager::currentLevel() const {
    // levelId indexes the configured list, also for a generated level, where it is the template's
    // index. It can lie past the end when loadData() returned early: level 60 leaves levelId 59
    // before any template is drawn. The check turns that into null.
    if (!_levelConfig || levelId < 0 || size_t(levelId) >= _levelConfig->levelData.size())
        return nullptr;
    return &_levelConfig->levelData[size_t(levelId)];
}

// Gives an empty text instead of throwing when the table or the key is missing, so a label loses
// its prefix but keeps its number: level 5 then shows as "5".
std::string gameManager::edition(const char* key, const char* what) const {
    if (!strings) {
        engine::Log::warning(std::string("gameManager: no strings table set; the ") + what +
                             " shows no prefix");
        return {};
    }
    try {
        return strings->text(key);
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("gameManager: ") + e.what());
        return {};
    }
}

void gameManager::showSaveNotice(const engine::Ref<engine::Node>& notice) {
    // Showing it again starts its few seconds afresh.
    NodeSwitch::set(notice, false);
    NodeSwitch::set(notice, true);
}

namespace {

/// A next level the store could not save (a full disk), for the store it was meant for: the run goes on
/// to it all the same instead of replaying the level just played, and saves it at the next chance.
struct UnsavedLevel {
    // Held weakly, so that this record does not keep a closed store alive. Once that store is
    // gone, lock() gives null and the record no longer applies.
    std::weak_ptr<platform::SaveStore> store;
    int level = 0;
};
// Kept outside the controller because a scene reload replaces the controller, while the level
// reached has to carry over to the next one.
UnsavedLevel unsavedNextLevel;

} // namespace

// The record is tied to the store installed at this moment. With none installed the weak pointer
// is empty, and unsavedLevel() will not return this level.
void gameManager::keepUnsavedLevel(int next) {
    unsavedNextLevel = {platform::CurrentSaveStore::shared(), next};
}

// Returns the level still waiting to be saved, or 0 when there is none for the current store; 0
// never wins against the saved level in loadData(), which takes the larger of the two. Each call
// also tries the save again.
int gameManager::unsavedLevel() {
    const std::shared_ptr<platform::SaveStore> current = platform::CurrentSaveStore::shared();
    const std::shared_ptr<platform::SaveStore> meant = unsavedNextLevel.store.lock();
    if (!current || meant != current)
        return 0;
    const int next = unsavedNextLevel.level;
    engine::Log::info("gameManager: level " + std::to_string(next) +
                      " could not be saved when it was reached; it is played all the same");
    // The record is cleared only after a successful save, so a disk that is still full leaves it
    // for the next scene start. The level was copied into next beforehand and is returned either
    // way.
    if (guardedSave("the level", [next](platform::SaveStore& s) { s.save(SaveKeys::level, next); }))
        unsavedNextLevel = {};
    return next;
}

// Runs a save and returns whether it succeeded. store() is called inside the try, so an exception
// from opening the fallback store is handled like one from the save itself. Exceptions not derived
// from std::exception still pass through.
bool gameManager::guardedSave(const std::string& what,
                              const std::function<void(platform::SaveStore&)>& save) {
    try {
        save(store());
        return true;
    } catch (const std::exception& e) {
        // The game goes on: a timed sequence that stopped here would never reload the scene.
        engine::Log::error("gameManager: cannot save " + what + " (" + e.what() + ")");
        showSaveNotice(saveNotice);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------
// scene start

void gameManager::awake() {
    // A link already placed on the node is reused; otherwise one is added. This has to happen
    // before start(), which hands the link to the ad coordinators.
    ServicesLink* link = getComponent<ServicesLink>();
    if (!link)
        link = &node().addComponent<ServicesLink>();
    link->controller = this;
    _link = link;
}

void gameManager::start() {
    // 1-2. Frame rate, and a wider view on tall phones.
    scene().time().setTargetFrameRate(60);
    const engine::Vec2 screen = scene().screen().size();
    if (mainCam && screen.y / screen.x > 1.9f)
        mainCam->fieldOfView += 10.f;

    // 3-4. The level, then the dispenser, which reads its flavours.
    loadData();
    if (dispenerScript)
        dispenerScript->init();
    else
        engine::Log::error("gameManager: no dispenser (dispenerScript) set; nothing can be poured");

    // 5-6. The coordinators, which survive scene loads, get this scene's controller.
    if (_link) {
        if (auto* ads = services::advert::instance.get())
            ads->setGameManagerScript(*_link);
        else
            engine::Log::warning("gameManager: no ad coordinator (advert) is running");
        if (auto* cn = services::cnAdvert::instance.get())
            cn->setGcScript(*_link);
    }

    // 7. The light pour haptic, every 0.1 s.
    invokeRepeating(0.1f, 0.1f, [this] { playPourHaptic(); });
}

// Limits for checking saved indexes, taken from what this scene really has. Without a cone list or
// a configuration table the default limit stays, but the decoration limit is always the scene's
// count, so with no decorations every decoration id is out of range.
config::SavedValues::Limits gameManager::savedLimits() const {
    config::SavedValues::Limits limits;
    if (!cones.empty())
        limits.cones = int(cones.size());
    if (_levelConfig)
        limits.levels = int(_levelConfig->levelData.size());
    limits.decorations = int(decorations.size());
    if (const auto* f = flavorTable())
        limits.flavors = int(f->flavorData.size());
    return limits;
}

// Builds the whole scene state in a fixed order. Cohorts come before isOldConfig, which decides
// how the cone is chosen; the level number comes before the seeded draws; and the target model is
// recoloured before its pictures are rendered.
void gameManager::loadData() {
    platform::SaveStore& s = store();
    const config::SavedValues saved(s, savedLimits());

    // 1. First run.
    if (saved.firstTime()) {
        if (auto* ads = services::advert::instance.get())
            ads->firstSession = true;
        // The marker is written in one transaction with the haptic key and the first cone. Were
        // the marker stored alone, later starts would skip this block and the player would own no
        // cone.
        guardedSave("the first-run settings", [](platform::SaveStore& st) {
            st.transaction([&] {
                st.save(SaveKeys::firstTime, SaveKeys::done);
                st.save(SaveKeys::haptic, SaveKeys::on);
                st.saveIntList(SaveKeys::unlockedCones, {SaveKeys::firstRunCone});
            });
        });
    }

    // 2-3. The cohorts, drawn once per install from 1 to 10.
    const auto drawCohort = [&](const char* key, bool first) {
        // The upper bound is exclusive, so the draw is 1 to 10. For the first cohort only a 1
        // gives cohort_0, one install in ten; for the second, 1 and 2 give cohort_2, two in ten.
        const int draw = engine::Random::range(1, 11);
        const char* cohort = first ? (draw == 1 ? SaveKeys::cohort_0 : SaveKeys::cohort_1)
                                   : (draw <= 2 ? SaveKeys::cohort_2 : SaveKeys::cohort_3);
        if (auto* relay = services::eventsScript::instance.get())
            relay->abTestEvent(cohort);
        guardedSave(key, [&](platform::SaveStore& st) { st.save(key, cohort); });
    };
    if (!saved.cohort())
        drawCohort(SaveKeys::cohort, true);
    if (!saved.cohort2())
        drawCohort(SaveKeys::cohort2, false);

    // 4. The old configuration: no gems, no cone shop, no mystery box.
    isOldConfig = saved.cohort() == std::optional<std::string>(SaveKeys::cohort_0);
    if (isOldConfig) {
        for (const auto& label : gemLabel)
            if (label)
                label->node().setActive(false);
        // The badge's parent is switched off, so the badge stays out of sight even if step 9 below
        // turns it on.
        if (coneShopAlert && coneShopAlert->parent())
            coneShopAlert->parent()->setActive(false);
    }

    // 5. Haptics.
    const bool hapticOn = saved.hapticOn();
    if (hapticBtn) {
        engine::Node& icons = hapticBtn->node();
        // Child 0 is the icon for haptics on and child 1 the one for off. The count check keeps a
        // button with fewer icons from being indexed past its last child.
        if (icons.childCount() > (hapticOn ? 0 : 1))
            icons.child(hapticOn ? 0 : 1).setActive(true);
    }
    if (auto* sw = platform::iOSHapticController::instance.get())
        sw->toggle = hapticOn;

    // 6. The rating prompt at every fifth scene start until it is answered.
    if (!saved.ratingGiven()) {
        // The saved count runs from 0 to 4. A saved 4 makes n 5: the panel opens and the key is
        // deleted, so the next scene start counts from 1 again.
        const int n = saved.sessionCount() + 1;
        if (n >= 5) {
            guardedSave("the scene start count",
                        [](platform::SaveStore& st) { st.deleteKey(SaveKeys::sessionCount); });
            NodeSwitch::set(ratingPanel, true);
        } else {
            guardedSave("the scene start count",
                        [n](platform::SaveStore& st) { st.save(SaveKeys::sessionCount, n); });
        }
    }

    // 7. The level number.
    level = testLvl >= 1 ? testLvl : saved.level();
    // With a saved level of 7 and a level 8 that could not be stored, the run plays 8. A test
    // level skips this, so it is neither raised nor the cause of a save.
    if (testLvl < 1)
        level = std::max(level, unsavedLevel());
    if (levelLabel)
        levelLabel->text = edition("game.level", "level label") + std::to_string(level);

    // 8. Balances.
    money = saved.money();
    if (moneyLabel)
        moneyLabel->text = calcUtils::FormatNumber(money);
    gem = saved.gem();
    refreshGemLabels(false);

    // 9. The cone shop badge.
    NodeSwitch::set(coneShopAlert, canBuyAnyCone());

    // 10. Tutorials of levels 1 and 11, with the banner out of their way.
    const int overlay = level == 11 ? 1 : level == 1 ? 0 : -1;
    // Overlay 0 belongs to level 1 and overlay 1 to level 11; -1 means no tutorial. The banner
    // hidden here is shown again by startGame().
    if (overlay >= 0 && size_t(overlay) < tutorial.size()) {
        if (auto* ads = services::advert::instance.get(); ads && ads->bannerLoaded)
            ads->toggleBanner(false);
        NodeSwitch::set(tutorial[size_t(overlay)], true);
    }

    // 11.
    levelId = level - 1;

    if (!_levelConfig || _levelConfig->levelData.empty() || !_iceCreamConfig || !flavorTable()) {
        engine::Log::error(
            "gameManager: the level, ice cream or flavour table is missing; the level is not set up");
        // The normal call further down is skipped by this return, so the gallery is filled here
        // and stays usable without a level.
        populateGallery();
        return;
    }
    const config::flavorConfig& flavors = *flavorTable();
    const int configured = int(_levelConfig->levelData.size());

    // 12-16. The seeded choices: the same level number gives the same template, flavours and cone every
    // time; the generator then goes on as if nothing had been drawn.
    const engine::Random::State before = engine::Random::state();
    // The draws below must keep their order: template, then flavours, then cone. An added or moved
    // draw would change what every later one yields for a given level number. The earlier cohort
    // draws are outside the seeded part.
    engine::Random::initState(uint64_t(uint32_t(level)));
    // Levels within the list use their own entry. With 50 configured levels, level 50 uses index
    // 49, while level 51 is generated from a template with an index from 0 to 49.
    if (configured < level) {
        proceduralLvl = true;
        levelId = engine::Random::range(0, configured);
    }
    if (proceduralLvl) {
        std::vector<int> list(flavors.flavorData.size());
        std::iota(list.begin(), list.end(), 0);
        // A partial shuffle: each slot draws from the part of the list not used yet, so the
        // flavours are distinct. With five flavours and a first draw of j = 3, slot 0 gets flavour
        // 3 and the list becomes 3, 1, 2, 0, 4; slot 1 then draws from positions 1 to 4 and cannot
        // get 3 again.
        for (size_t i = 0; i < proceduralFlavors.size() && i < list.size(); ++i) {
            const int j = engine::Random::range(int(i), int(list.size()));
            proceduralFlavors[i] = list[size_t(j)];
            list[size_t(j)] = list[i];
            list[i] = proceduralFlavors[i];
        }
    }
    int c = 0;
    if (isOldConfig) {
        // The old configuration has no cone shop, so the cone comes from the seeded generator;
        // levels 1 and 2 keep cone 0.
        c = level < 3 ? 0 : engine::Random::range(0, int(cones.size()));
    } else {
        c = saved.equippedCone();
        equippedCone = c;
    }
    // Restores the generator, so that later random draws in the game do not follow from the level
    // number.
    engine::Random::setState(before);
    // -1 stands for no cone. It also covers a scene without cones, where even cone 0 is out of
    // range.
    _levelCone = c < int(cones.size()) ? c : -1;

    // 17.
    const config::levelData& L = _levelConfig->levelData[size_t(levelId)];
    // A view into the level table, not a copy: the table has to outlive its use in score().
    Targets = std::span<const int>(L.flavorTargets);

    // 18. The shown cone, and the target display at x = -200, on a layer only targetCam draws.
    for (size_t i = 0; i < cones.size(); ++i)
        NodeSwitch::set(cones[i], int(i) == _levelCone);
    if (_levelCone < 0)
        engine::Log::error("gameManager: the scene has no cones; the level has none");
    const engine::Vec3 offset(targetDisplayOffset, 0.f, 0.f);
    if (_levelCone >= 0 && size_t(_levelCone) < coneTemplates.size() && coneTemplates[size_t(_levelCone)] &&
        cones[size_t(_levelCone)]) {
        engine::Node& shown = *cones[size_t(_levelCone)];
        engine::Node& clone = scene().instantiate(*coneTemplates[size_t(_levelCone)],
                                                  shown.position() + offset, shown.rotation());
        NodeSwitch::setLayerDeep(clone, targetDisplayLayer);
        _targetCone = clone;
    }
    // Target models are listed per configured level, not per ice cream type, so a generated level
    // shows its template's model, which is recoloured below.
    if (size_t(levelId) < iceCreams.size() && iceCreams[size_t(levelId)]) {
        engine::Node& clone =
            scene().instantiate(*iceCreams[size_t(levelId)], offset, engine::Quat(1.f, 0.f, 0.f, 0.f));
        NodeSwitch::setLayerDeep(clone, targetDisplayLayer);
        _targetIceCream = clone;
    } else {
        engine::Log::error("gameManager: no target model for configured level " +
                           std::to_string(levelId + 1));
    }

    // 19.
    if (matchTargetImg)
        matchTargetImg->setAlpha(1.f);
    if (targetImg)
        targetImg->setAlpha(1.f);

    // 20-21.
    maxXp = L.targetTotal();
    // One counter per tap slot. The size set here is the range addXp() accepts.
    curTargets.assign(L.flavorTargets.size(), 0);

    // 22. The stack of the level's ice cream type.
    if (dispenerScript && dispenerScript->creamMachineScript &&
        size_t(L.iceCreamType) < _iceCreamConfig->iceCreamData.size())
        dispenerScript->creamMachineScript->stackRadii =
            &_iceCreamConfig->iceCreamData[size_t(L.iceCreamType)].stackRadii;

    // 23. A generated level's target model in its drawn flavours.
    if (proceduralLvl && _targetIceCream)
        TargetRecolour::recolour(*_targetIceCream, L.flavors, proceduralFlavors, flavors);

    // 24. The two target pictures, each its own render.
    if (matchTargetImg)
        matchTargetImg->sprite = getTargetSprite();
    if (targetImg)
        targetImg->sprite = getTargetSprite();

    // 25.
    populateGallery();

    // 26. Shop upgrades bought so far, and the next one on offer.
    const int k = saved.bg();
    const double price = getShopUpgradeCost();
    if (k < int(bgElements.size()) || !s.exists(SaveKeys::bg)) {
        if (shopUpgradeBtn) {
            shopUpgradeBtn->setActive(true);
            setUpgradeOffer(price);
        }
    }
    // The saved count may exceed the elements this scene has; the smaller number keeps the loop
    // inside the list.
    const int m = std::min(k, int(bgElements.size()));
    for (int i = 0; i < m; ++i)
        NodeSwitch::set(bgElements[size_t(i)], true);
}

void gameManager::startGame() {
    if (auto* relay = services::eventsScript::instance.get())
        relay->levelStarted(level);
    gameStarted = true;
    // Only the menu moves on to Playing; a flow already in another state is left alone.
    if (_flow == GameFlow::Menu)
        _flow = GameFlow::Playing;
    NodeSwitch::set(menuPanel, false);
    // Only the first visible overlay is dismissed, and the banner comes back only if one was there
    // to dismiss. An overlay without a CanvasGroup cannot fade and is switched off at once.
    for (size_t i = 0; i < 2 && i < tutorial.size(); ++i) {
        engine::Node* overlay = tutorial[i].get();
        if (!overlay || !overlay->activeInHierarchy())
            continue;
        if (auto* ads = services::advert::instance.get(); ads && ads->bannerLoaded)
            ads->toggleBanner(true);
        if (auto* group = overlay->getComponent<engine::ui::CanvasGroup>())
            tween::fadeTo(*group, 0.f, 0.5f);
        else
            overlay->setActive(false);
        break;
    }
}

// ---------------------------------------------------------------------------------------------------
// pour and scoring

void gameManager::startPouring(int i) {
    doPourHaptic = true;
    if (dispenerScript)
        dispenerScript->StartPouring(i);
}

void gameManager::stopPouring(int i) {
    doPourHaptic = false;
    if (dispenerScript)
        dispenerScript->StopPouring(i);
}

// The argument is a tap slot, not an index into the flavour table. A slot outside curTargets is
// logged and dropped, which also covers portions arriving before the level is set up.
void gameManager::addXp(int flavorID) {
    if (flavorID < 0 || size_t(flavorID) >= curTargets.size()) {
        engine::Log::warning("gameManager: a portion for tap slot " + std::to_string(flavorID) +
                             ", which the level does not have");
        return;
    }
    ++curTargets[size_t(flavorID)];
}

// The flavours actually in the taps: the drawn ones for a generated level, otherwise the table's.
// The result is a view, valid only while this controller and the level table exist, and it is
// empty when there is no level.
std::span<const int> gameManager::levelFlavors() const {
    if (proceduralLvl)
        return proceduralFlavors;
    if (const config::levelData* L = currentLevel())
        return L->flavors;
    return {};
}

void gameManager::playPourHaptic() {
    // The timer runs for the whole scene, so this check silences it between pours and before the
    // game has started.
    if (doPourHaptic && gameStarted)
        platform::iOSHapticController::trigger(HapticKind::LightImpact);
}

// Computes two separate measures. The bar shows all portions against maxXp, so pouring too much
// still fills it. The percentage averages the scored slots, each capped at its target: targets
// 100, 50, 0 with 120, 25, 0 poured give (1 + 0.5) / 2, or 75, while the bar stands at 145 / 150.
void gameManager::score() {
    curXp = std::accumulate(curTargets.begin(), curTargets.end(), 0);
    if (levelProgressBar)
        levelProgressBar->setFillAmount(maxXp > 0 ? float(double(curXp) / double(maxXp)) : 0.f);
    float total = 0.f;
    int count = 0;
    for (size_t s = 0; s < Targets.size() && s < curTargets.size(); ++s) {
        // A slot with target 0 is left out of the average; this also avoids a division by zero.
        if (Targets[s] < 1)
            continue;
        const float target = float(Targets[s]);
        total += std::min(float(curTargets[s]), target) / target;
        ++count;
    }
    percentage = count > 0 ? total / float(count) * 100.f : 0.f;
}

// The thresholds are 25, 50 and 75 percent. At most one star is handled per call, so each gets its
// own haptic and sound.
void gameManager::lightStar() {
    for (size_t k = 0; k < 3 && k < stars.size(); ++k) {
        engine::Node* star = stars[k].get();
        if (!star || star->childCount() < 2)
            continue;
        if (percentage >= 25.f * float(k + 1) && !star->child(0).activeSelf()) {
            platform::iOSHapticController::trigger(HapticKind::HeavyImpact);
            engine::Services::audio().play(engine::SoundId::StarLit);
            star->child(1).setActive(true);
            return;
        }
    }
}

void gameManager::update() {
    // Scoring runs only while the dispenser pours and the level is still open. score() goes first
    // because lightStar() reads the percentage it sets.
    if (dispenerScript && dispenerScript->IsPouring() &&
        (_flow == GameFlow::Menu || _flow == GameFlow::Playing)) {
        if (!gameStarted)
            startGame();
        score();
        lightStar();
    }
    // Choosing means that a rewarded ad was asked for. If the flow is still Choosing with no ad on
    // screen, it returns to Completed, so the player is not left without buttons.
    if (_flow == GameFlow::Choosing && !rewardedAdOnScreen()) {
        // The ad closed without paying, or never showed: the player chooses again.
        engine::Log::info("gameManager: the rewarded ad did not pay out; both choices are offered again");
        _flow = GameFlow::Completed;
        showMatchChoices(true);
    }
    if (galleryPanel && galleryPanel->activeInHierarchy())
        _gallery.update(store());
}

} // namespace game
