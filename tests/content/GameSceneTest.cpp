// The game scene as its factory builds it: every field of the controller set, the shapes the controller
// finds by index, and each control reaching the operation it is bound to through a real tap.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "GameSceneFixture.h"
#include "content/panels/AdBannerPanel.h"
#include "cream/CreamDispenser.h"
#include "engine/Camera.h"
#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameFlow.h"
#include "game/config/SaveKeys.h"
#include "game/gameManager.h"
#include "game/mysteryBox.h"
#include "platform/CurrentSaveStore.h"
#include "platform/SqliteSaveStore.h"
#include "platform/StoreFaults.h"
#include "platform/TempDir.h"
#include "presentation/starFx.h"

namespace {

using content::GameScene;
using engine::Node;
using game::config::SaveKeys;

// Builds the scene through the fixture, then checks the controller's wiring and plays through the
// menu, a pour, the end of a level, the question cards, the ad banner and a failing disk. What a
// test saves before `load()` decides the state the controller starts in; after that the test acts
// through `tap()` or the controller and reads the outcome from the handles, the controller and the
// store. Time passes only when a test steps frames. A reload fills the handles anew, so nodes and
// controllers taken from them earlier must be fetched again through `h()`.
class GameSceneTest : public contenttest::GameSceneFixture {};

// Three overloads let the FIELD macro ask one question of fields of different types; the field's
// type picks the overload.
template <class T>
bool set(const engine::Ref<T>& r) {
    return bool(r);
}
template <class T>
bool set(const std::vector<engine::Ref<T>>& v) {
    // The test for emptiness is needed because `all_of` is true for an empty list. One null among
    // the entries makes the whole field count as not set.
    return !v.empty() && std::all_of(v.begin(), v.end(), [](const auto& r) { return bool(r); });
}
template <class T>
bool set(const T* p) {
    return p != nullptr;
}

// The fields still waiting for a part of the game that is not built yet. A field that gets set must leave
// this list.
const std::set<std::string> kWaiting = {};

TEST_F(GameSceneTest, EveryFieldOfTheControllerIsSet) {
    load();
    const game::gameManager& gm = *h().gm;
// Pairs the field's name, taken from its spelling, with the answer of `set()`, so a failure can
// name the field. `holdingOffsetOf` is entered by hand, with its own conversion to bool as the
// answer.
#define FIELD(f)                                                                                             \
    { #f, set(gm.f) }
    const std::vector<std::pair<std::string, bool>> fields = {
        FIELD(dispenerScript),
        FIELD(_levelConfig),
        FIELD(_iceCreamConfig),
        FIELD(levelLabel),
        FIELD(levelProgressBar),
        FIELD(targetImg),
        FIELD(menuPanel),
        FIELD(gamePanel),
        FIELD(matchPanel),
        FIELD(decorationPanel),
        FIELD(framePanel),
        FIELD(galleryPanel),
        FIELD(galleryDecorationPanel),
        FIELD(ratingPanel),
        FIELD(gdprPanel),
        FIELD(stars),
        FIELD(matchStars),
        FIELD(matchProgressBar),
        FIELD(matchLabel),
        FIELD(matchTargetImg),
        FIELD(cones),
        FIELD(levelCompletedFx),
        FIELD(tutorial),
        FIELD(hapticBtn),
        FIELD(decorateFx),
        FIELD(galleryCam),
        FIELD(iceCreams),
        FIELD(decorations),
        FIELD(galleryItemTemplate),
        FIELD(galleryItemContainer),
        FIELD(targetCam),
        FIELD(coneTemplates),
        FIELD(customers),
        FIELD(moneyFxs),
        FIELD(moneyLabel),
        FIELD(gemLabel),
        FIELD(bgElements),
        FIELD(shopUpgradeBtn),
        FIELD(collectLabel),
        FIELD(tripleCollectLabel),
        FIELD(mysteryBoxPanel),
        FIELD(mysteryBoxFillBar),
        FIELD(mysteryBoxProgressLabel),
        FIELD(mysteryBoxT),
        FIELD(mysteryBoxNextBtn),
        FIELD(mysteryBoxOpenBtn),
        FIELD(mysteryBoxDoubleBtn),
        FIELD(coneShopAlert),
        FIELD(shopManagerScript),
        FIELD(mainCam),
        FIELD(strings),
        FIELD(collectBtn),
        FIELD(tripleCollectBtn),
        FIELD(restartAndHomeBtns),
        {"holdingOffsetOf", bool(gm.holdingOffsetOf)},
    };
#undef FIELD
    // The list works both ways: a field on it must be unset, any other must be set. While it is
    // empty, a single unset field fails the test.
    for (const auto& [name, isSet] : fields) {
        if (kWaiting.count(name))
            EXPECT_FALSE(isSet) << name << " is set now: take it off the waiting list";
        else
            EXPECT_TRUE(isSet) << name << " is not set";
    }
    // `set()` accepts a list of any length above zero, so the lengths are checked here. The ice
    // creams are measured against the level table and follow it when levels are added.
    EXPECT_EQ(gm.stars.size(), 3u);
    EXPECT_EQ(gm.matchStars.size(), 3u);
    EXPECT_EQ(gm.tutorial.size(), 2u);
    EXPECT_EQ(gm.cones.size(), 36u);
    EXPECT_EQ(gm.coneTemplates.size(), 36u);
    EXPECT_EQ(gm.iceCreams.size(), config.levels.levelData.size());
    EXPECT_EQ(gm.decorations.size(), 8u);
    EXPECT_GE(gm.bgElements.size(), 8u);
    EXPECT_EQ(gm.moneyFxs.size(), 2u);
    // The gems fly to the counter whose label the controller counts up.
    ASSERT_TRUE(h().mysteryBox && h().mysteryBox->destinationT);
    // The target of the flight has to lie under the node of the first gem label; a target
    // elsewhere would send the gems to another place than the number that grows.
    EXPECT_TRUE(h().mysteryBox->destinationT->isChildOf(gm.gemLabel.at(0)->node()));
}

/// One shape the controller finds by index, checked on the scene as built.
struct Contract {
    const char* name;
    // Returns an assertion result rather than a bool, so that the failure carries its reason and
    // the loop below only adds the contract's name.
    std::function<::testing::AssertionResult(const GameScene::Handles&)> holds;
};

::testing::AssertionResult starShape(const Node& star) {
    // Must come first, as the lines below take children 0 and 1 without asking again.
    if (star.childCount() < 2)
        return ::testing::AssertionFailure() << star.name() << " has fewer than two children";
    const auto* fx = star.child(1).getComponent<presentation::starFx>();
    // Having the effect is not enough: its `activeT` must be the sibling at index 0 of this same
    // star, not a node of another one.
    if (!fx || fx->activeT.get() != &star.child(0))
        return ::testing::AssertionFailure() << star.name() << ": child 1 is no star effect lighting child 0";
    // `activeSelf` looks at the child's own switch, so a child left on is found even while the
    // panel around it is hidden.
    if (star.child(0).activeSelf() || star.child(1).activeSelf())
        return ::testing::AssertionFailure() << star.name() << ": a child is shown at the start";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult check(bool ok, const char* what) {
    // `ok` is worked out before the call, so this guards nothing. The callers' conditions do: `&&`
    // stops at the child count before `child(2)` is reached, and that order has to stay.
    return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << what;
}

TEST_F(GameSceneTest, TheShapesTheControllerFindsByIndex) {
    load();
    const std::vector<Contract> contracts = {
        {"game panel stars",
         [](const GameScene::Handles& h) {
             for (const auto& s : h.game.stars)
                 if (auto r = starShape(*s.node); !r)
                     return r;
             return ::testing::AssertionSuccess();
         }},
        {"match panel stars",
         [](const GameScene::Handles& h) {
             for (const auto& s : h.match.stars)
                 if (auto r = starShape(*s.node); !r)
                     return r;
             return ::testing::AssertionSuccess();
         }},
        {"haptics button: child 0 on, child 1 off",
         [](const GameScene::Handles& h) {
             const Node& b = h.menu.hapticBtn->node();
             // Exactly two children here, while the other contracts allow more behind the ones
             // they name. The names settle which is which, so swapping the two fails.
             return check(b.childCount() == 2 && b.child(0).name() == "on" && b.child(1).name() == "off",
                          "the haptics button's node holds other children");
         }},
        {"shop upgrade button: the button on its node, child 2 the price",
         [](const GameScene::Handles& h) {
             const Node& b = *h.menu.shopUpgradeBtn;
             // Compares the component's address with the handle: another text on child 2, even one
             // showing the same price, does not pass.
             return check(b.getComponent<engine::ui::Button>() && b.childCount() > 2 &&
                              b.child(2).getComponent<engine::ui::Text>() == h.menu.upgradePrice,
                          "child 2 of the upgrade button is not its price label");
         }},
        {"gallery panel: child 2 the empty notice",
         [](const GameScene::Handles& h) {
             return check(h.gallery.root->childCount() > 2 &&
                              &h.gallery.root->child(2) == h.gallery.emptyNotice,
                          "child 2 of the gallery panel is not the empty notice");
         }},
        {"thumbnail template: child 1 the picture, a button on its node",
         [](const GameScene::Handles& h) {
             const Node& t = *h.gallery.galleryItemTemplate;
             return check(t.isTemplate() && t.getComponent<engine::ui::Button>() && t.childCount() > 1 &&
                              t.child(1).getComponent<engine::ui::Image>(),
                          "the thumbnail template has no picture on child 1");
         }},
        {"cone shop badge: its parent is the cone shop button",
         [](const GameScene::Handles& h) {
             return check(h.menu.coneShopAlert->parent() == &h.menu.coneShopBtn->node(),
                          "the badge is not a child of the cone shop button's node");
         }},
        {"target picture: its parent is the frame",
         [](const GameScene::Handles& h) {
             return check(h.game.targetImg->node().parent() == h.game.targetFrame,
                          "the target picture's node is not a child of its frame");
         }},
        {"tap bar: the parent of the parent of the first tap button, inside the game panel",
         [](const GameScene::Handles& h) {
             const Node* btn = h.rig.dispenser->tapBtns[0].get();
             // The parents are tested from the button upwards, so a button that hangs loose gives
             // a failure instead of a null access.
             return check(btn && btn->parent() && btn->parent()->parent() == h.game.tapBar &&
                              h.game.tapBar->isChildOf(*h.game.root),
                          "the tap bar is not where the controller looks for it");
         }},
        {"mystery box: the fill's parent is the whole bar",
         [](const GameScene::Handles& h) {
             return check(h.box.fillBar->node().parent() == h.box.bar,
                          "the fill bar is not a child of its bar");
         }},
        {"mystery box: an opening animator, disabled",
         [](const GameScene::Handles& h) {
             // It is the component that must be disabled, not its node, and it must be the one on
             // the box itself.
             return check(h.box.animator && !h.box.animator->enabled() &&
                              h.box.box->getComponent<engine::anim::Animator>() == h.box.animator,
                          "the box's animator is missing or enabled");
         }},
        {"dispenser: child 0 the nozzle, child 1 the arm",
         [](const GameScene::Handles& h) {
             const Node& d = *h.rig.dispenserNode;
             return check(d.childCount() >= 2 && &d.child(0) == h.rig.nozzle && &d.child(1) == h.rig.arm,
                          "the dispenser's first children are not its nozzle and arm");
         }},
        {"tutorial overlays: faded by a canvas group, catching no pointer",
         [](const GameScene::Handles& h) {
             for (const auto& t : h.tutorials) {
                 if (!t.root->getComponent<engine::ui::CanvasGroup>())
                     return ::testing::AssertionFailure() << t.root->name() << " has no canvas group";
                 // The `true` takes in graphics on inactive nodes too, so one that would catch
                 // pointers only once it is shown is found as well.
                 for (auto* g : t.root->getComponentsInChildren<engine::ui::Graphic>(true))
                     if (g->raycastTarget)
                         return ::testing::AssertionFailure() << g->node().name() << " catches pointers";
             }
             return ::testing::AssertionSuccess();
         }},
    };
    // EXPECT keeps the loop going, so one run reports all the broken contracts.
    for (const Contract& c : contracts)
        EXPECT_TRUE(c.holds(h())) << c.name;

    // A star effect, once shown, lights its star.
    h().game.stars[1].fx->setActive(true);
    // The effect lights its star during a step, so showing it has no result to check until a frame
    // has run.
    frames(1);
    EXPECT_TRUE(h().game.stars[1].lit->activeInHierarchy());
}

TEST_F(GameSceneTest, TheMenuKeysReachTheirOperations) {
    // Saved before `load()`, because the controller takes its balance from the store when the
    // scene starts.
    store->save(SaveKeys::money, 500.0);
    load();
    game::gameManager& gm = *h().gm;
    const Node& haptic = h().menu.hapticBtn->node();
    // A new install starts with haptics on.
    ASSERT_TRUE(haptic.child(0).activeSelf());
    ASSERT_TRUE(tap(*h().menu.hapticBtn));
    // Haptics off means that the key is gone from the store; sound off, further down, is the
    // opposite: a `mute` key that holds true.
    EXPECT_FALSE(store->exists(SaveKeys::haptic));
    EXPECT_TRUE(haptic.child(1).activeSelf());
    EXPECT_FALSE(haptic.child(0).activeSelf());

    ASSERT_TRUE(h().menu.soundOn->activeSelf());
    ASSERT_TRUE(tap(*h().menu.soundBtn));
    EXPECT_TRUE(store->exists(SaveKeys::mute) && store->loadBool(SaveKeys::mute));
    EXPECT_TRUE(h().menu.soundOff->activeSelf());
    EXPECT_FALSE(h().menu.soundOn->activeSelf());
    ASSERT_TRUE(tap(*h().menu.soundBtn));
    EXPECT_TRUE(h().menu.soundOn->activeSelf());

    // Money covers the first upgrade: buying it takes its price and saves the count.
    ASSERT_TRUE(h().menu.shopUpgradeButton->interactable);
    ASSERT_TRUE(tap(*h().menu.shopUpgradeButton));
    // No upgrades were saved, so the count goes from 0 to 1; the price is 200, which takes the
    // balance from 500 to 300.
    EXPECT_EQ(store->loadInt(SaveKeys::bg), 1);
    EXPECT_DOUBLE_EQ(gm.money, 300.0);

    // The gallery opens over everything, and closes by its back key or the back key of the desktop.
    ASSERT_TRUE(tap(*h().menu.galleryBtn));
    EXPECT_TRUE(h().gallery.root->activeSelf());
    ASSERT_TRUE(tap(*h().gallery.backBtn));
    EXPECT_FALSE(h().gallery.root->activeSelf());
    // With nothing open `back()` answers false, and true once it has closed the gallery, so the
    // caller can tell whether the key was used.
    EXPECT_FALSE(GameScene::back(h()));
    ASSERT_TRUE(tap(*h().menu.galleryBtn));
    EXPECT_TRUE(GameScene::back(h()));
    EXPECT_FALSE(h().gallery.root->activeSelf());
}

TEST_F(GameSceneTest, ATapKeyPoursThroughTheControllerAndRestartReloads) {
    load();
    game::gameManager& gm = *h().gm;
    engine::ui::Button& first = *h().tapButtons[0];
    ASSERT_TRUE(tap(first)); // a press and release: nothing stays pressed
    // Unlike `tap()`, which presses and releases with no frame between, this holds the button down
    // over two frames, long enough for the dispenser to be seen pouring.
    first.pointerDown(3);
    frames(2);
    EXPECT_TRUE(h().rig.dispenser->IsPouring());
    EXPECT_TRUE(gm.pourHapticOn());
    EXPECT_EQ(gm.flow(), game::GameFlow::Playing);
    // The release carries the same pointer id as the press, 3, so that it ends that press.
    first.pointerUp(3, true);
    frames(1);
    EXPECT_FALSE(h().rig.dispenser->IsPouring());

    const int loads = scene.loadCount();
    ASSERT_TRUE(tap(*h().game.restartBtn));
    frames(2);
    EXPECT_EQ(scene.loadCount(), loads + 1) << "restart reloads the scene";
    // Only the address of `gm` is used here. The reload has replaced the controller, so nothing
    // may be read through `gm` or `first` any more.
    EXPECT_NE(h().gm, &gm) << "the factory built the scene again";
}

TEST_F(GameSceneTest, TheLevelsEndRunsThroughTheBoxAndMatchPanelKeys) {
    store->save(SaveKeys::cohort, std::string(SaveKeys::cohort_1));
    // Four levels are counted already, so the one completed below is the fifth and fills the box.
    store->save(SaveKeys::mysterBoxCount, 4);
    load();
    game::gameManager& gm = *h().gm;
    gm.startLevelCompleted();
    // The cast cuts off the fraction where `play()` rounds, so this may be one frame short of 120.
    frames(int(2.0f / dt));
    // The fifth level earns the box: open and next are offered.
    ASSERT_TRUE(h().box.root->activeInHierarchy());
    EXPECT_TRUE(h().box.box->activeInHierarchy());
    EXPECT_TRUE(h().box.openBtn->activeInHierarchy());
    // Next leaves the box unopened and leads on to the match panel; the order is fixed, as the
    // collect button can be reached only after the box has gone.
    ASSERT_TRUE(tap(*h().box.next));
    frames(1);
    EXPECT_FALSE(h().box.root->activeInHierarchy());
    ASSERT_TRUE(h().match.root->activeInHierarchy());
    frames(int(1.f / dt));
    ASSERT_TRUE(tap(*h().match.collectBtn));
    EXPECT_EQ(gm.flow(), game::GameFlow::Finishing);
    // Restart and home take no input from the level's completion on.
    EXPECT_FALSE(h().game.restartBtn->interactable);
    EXPECT_FALSE(h().decoration.homeBtn->interactable);
}

TEST_F(GameSceneTest, TheRatingAndConsentAnswersAreSaved) {
    store->save(SaveKeys::sessionCount, 4);
    load();
    ASSERT_TRUE(h().rating.root->activeInHierarchy()) << "the fifth start asks for a rating";
    // The card is modal: the menu under it takes no tap.
    EXPECT_FALSE(tap(*h().menu.galleryBtn));
    ASSERT_TRUE(tap(*h().rating.declineBtn));
    EXPECT_FALSE(h().rating.root->activeInHierarchy());
    // The key is written on declining too: it records that the question was answered, not that a
    // rating was given.
    EXPECT_TRUE(store->exists(SaveKeys::ratingGiven));

    // Shown by hand, so the answers can be tested whatever decides when the card appears in play.
    h().consent.root->setActive(true);
    frames(1);
    ASSERT_TRUE(tap(*h().consent.tickBtn));
    EXPECT_TRUE(h().consent.tick->activeSelf());
    ASSERT_TRUE(tap(*h().consent.playBtn));
    EXPECT_FALSE(h().consent.root->activeSelf());
    // Asked first, so that the value read next is a saved answer and not a default for a missing
    // key.
    ASSERT_TRUE(store->exists(SaveKeys::gdpr));
    EXPECT_TRUE(store->loadBool(SaveKeys::gdpr));
}

TEST_F(GameSceneTest, TheBottomRowsStandClearOfTheAdBannerWhileItIsUp) {
    load();
    const content::AdBannerHandles banner = content::AdBannerPanel::build(scene);
    h().match.root->setActive(true);
    const auto lowest = [&](const Node& n) {
        // Gives the bottom edge of the node in a 1080 by 1920 layout, with y growing upwards. A
        // node with no element gives -1, which fails the checks for standing clear of the banner.
        auto e = engine::ui::UiLayout::element(n, {1080.f, 1920.f});
        return e ? e->rectMin.y : -1.f;
    };
    const Node& key = *h().taps.keys[0].image;
    const Node& collect = h().match.collectBtn->node().child(0);
    frames(1);
    const float keyAtRest = lowest(key);
    // The test proves something only if the keys start below the banner's top; if they stood
    // higher already, the checks after it would pass without any move.
    ASSERT_LT(keyAtRest, content::AdBannerPanel::height) << "without a banner the keys sit lower";
    banner.root->setActive(true);
    // Rising gets 40 frames, about two thirds of a second; for the way back one frame has to do.
    frames(40);
    EXPECT_GE(lowest(key), content::AdBannerPanel::height);
    EXPECT_GE(lowest(collect), content::AdBannerPanel::height);
    banner.root->setActive(false);
    frames(1);
    EXPECT_FLOAT_EQ(lowest(key), keyAtRest);
}

} // namespace

namespace {

TEST_F(GameSceneTest, AFailedSaveTellsThePlayerForAFewSecondsWhilePlayGoesOn) {
    // A store on disk whose writes fail with "no space left" once the disk is full.
    testing_support::TempDir dir;
    // Declared before `faults`, whose callback holds a reference to it, so it is destroyed after
    // it. The callback returns an errno value, and 0 lets the write through.
    bool full = false;
    platform::ScopedStoreFaults faults({}, [&full](const std::string&) { return full ? ENOSPC : 0; });
    // This destroys the store in memory that `SetUp()` registered. The current store and the
    // service hub both point at it, so both must get the new one before `load()`.
    store = platform::SqliteSaveStore::open(dir.path());
    // The deleter does nothing because the fixture's `store` keeps ownership; a normal one would
    // free the store twice.
    platform::CurrentSaveStore::set(std::shared_ptr<platform::SaveStore>(store.get(), [](auto*) {}));
    services::ServiceHub::Parts parts;
    parts.store = store.get();
    services::ServiceHub::install(parts);
    load();
    Node& notice = *h().saveNotice.root;
    EXPECT_FALSE(notice.activeSelf());

    full = true;
    h().gm->addMoney(10.0);
    EXPECT_TRUE(notice.activeSelf()) << "the player is told that the progress was not saved";
    // It lets the pointers through: stretched over the whole screen, the tap keys under it still take taps.
    notice.child(0).getComponent<engine::ui::RectTransform>()->setStretch();
    EXPECT_TRUE(tap(*h().tapButtons[0]));

    // Half a second past the first failure's time the notice must still be up, since only 1.5
    // seconds have gone by since the second. A full period more then takes it down.
    play(content::SaveNoticePanel::seconds - 1.f);
    h().gm->addMoney(10.0); // a second failure keeps it up for its whole time again
    play(1.5f);
    EXPECT_TRUE(notice.activeSelf());
    play(content::SaveNoticePanel::seconds);
    EXPECT_FALSE(notice.activeSelf()) << "it goes by itself";
    // Both additions count in memory, 10 + 10, though neither reached the disk.
    EXPECT_EQ(h().gm->money, 20.0) << "the game goes on with the balance it could not save";

    // A failure just before the scene reloads (the end of a level) is told again on the new load.
    // (The disk has room again by then, so nothing of the new load fails by itself.)
    h().gm->addMoney(1.0);
    full = false;
    scene.requestReload();
    frames(2);
    // Fetched again through `h()`, as `notice` refers to a node of the scene before the reload.
    EXPECT_TRUE(h().saveNotice.root->activeSelf());
    // 21 had been added by then, all of it while the disk was full, so the store has no balance to
    // give back.
    EXPECT_EQ(h().gm->money, 0.0) << "the new load reads what the store kept";

    // This save succeeds, so it must not renew the notice, which runs out on the time it had from
    // the reload.
    h().gm->addMoney(5.0);
    play(content::SaveNoticePanel::seconds + 0.5f);
    EXPECT_FALSE(h().saveNotice.root->activeSelf());
    // A second store opened on the same directory reads what was written there, not what the
    // running one may hold in memory: 0 after the reload plus 5.
    EXPECT_EQ(platform::SqliteSaveStore::open(dir.path())->loadDouble(SaveKeys::money), 5.0)
        << "what was saved once the disk had room is on disk";
}

} // namespace
