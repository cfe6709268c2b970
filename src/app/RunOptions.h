#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// What the command line asked for: which program to run and how to run its frame loop. Every option is a
/// row of app::OptionTable that reads into one of these fields.
struct RunOptions {
    /// The sub-programs of the executable.
    enum class Command { Game, Sandbox, Store };

    Command command = Command::Game;
    bool windowed = false;            ///< --windowed: a window even where fullscreen would be the default
    bool fullscreen = false;          ///< --fullscreen
    int width = 540;                  ///< --size WxH, window or offscreen size in pixels
    int height = 1170;                ///< --size WxH
    bool sizeGiven = false;           ///< --size was on the command line
    std::filesystem::path dataDir;    ///< --data-dir; empty means the edition's folder (platform::DataDir)
    std::filesystem::path settings;   ///< --settings FILE; empty means <data dir>/settings.json
    std::string ads;                  ///< --ads ok|nofill|fail|slow; empty keeps the settings' fill
    bool headless = false;            ///< --headless: offscreen context, no display needed
    bool fixedDt = false;             ///< --fixed-dt: every frame is 1/60 s of game time
    std::optional<uint64_t> seed;     ///< --seed N: the random generator's seed (see app::StartSeed)
    std::optional<long> frames;       ///< --frames N: stop after N frames
    std::filesystem::path screenshot; ///< --screenshot FILE
    std::optional<double> at;         ///< --at SECONDS: game time at which the screenshot is taken
    bool showFps = false;             ///< --show-fps: the frame-time overlay from the start
    bool autoplay = false; ///< sandbox --autoplay: pour a scripted plan and exit when the stack is done
    bool closeUp = false;  ///< sandbox --close-up: the camera close to the cream on the cone
    std::optional<int> autoplayLevels; ///< --autoplay N: the game plays N levels by itself and exits
    std::string choices = "plain";     ///< --choices plain|triple|alternate: what the game's autoplay takes
    bool buyCones = false;             ///< --buy-cones: the game's autoplay buys cones when the gems allow
    std::string open;                  ///< --open gallery|shop: the menu's button tapped after the load
    std::filesystem::path record;      ///< --record FILE: the seed and every input event, written at the end
    std::filesystem::path replay;      ///< --replay FILE: plays a recording back instead of the input
    std::optional<int>
        level;        ///< --level N: the level to play; in the sandbox the level whose flavours to pour
    bool dev = false; ///< --dev: the developer colour panel (F2) in the game
    std::vector<std::string> storeArgs; ///< the words after "store", handed to the store command

    /// Frame duration of fixed-step mode, in seconds.
    static constexpr double fixedStep = 1.0 / 60.0;
};

} // namespace app
