/*
 * Follows a touch through two layers: a switch component that forwards it to the installed Haptics
 * or drops it, and the local haptics, which log it and try to rumble a controller. The switch
 * tests install a recorder, so they see exactly what got through and in which order. The others
 * build LocalHaptics directly, with a callback in place of the hardware or with a virtual joystick
 * from SDL. The installed haptics and the switch instance are global, so the fixture has to reset
 * both after each test.
 */
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/haptics/GamepadRumble.h"
#include "platform/haptics/LocalHaptics.h"
#include "platform/haptics/iOSHapticController.h"

using platform::HapticKind;
using platform::Haptics;
using platform::iOSHapticController;
using platform::LocalHaptics;

namespace {

/// Keeps what was played, in order.
class Recorder final : public Haptics {
public:
    std::vector<HapticKind> played;
    void play(HapticKind kind) override { played.push_back(kind); }
};

/// Installs a recorder for the life of a test and puts the local haptics back after.
struct Recording : testing::Test {
    // Initialized before the constructor body runs, so there is a recorder to install.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    Recording() { Haptics::install(recorder); }
    // Runs after the test body, when its scene is already gone. A leftover instance would break
    // the next test that counts on starting without a switch.
    ~Recording() override {
        Haptics::install(nullptr);
        iOSHapticController::instance = nullptr;
    }
};

// The order matters: the first test calls the methods in this order, and the pulse test picks out
// light, medium, heavy, success and error by index.
constexpr HapticKind kAll[] = {HapticKind::LightImpact,    HapticKind::MediumImpact, HapticKind::HeavyImpact,
                               HapticKind::Success,        HapticKind::Warning,      HapticKind::Error,
                               HapticKind::SelectionChange};

} // namespace

TEST_F(Recording, TheSwitchForwardsEveryTriggerOnlyWhileItIsOn) {
    engine::Scene scene;
    iOSHapticController::trigger(HapticKind::Success); // no switch yet: nothing, no crash
    auto& haptics = scene.createNode("haptics").addComponent<iOSHapticController>();
    ASSERT_EQ(iOSHapticController::instance.get(), &haptics);
    haptics.lightImpact();
    haptics.mediumImpact();
    haptics.heavyImpact();
    haptics.success();
    haptics.warning();
    haptics.error();
    haptics.selectionChange();
    // Compares order and number as well, so the trigger sent before there was a switch would show
    // up as an extra Success in front.
    EXPECT_EQ(recorder->played, std::vector<HapticKind>(std::begin(kAll), std::end(kAll)));

    recorder->played.clear();
    haptics.toggle = false;
    // Both ways in, the member and the static one, have to respect the switch.
    for (HapticKind k : kAll) {
        haptics.play(k);
        iOSHapticController::trigger(k);
    }
    EXPECT_TRUE(recorder->played.empty()) << "a trigger got through the switch while it was off";
    haptics.toggle = true;
    iOSHapticController::trigger(HapticKind::Warning);
    EXPECT_EQ(recorder->played, std::vector<HapticKind>{HapticKind::Warning});
}

TEST_F(Recording, OneSwitchLivesAcrossSceneLoadsAndKeepsItsSetting) {
    engine::Scene scene;
    scene.setSceneFactory(
        [](engine::Scene& s) { s.createNode("haptics").addComponent<iOSHapticController>(); });
    scene.load();
    iOSHapticController* first = iOSHapticController::instance.get();
    ASSERT_NE(first, nullptr);
    // A new switch starts out on, as the test above relies on, so off is the setting that tells
    // the old one from a fresh copy.
    first->toggle = false;
    scene.requestReload();
    scene.step(1.f / 60.f);
    EXPECT_EQ(iOSHapticController::instance.get(), first) << "the copy made by the new load took over";
    EXPECT_FALSE(first->toggle);
    int switches = 0;
    // The instance alone would not reveal a second switch left behind in the scene, so the whole
    // tree is counted.
    for (engine::Node* root : scene.roots())
        switches += int(root->getComponentsInChildren<iOSHapticController>(true).size());
    EXPECT_EQ(switches, 1);
}

TEST(LocalHaptics, EveryTouchIsLoggedAndRumblesHarderFromLightToHeavy) {
    std::vector<LocalHaptics::Pulse> pulses;
    // Returning true reports that something rumbled, which is what puts "(rumble)" in the log
    // line.
    LocalHaptics haptics([&](const LocalHaptics::Pulse& p) {
        pulses.push_back(p);
        return true;
    });
    engine::LogCapture log(true);
    for (HapticKind k : kAll)
        haptics.play(k);
    ASSERT_EQ(pulses.size(), std::size(kAll));
    for (HapticKind k : kAll)
        EXPECT_EQ(log.count("haptics: " + std::string(platform::hapticName(k)) + " (rumble)"), 1)
            << platform::hapticName(k);
    // Adds both motors, so a kind may shift weight from one to the other and still count as
    // stronger.
    const auto strength = [](const LocalHaptics::Pulse& p) { return int(p.low) + int(p.high); };
    EXPECT_LT(strength(pulses[0]), strength(pulses[1]));
    EXPECT_LT(strength(pulses[1]), strength(pulses[2]));
    EXPECT_LT(pulses[0].ms, pulses[2].ms);
    EXPECT_LT(pulses[3].ms, pulses[5].ms) << "an error buzzes longer than a success";
    for (const auto& p : pulses)
        EXPECT_LE(p.ms, 250u) << "a touch is brief";

    // Without a controller the touch still goes to the log.
    LocalHaptics quiet([](const LocalHaptics::Pulse&) { return false; });
    quiet.play(HapticKind::SelectionChange);
    // The log has been capturing since before the loop: one line comes from there, with "(rumble)"
    // after the matched text, and one from `quiet`.
    EXPECT_EQ(log.count("haptics: selection change"), 2);
}

// A game controller with rumble, made by SDL itself (a virtual one), rumbles for every touch.
TEST(LocalHaptics, AConnectedGameControllerRumbles) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // SDL takes a plain function pointer, so the lambda below can't capture and needs a static to
    // write to. It outlives the test, hence the clear for repeated runs.
    static std::vector<std::pair<Uint16, Uint16>> rumbles;
    rumbles.clear();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    desc.Rumble = [](void*, Uint16 low, Uint16 high) {
        rumbles.emplace_back(low, high);
        return 0;
    };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    {
        // The inner block destroys `haptics` before the SDL subsystem is shut down below.
        engine::LogCapture log(true);
        LocalHaptics haptics;
        haptics.play(HapticKind::HeavyImpact);
        haptics.play(HapticKind::LightImpact);
        ASSERT_EQ(rumbles.size(), 2u) << "the controller did not rumble";
        // One motor is checked from each call, low for the heavy touch and high for the light one,
        // so swapped arguments would be noticed wherever the two values differ.
        EXPECT_EQ(rumbles[0].first, LocalHaptics::pulseFor(HapticKind::HeavyImpact).low);
        EXPECT_EQ(rumbles[1].second, LocalHaptics::pulseFor(HapticKind::LightImpact).high);
        EXPECT_EQ(log.count("haptics: heavy impact (rumble on test pad)"), 1);
        // Unplugged: the next touch only goes to the log.
        SDL_JoystickDetachVirtual(index);
        haptics.play(HapticKind::Success);
        EXPECT_EQ(rumbles.size(), 2u);
        EXPECT_EQ(log.count("haptics: success notification"), 1);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
