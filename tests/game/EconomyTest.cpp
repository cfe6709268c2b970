/*
 * Runs the game manager's money, gems, shop upgrades and cone badge against the fixture's
 * in-memory store, comparing its fields and labels with what reached the store. Saved values are
 * written before load() when the scene should start from them; a value saved later is noticed
 * where the manager reads the store again, as the upgrade count is. The cone badge cases form a
 * table that gives the owned cones, the gems and the shop's size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "game/GameFixture.h"

namespace {

using game::config::SaveKeys;
using gametest::GameFixture;

class Economy : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        returningPlayer();
    }
};

// The steps build on one another from 300: taking 500 stops at 0 rather than -200, so adding 160
// gives exactly 160. NaN and infinity leave the balance and log once apiece, hence the count of 2.
// The last 119.5 is shown as "119", so the label cuts the fraction instead of rounding to 120.
TEST_F(Economy, BalancesNeverGoBelowZeroAndIgnoreAmountsThatAreNoNumbers) {
    struct Step {
        double amount;
        double money;
    };
    store->save(SaveKeys::money, 300.0);
    load();
    engine::LogCapture log;
    for (const Step& s :
         {Step{-500.0, 0.0}, Step{160.0, 160.0}, Step{std::numeric_limits<double>::quiet_NaN(), 160.0},
          Step{std::numeric_limits<double>::infinity(), 160.0}, Step{-40.5, 119.5}}) {
        gm().addMoney(s.amount);
        EXPECT_EQ(gm().money, s.money) << s.amount;
        EXPECT_EQ(store->loadDouble(SaveKeys::money), s.money) << s.amount;
    }
    EXPECT_EQ(log.count("addMoney was given"), 2);
    EXPECT_EQ(gm().moneyLabel->text, "119");

    gm().addGem(-10.0);
    EXPECT_EQ(gm().gem, 0.0);
    gm().addGem(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(log.count("addGem was given"), 1);
    gm().addGem(1234.0);
    EXPECT_EQ(store->loadDouble(SaveKeys::gem), 1234.0);
    for (const auto& label : gm().gemLabel)
        EXPECT_EQ(label->text, "1.23K");
}

TEST_F(Economy, GemsRefreshTheShopOnlyWhileItIsShown) {
    load();
    gm().addGem(5.0);
    EXPECT_EQ(h.shop->updates, 0);
    h.shop->shown = true;
    gm().addGem(5.0);
    EXPECT_EQ(h.shop->updates, 1);
}

// The saved count is also the index of the next piece. At 0 the price is 200, so 250 leaves 50,
// piece 0 appears and the count becomes 1.
TEST_F(Economy, UpgradesAreBoughtInOrderUntilTheLastPiece) {
    store->save(SaveKeys::money, 250.0);
    load();
    gm().upgradeShop();
    EXPECT_EQ(gm().money, 50.0);
    EXPECT_EQ(store->loadInt(SaveKeys::bg), 1);
    EXPECT_TRUE(gm().bgElements[0]->activeSelf());
    engine::Node& btn = *gm().shopUpgradeBtn;
    EXPECT_EQ(btn.child(2).getComponent<engine::ui::Text>()->text, "240");
    EXPECT_FALSE(btn.getComponent<engine::ui::Button>()->interactable) << "50 does not cover 240";
    EXPECT_EQ(analytics.count("design:ShopUpgrade"), 1);

    // Skips ahead to the last of eight pieces. The price is then about 716.64, which the 1050 now
    // held covers.
    store->save(SaveKeys::bg, 7);
    gm().addMoney(1000.0);
    const double before = gm().money;
    gm().upgradeShop();
    EXPECT_DOUBLE_EQ(gm().money, before - 200.0 * std::pow(double(1.2f), 7.0));
    EXPECT_EQ(store->loadInt(SaveKeys::bg), 8);
    EXPECT_TRUE(gm().bgElements[7]->activeSelf());
    EXPECT_FALSE(btn.activeSelf()) << "everything is bought";

    // Past the last piece nothing is sold.
    engine::LogCapture log;
    const double after = gm().money;
    gm().upgradeShop();
    EXPECT_EQ(gm().money, after);
    EXPECT_EQ(store->loadInt(SaveKeys::bg), 8);
    EXPECT_EQ(log.count("every shop upgrade is bought"), 1);
}

TEST_F(Economy, UpgradePricesGrowByTheSinglePrecisionFactor) {
    load();
    // The float 1.2f is slightly above 1.2, which makes the second price exceed 240 by about
    // 0.0000095. The tolerance of 1e-9 would reveal a factor kept in double precision.
    const double expected[] = {200.0, 240.00000953674316, 288.0000228881836};
    for (int k = 0; k < 3; ++k) {
        store->save(SaveKeys::bg, k);
        EXPECT_NEAR(gm().getShopUpgradeCost(), expected[k], 1e-9) << k;
    }
}

struct ConeCase {
    const char* name;
    // An empty optional means that no list is saved at all.
    std::optional<std::vector<int>> owned;
    double gems;
    int shopItems;
    bool affordable;
};

class ConeBadge : public GameFixture, public ::testing::WithParamInterface<ConeCase> {};

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i)
        v.push_back(i);
    return v;
}

TEST_P(ConeBadge, LightsWhenALockedConeIsAffordable) {
    const ConeCase& c = GetParam();
    returningPlayer();
    // Removes the {0} list that returningPlayer() wrote, so the table alone decides what is owned.
    store->deleteKey(SaveKeys::unlockedCones);
    if (c.owned)
        store->saveIntList(SaveKeys::unlockedCones, *c.owned);
    store->save(SaveKeys::gem, c.gems);
    load();
    // Each load makes a new shop with 36 items, so the size can be set only after load(). The
    // badge at scene start was therefore worked out for 36, and is compared in those cases alone.
    h.shop->items = c.shopItems;
    EXPECT_EQ(gm().canBuyAnyCone(), c.affordable);
    if (c.shopItems == 36) {
        EXPECT_EQ(gm().coneShopAlert->activeSelf(), c.affordable) << "the badge at scene start";
    }
}

// Owning cones 0 to 8 moves the price from 100 to 150, so 149 gems fail and 150 succeed. With 37
// items and 36 owned, item 36 costs nothing and 0 gems are enough.
INSTANTIATE_TEST_SUITE_P(Owned, ConeBadge,
                         ::testing::Values(ConeCase{"NoListBelow100", std::nullopt, 99.0, 36, false},
                                           ConeCase{"NoListAt100", std::nullopt, 100.0, 36, true},
                                           ConeCase{"FirstPageOpen", std::vector<int>{0, 1}, 149.0, 36, true},
                                           ConeCase{"FirstPageOwnedSecondTooDear", range(0, 9), 149.0, 36,
                                                    false},
                                           ConeCase{"SecondPageAt150", range(0, 9), 150.0, 36, true},
                                           ConeCase{"AllOwned", range(0, 36), 100000.0, 36, false},
                                           ConeCase{"BeyondThePagesIsFree", range(0, 36), 0.0, 37, true}),
                         gametest::CaseName());

} // namespace
