/*
 * Checks how a saved level number decides which figure and which skin a customer shows. Each load
 * builds a fresh scene around the two components, steps it once and reads the result back as a
 * Look, so two loads can be compared as plain values. The level travels through the installed save
 * store, which the fixture swaps in for the length of a test. The tests also watch the global
 * random generator, whose state must be the same after a load as before it.
 */
#include <climits>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "platform/CurrentSaveStore.h"
#include "platform/SqliteSaveStore.h"
#include "presentation/randomCustomer.h"
#include "presentation/skinColorChanger.h"

using presentation::randomCustomer;
using presentation::skinColorChanger;

namespace {

constexpr int kFigures = 5;
constexpr int kSkins = 4;

// What a customer shows: the index of its active figure and of the skin its body parts wear (-1: none).
struct Look {
    int figure = -1;
    int skin = -1;
    bool operator==(const Look&) const = default;
};

// A save store installed for the components to read, and a fresh scene per "level load".
class LevelLook : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the store has to stand above the
    // line that installs it. What set() hands back is kept and put back by the destructor,
    // otherwise later tests would read this test's store.
    std::shared_ptr<platform::SaveStore> store = platform::SqliteSaveStore::openInMemory();
    std::shared_ptr<platform::SaveStore> previous = platform::CurrentSaveStore::set(store);
    std::vector<std::shared_ptr<engine::Material>> skins = makeSkins();

    ~LevelLook() override { platform::CurrentSaveStore::set(previous); }

    static std::vector<std::shared_ptr<engine::Material>> makeSkins() {
        std::vector<std::shared_ptr<engine::Material>> m;
        for (int i = 0; i < kSkins; ++i)
            m.push_back(std::make_shared<engine::Material>());
        return m;
    }

    // Loads a customer (figures below a randomCustomer, two body parts dressed by a skinColorChanger) into a
    // new scene, lets it start and reads what it shows.
    Look load(int figures = kFigures, bool withSkins = true) {
        engine::Scene scene;
        engine::Node& customer = scene.createNode("customer");
        // Every figure starts inactive, so an active one after the step can only have been
        // switched on by the component.
        for (int i = 0; i < figures; ++i)
            scene.createNode("figure " + std::to_string(i), &customer).setActive(false);
        customer.addComponent<randomCustomer>();
        auto& changer = scene.createNode("skin").addComponent<skinColorChanger>();
        if (withSkins)
            changer.skinMats = skins;
        auto& arm = scene.createNode("arm").addComponent<engine::MeshRenderer>();
        auto& head = scene.createNode("head").addComponent<engine::MeshRenderer>();
        // The null between the two renderers checks that an empty slot is passed over: the head
        // after it must still end up with the same material as the arm.
        changer.smr = {&arm, nullptr, &head};
        scene.step(1.f / 60.f);

        Look look;
        for (int i = 0; i < customer.childCount(); ++i)
            if (customer.child(i).activeSelf()) {
                EXPECT_EQ(look.figure, -1) << "one figure only";
                look.figure = i;
            }
        // Skins are told apart by pointer, not by colour, so the component has to hand out the
        // very material from the list. A material outside the list leaves the index at -1.
        for (int i = 0; i < kSkins; ++i)
            if (arm.material == skins[static_cast<size_t>(i)])
                look.skin = i;
        EXPECT_EQ(arm.material, head.material);
        return look;
    }

    Look loadLevel(int level) {
        store->save("level", level);
        return load();
    }
};

} // namespace

TEST_F(LevelLook, ALevelAlwaysShowsTheSameCustomerAndTheGeneratorGoesOnAsIfNothingDrew) {
    std::set<int> figures;
    std::set<int> skinsShown;
    for (int level : {1, 2, 3, 7, 11, 36, 37, 9743, 9744, 100000, INT_MAX}) {
        // The generator starts from another state for each level, so a look that leaned on it
        // would not pass by luck. Widening to 64 bits before adding 17 keeps INT_MAX from
        // overflowing.
        engine::Random::initState(uint64_t(level) + 17);
        const engine::Random::State before = engine::Random::state();
        const Look first = loadLevel(level);
        EXPECT_EQ(engine::Random::state(), before) << "level " << level;
        ASSERT_GE(first.figure, 0) << "level " << level;
        ASSERT_GE(first.skin, 0) << "level " << level;

        // Moves the global generator on, so the second load of the level starts from a different
        // state than the first.
        engine::Random::range(0, 1000); // the game draws in between
        EXPECT_EQ(loadLevel(level), first) << "level " << level;
        figures.insert(first.figure);
        skinsShown.insert(first.skin);
    }
    // Levels differ: over eleven levels more than one figure and one skin come up.
    EXPECT_GT(figures.size(), 1u);
    EXPECT_GT(skinsShown.size(), 1u);
}

TEST_F(LevelLook, TheSeedIsTheLevelTimesTheMultiplierWrappedTo32Bits) {
    EXPECT_EQ(randomCustomer().seed, 220397);
    struct Case {
        int level;
        uint32_t seed;
    };
    // INT_MAX is 2147483647: level 9743 stays 155676 below it and level 9744 ends 64721 above it.
    // For level INT_MAX the odd multiplier leaves 2^31 - 220397 = 2147263251 after wrapping.
    const Case cases[] = {
        {1, 220397u},
        {9743, 2147327971u},    // the last level whose product fits an int
        {9744, 2147548368u},    // past INT_MAX: wraps instead of overflowing
        {INT_MAX, 2147263251u}, // (2^31 - 1) x 220397 mod 2^32
    };
    for (const Case& c : cases)
        EXPECT_EQ(randomCustomer::levelSeed(c.level, 220397), c.seed) << "level " << c.level;
}

TEST_F(LevelLook, ALevelThatCannotBeReadShowsLevelOnesLook) {
    const Look levelOne = loadLevel(1);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool logged;
    };
    // A missing store or key falls back to level one silently, while a stored value of the wrong
    // type or below 1 does so with one message from each component.
    const Case cases[] = {
        {"no store", [&] { platform::CurrentSaveStore::set(nullptr); }, false},
        {"no key", [&] { store->deleteKey("level"); }, false},
        {"saved as a double", [&] { store->save("level", 5.0); }, true},
        {"saved as a text", [&] { store->save("level", std::string("5")); }, true},
        {"saved as 0", [&] { store->save("level", 0); }, true},
        {"saved below 0", [&] { store->save("level", -3); }, true},
    };
    for (const Case& c : cases) {
        // The first case removes the store, so it is installed again before each case is arranged.
        platform::CurrentSaveStore::set(store);
        c.arrange();
        engine::LogCapture log;
        EXPECT_EQ(load(), levelOne) << c.what;
        EXPECT_EQ(log.count("randomCustomer: "), c.logged ? 1 : 0) << c.what;
        EXPECT_EQ(log.count("skinColorChanger: "), c.logged ? 1 : 0) << c.what;
    }
}

TEST_F(LevelLook, NothingToChooseFromIsLoggedAndChangesNothing) {
    store->save("level", 12);
    const engine::Random::State before = engine::Random::state();
    engine::LogCapture log;
    const Look look = load(0, false);
    // A default Look has -1 in both fields: no figure was there to switch on, and the arm wears
    // none of the fixture's skins.
    EXPECT_EQ(look, Look{});
    EXPECT_EQ(log.count("randomCustomer on 'customer': the node has no children"), 1);
    EXPECT_EQ(log.count("skinColorChanger on 'skin': skinMats is empty"), 1);
    EXPECT_EQ(engine::Random::state(), before);
}
