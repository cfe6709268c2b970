/*
 * Checks the state in which a scene load leaves the game for a given save, configuration, test
 * option or screen size. A test prepares these first and then calls load(), because the load is
 * what takes them in; the controller, the store and the scene objects are read afterwards. Tests
 * of repeatability change or keep the save, request a reload, let two frames pass and compare with
 * values copied beforehand. The parameterised fixtures pair a saved value with the result expected
 * for it: the rating counter, the shop upgrade, and damaged values that must fall back to
 * defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "game/GameFixture.h"

namespace {

using game::config::SaveKeys;
using gametest::GameFixture;

class LevelSetup : public GameFixture {};

// Reads a colour from the named node under a model. A missing node gives an empty text, so the
// comparison fails without a null access; a node that is found must carry a MeshRenderer with a
// material.
std::string colour(const engine::Node& model, const char* node, const char* property) {
    const engine::Node* n = model.findChild(node);
    return n ? n->getComponent<engine::MeshRenderer>()->material->getColor(property).toHexKey() : "";
}

TEST_F(LevelSetup, FirstLaunchWritesTheDefaultsAndPlaysLevelOne) {
    load();
    EXPECT_EQ(store->loadString(SaveKeys::firstTime), "done");
    EXPECT_EQ(store->loadString(SaveKeys::haptic), "on");
    EXPECT_EQ(store->loadIntList(SaveKeys::unlockedCones), std::vector<int>{0});
    // The draw is random, so the test checks which pair each cohort comes from and not which of
    // the two was drawn.
    const std::set<std::string> first{"cohort_0", "cohort_1"}, second{"cohort_2", "cohort_3"};
    EXPECT_TRUE(first.count(store->loadString(SaveKeys::cohort)));
    EXPECT_TRUE(second.count(store->loadString(SaveKeys::cohort2)));
    EXPECT_EQ(store->loadInt(SaveKeys::sessionCount), 1);
    EXPECT_FALSE(store->exists(SaveKeys::level)) << "the level is saved only when one is finished";

    EXPECT_EQ(gm().level, 1);
    EXPECT_EQ(gm().levelId, 0);
    EXPECT_EQ(gm().levelLabel->text, "LEVEL 1");
    EXPECT_EQ(gm().moneyLabel->text, "0");
    EXPECT_EQ(gm().gemLabel[0]->text, "0");
    EXPECT_TRUE(gm().tutorial[0]->activeSelf());
    EXPECT_FALSE(gm().tutorial[1]->activeSelf());
    EXPECT_TRUE(advert().firstSession);
    EXPECT_TRUE(platform::iOSHapticController::instance->toggle);
    EXPECT_TRUE(gm().hapticBtn->node().child(0).activeSelf());
    EXPECT_FALSE(gm().hapticBtn->node().child(1).activeSelf());
    EXPECT_EQ(gm().flow(), game::GameFlow::Menu);
    // The goal for a level is the sum of its flavour targets.
    EXPECT_EQ(gm().maxXp, config.levels.levelData[0].targetTotal());
    EXPECT_EQ(gm().curTargets, (std::vector<int>{0, 0, 0}));
    // Compares addresses, not contents: the machine points into the configuration, which must
    // therefore stay in place while the machine uses it.
    EXPECT_EQ(h.machine->stackRadii, &config.iceCreams.iceCreamData[0].stackRadii);
}

TEST_F(LevelSetup, CohortsAreDrawnOnceAndOnlyWhenMissing) {
    // An older install has the first cohort only: just the second is drawn and reported.
    store->save(SaveKeys::cohort, SaveKeys::cohort_1);
    load();
    play(2.5); // the cohort event goes out 2 s after the draw
    const std::string second = store->loadString(SaveKeys::cohort2);
    // Comparing the whole list also proves that the cohort already in the save was not reported.
    EXPECT_EQ(analytics.with("design:cohort_"), std::vector<std::string>{"design:" + second});
    EXPECT_EQ(store->loadString(SaveKeys::cohort), "cohort_1");

    for (int reload = 0; reload < 3; ++reload) {
        scene.requestReload();
        frames(2);
    }
    // Waits past the 2 s delay again, so that an event caused by the last reload would be in the
    // list.
    play(2.5);
    EXPECT_EQ(store->loadString(SaveKeys::cohort2), second);
    EXPECT_EQ(analytics.with("design:cohort_").size(), 1u) << "no cohort is drawn or reported again";
}

TEST_F(LevelSetup, ConfiguredAndGeneratedLevels) {
    const int configured = int(config.levels.levelData.size());
    ASSERT_EQ(configured, 36);
    returningPlayer();

    // Level numbers start at 1 and levelId at 0, so saved level 36 is the last configured entry,
    // index 35.
    store->save(SaveKeys::level, configured);
    load();
    EXPECT_FALSE(gm().proceduralLvl);
    EXPECT_EQ(gm().levelId, configured - 1);
    const auto& last = config.levels.levelData[size_t(configured - 1)];
    EXPECT_EQ(std::vector<int>(gm().levelFlavors().begin(), gm().levelFlavors().end()),
              std::vector<int>(last.flavors.begin(), last.flavors.end()));
    // Equal addresses show that Targets refers to the configuration's own storage and is not a
    // copy with the same numbers.
    EXPECT_EQ(gm().Targets.data(), last.flavorTargets.data()) << "the configuration's own targets";

    // Level 37 is generated: the same template and flavours at every load.
    store->save(SaveKeys::level, configured + 1);
    scene.requestReload();
    frames(2);
    ASSERT_TRUE(gm().proceduralLvl);
    // Template and flavours are copied by value, since they are compared with the controller of a
    // later load.
    const int templateLevel = gm().levelId;
    const std::vector<int> drawn = gm().proceduralFlavors;
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 3u) << "three distinct flavours";
    for (int f : drawn)
        EXPECT_LT(f, int(config.flavors.flavorData.size()));
    EXPECT_EQ(std::vector<int>(gm().levelFlavors().begin(), gm().levelFlavors().end()), drawn);

    // The target display wears the drawn flavours; the template keeps its own.
    const auto& L = config.levels.levelData[size_t(templateLevel)];
    const auto key = [&](int f) { return config.flavors.flavorData[size_t(f)].creamColor.toHexKey(); };
    ASSERT_NE(gm().targetIceCream(), nullptr);
    // The first two flavours colour the swirl through _Color1 and _Color2, and the third colours
    // the top.
    EXPECT_EQ(colour(*gm().targetIceCream(), "swirl", "_Color1"), key(drawn[0]));
    EXPECT_EQ(colour(*gm().targetIceCream(), "swirl", "_Color2"), key(drawn[1]));
    EXPECT_EQ(colour(*gm().targetIceCream(), "top", "_Color"), key(drawn[2]));
    // The shared model must keep the colours of its configured level. If the drawn flavours were
    // written to its material, another level using the model would show them.
    const engine::Node& model = *gm().iceCreams[size_t(templateLevel)];
    EXPECT_EQ(colour(model, "swirl", "_Color1"), key(L.flavors[0]));
    EXPECT_EQ(colour(model, "swirl", "_Color2"), key(L.flavors[1]));
    EXPECT_EQ(colour(model, "top", "_Color"), key(L.flavors[2]));

    // This number is drawn straight after one load of level 37, and its counterpart below straight
    // after the next. If a load left the generator at the level's seed, both draws would give the
    // same number.
    const uint32_t after = engine::Random::next();
    scene.requestReload();
    frames(2);
    EXPECT_EQ(gm().levelId, templateLevel);
    EXPECT_EQ(gm().proceduralFlavors, drawn);
    EXPECT_NE(engine::Random::next(), after) << "the seeding leaves the generator as it found it";
}

TEST_F(LevelSetup, TheTargetDisplayStandsApartAndIsRenderedTwice) {
    returningPlayer();
    store->save(SaveKeys::equippedCone, 4);
    load();
    ASSERT_EQ(gm().levelCone(), 4);
    EXPECT_TRUE(gm().cones[4]->activeSelf());
    // Every cone but the equipped one must be hidden, or several would stand in the same scene at
    // once.
    for (int c = 0; c < 36; ++c)
        if (c != 4) {
            EXPECT_FALSE(gm().cones[size_t(c)]->activeSelf()) << c;
        }
    ASSERT_NE(gm().targetCone(), nullptr);
    // The display copies stand 200 units to the left of the playing place. The cone's place is a
    // computed sum, so it is compared with a small tolerance.
    const engine::Vec3 conePlace = gm().cones[4]->position() + engine::Vec3(-200.f, 0.f, 0.f);
    EXPECT_LT(glm::length(gm().targetCone()->position() - conePlace), 1e-4f);
    EXPECT_EQ(gm().targetIceCream()->position(), engine::Vec3(-200.f, 0.f, 0.f));
    // A layer belongs to a single node, so the swirl is checked too: setting the layer on the root
    // alone would leave the children on their old one.
    for (engine::Node* n :
         {gm().targetCone(), gm().targetIceCream(), gm().targetIceCream()->findChild("swirl")})
        EXPECT_EQ(n->layer(), game::gameManager::targetDisplayLayer);

    EXPECT_EQ(renders, 2) << "two separate renders of the target display";
    ASSERT_TRUE(gm().targetImg->sprite && gm().matchTargetImg->sprite);
    // The two images must not share a texture, since a later render into one would then change the
    // other.
    EXPECT_NE(gm().targetImg->sprite->texture, gm().matchTargetImg->sprite->texture);
    EXPECT_EQ(gm().targetImg->sprite->texture->width(), 1024);
    EXPECT_EQ(gm().targetImg->alpha(), 1.f);
}

// One scene start: the session count saved before it, the count expected after it, and whether the
// rating panel opens.
struct RatingCase {
    const char* name;
    int savedCount; // -1: absent
    int after;      // -1: removed
    bool panel;
};

class RatingCounter : public GameFixture, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(RatingCounter, EveryFifthSceneStartAsks) {
    const RatingCase& c = GetParam();
    // Marks the first launch as done, so that the load leaves the prepared count to the rating
    // counter alone.
    store->save(SaveKeys::firstTime, SaveKeys::done);
    if (c.savedCount >= 0)
        store->save(SaveKeys::sessionCount, c.savedCount);
    load();
    EXPECT_EQ(gm().ratingPanel->activeSelf(), c.panel);
    if (c.after < 0)
        EXPECT_FALSE(store->exists(SaveKeys::sessionCount));
    else
        EXPECT_EQ(store->loadInt(SaveKeys::sessionCount), c.after);
}

// The count runs 3 to 4 without a question. The start that finds 4 is the fifth: it asks and
// removes the key. The next start finds no key and begins again at 1.
INSTANTIATE_TEST_SUITE_P(Starts, RatingCounter,
                         ::testing::Values(RatingCase{"Fourth", 3, 4, false},
                                           RatingCase{"Fifth", 4, -1, true},
                                           RatingCase{"SixthAfterTheFifthRemovedTheCount", -1, 1, false}),
                         gametest::CaseName());

TEST_F(LevelSetup, AnAnsweredRatingIsNeverCountedAgain) {
    store->save(SaveKeys::ratingGiven, true);
    // A count of 4 would open the panel at this load; the saved answer prevents that and also
    // stops the count from moving.
    store->save(SaveKeys::sessionCount, 4);
    load();
    EXPECT_FALSE(gm().ratingPanel->activeSelf());
    EXPECT_EQ(store->loadInt(SaveKeys::sessionCount), 4);
}

// The saved number of bought pieces with the offer it leads to: price text, button shown or not,
// and how many background pieces are visible.
struct UpgradeCase {
    const char* name;
    int bg; // -1: absent
    const char* price;
    bool button;
    int pieces;
};

class UpgradeOffer : public GameFixture, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeOffer, PiecesAndPriceFollowTheSavedCount) {
    const UpgradeCase& c = GetParam();
    returningPlayer();
    if (c.bg >= 0)
        store->save(SaveKeys::bg, c.bg);
    store->save(SaveKeys::money, 250.0);
    load();
    engine::Node& btn = *gm().shopUpgradeBtn;
    EXPECT_EQ(btn.activeSelf(), c.button);
    // A hidden button offers nothing, so its price text is not checked.
    if (c.button) {
        EXPECT_EQ(btn.child(2).getComponent<engine::ui::Text>()->text, c.price);
        // With 250 in the save, the prices 200 and 240 leave the button enabled and 288 disables
        // it.
        EXPECT_EQ(btn.getComponent<engine::ui::Button>()->interactable, 250.0 >= gm().getShopUpgradeCost());
    }
    // Pieces appear in order from index 0, so a count of 2 shows elements 0 and 1 and hides the
    // other six.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(gm().bgElements[size_t(i)]->activeSelf(), i < c.pieces) << i;
}

// Each purchase raises the price by a fifth: 200, 200 x 1.2 = 240, 240 x 1.2 = 288. From 8 pieces
// on the button is gone, so a saved 11 shows 8 pieces, and a saved -3 counts as none.
INSTANTIATE_TEST_SUITE_P(Counts, UpgradeOffer,
                         ::testing::Values(UpgradeCase{"None", -1, "200", true, 0},
                                           UpgradeCase{"First", 0, "200", true, 0},
                                           UpgradeCase{"Second", 1, "240", true, 1},
                                           UpgradeCase{"Third", 2, "288", true, 2},
                                           UpgradeCase{"AllBought", 8, "", false, 8},
                                           UpgradeCase{"MoreThanThePieces", 11, "", false, 8},
                                           UpgradeCase{"NegativeReadsAsNone", -3, "200", true, 0}),
                         gametest::CaseName());

TEST_F(LevelSetup, TestLevelOverridesTheSavedOneWithoutSavingIt) {
    returningPlayer();
    store->save(SaveKeys::level, 20);
    // Set before the load, which prefers it to the saved level 20. The saved number must survive,
    // so that a test run does not change the player's progress.
    options.testLvl = 7;
    load();
    EXPECT_EQ(gm().level, 7);
    EXPECT_EQ(gm().levelLabel->text, "LEVEL 7");
    EXPECT_EQ(store->loadInt(SaveKeys::level), 20);
}

TEST_F(LevelSetup, TheOldConfigurationHidesGemsAndDrawsTheConeFromTheLevel) {
    returningPlayer(true);
    // Cone 5 is saved to show that the old configuration ignores it; both this load and the later
    // ones choose the cone by level.
    store->save(SaveKeys::equippedCone, 5);
    store->save(SaveKeys::level, 2);
    load();
    EXPECT_TRUE(gm().oldConfig());
    EXPECT_EQ(gm().levelCone(), 0) << "levels 1 and 2 use the first cone";
    EXPECT_FALSE(gm().gemLabel[0]->node().activeSelf());
    EXPECT_FALSE(gm().gemLabel[1]->node().activeSelf());
    EXPECT_FALSE(h.coneShopBtn->activeSelf());

    store->save(SaveKeys::level, 9);
    scene.requestReload();
    frames(2);
    // From level 3 on the cone comes from a seeded draw, so the test compares two loads of level 9
    // and does not name a cone.
    const int drawn = gm().levelCone();
    scene.requestReload();
    frames(2);
    EXPECT_EQ(gm().levelCone(), drawn) << "the seeded draw repeats";
    EXPECT_EQ(gm().equippedCone, 0) << "the saved cone is not used";
}

// A damaged value to write and the check of what the controller makes of it. Both are functions
// because the values differ in type and the checks in the member they read.
struct SavedValueCase {
    const char* name;
    std::function<void(platform::SaveStore&)> save;
    std::function<void(game::gameManager&)> check;
};

class DamagedSavedValue : public GameFixture, public ::testing::WithParamInterface<SavedValueCase> {};

TEST_P(DamagedSavedValue, ReadsAsItsDefault) {
    returningPlayer();
    GetParam().save(*store);
    load();
    GetParam().check(gm());
}

// At namespace scope, so the lambdas below can use it without a capture.
const double inf = std::numeric_limits<double>::infinity();

// Each row writes one value outside its valid range or of the wrong type. Cone 36 is the first
// index past the 36 cones (0 to 35) and falls back to cone 0. Levels fall back to 1, which is
// levelId 0, and balances to 0, whether the save holds a negative number, an infinity or a text.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedSavedValue,
    ::testing::Values(SavedValueCase{"LevelZero", [](auto& s) { s.save(SaveKeys::level, 0); },
                                     [](auto& gm) { EXPECT_EQ(gm.level, 1); }},
                      SavedValueCase{"LevelNegative", [](auto& s) { s.save(SaveKeys::level, -4); },
                                     [](auto& gm) { EXPECT_EQ(gm.levelId, 0); }},
                      SavedValueCase{"ConeOutOfRange", [](auto& s) { s.save(SaveKeys::equippedCone, 36); },
                                     [](auto& gm) { EXPECT_EQ(gm.levelCone(), 0); }},
                      SavedValueCase{"ConeNegative", [](auto& s) { s.save(SaveKeys::equippedCone, -1); },
                                     [](auto& gm) { EXPECT_EQ(gm.equippedCone, 0); }},
                      SavedValueCase{"MoneyInfinite", [](auto& s) { s.save(SaveKeys::money, inf); },
                                     [](auto& gm) { EXPECT_EQ(gm.moneyLabel->text, "0"); }},
                      SavedValueCase{"MoneyNegative", [](auto& s) { s.save(SaveKeys::money, -30.0); },
                                     [](auto& gm) { EXPECT_EQ(gm.money, 0.0); }},
                      SavedValueCase{"GemNotANumberAsText", [](auto& s) { s.save(SaveKeys::gem, "lots"); },
                                     [](auto& gm) { EXPECT_EQ(gm.gem, 0.0); }},
                      SavedValueCase{"GemNegativeInfinity", [](auto& s) { s.save(SaveKeys::gem, -inf); },
                                     [](auto& gm) { EXPECT_EQ(gm.gem, 0.0); }},
                      SavedValueCase{"LevelAsText", [](auto& s) { s.save(SaveKeys::level, "seven"); },
                                     [](auto& gm) { EXPECT_EQ(gm.level, 1); }}),
    gametest::CaseName());

// A 1080 x 2340 screen has a height of about 2.17 times its width and gets a field of view of 70;
// 1080 x 1920, about 1.78 times, keeps 60.
TEST_F(LevelSetup, ATallScreenWidensTheView) {
    for (const auto& [size, fov] :
         {std::pair{engine::Vec2(1080.f, 2340.f), 70.f}, std::pair{engine::Vec2(1080.f, 1920.f), 60.f}}) {
        restart();
        // The size is set between the restart and the load, so that the load already sees it when
        // the camera is set up.
        scene.screen().setSize(size);
        load();
        EXPECT_FLOAT_EQ(gm().mainCam->fieldOfView, fov);
    }
}

} // namespace
