/*
 * Holds the options, modes, environment variables and exit statuses of the command line as tables,
 * and answers lookups and headings from them. Each table is a local static, built at its first use
 * and constant afterwards, so the pointers and references handed out stay valid for the rest of
 * the run. modeOfWord() turns a word into a mode, find() picks the row a name has in that mode,
 * and the row's read function stores the value in RunOptions. For printed lists, groups() gives
 * the sets of modes in use and groupHeading() titles each. Row order matters: it decides which row
 * a search meets first and how the groups are ordered.
 */
#include "app/OptionTable.h"

#include <algorithm>
#include <cstdint>

#include "app/MenuOpener.h"
#include "app/OptionValue.h"
#include "content/scenes/sandbox/SandboxScene.h"
#include "edition/Edition.h"
#include "engine/Random.h"
#include "platform/DataDir.h"

namespace app {
namespace {

using Mode = OptionSpec::Mode;

/// `--size WxH`: width and height in pixels, each from 16 to 16384.
void readSize(RunOptions& o, const std::string& text) {
    // The first lower-case x splits the text: in "540x1170" it is at index 3, which leaves "540"
    // and "1170". "540X1170" has no such letter and is refused.
    const auto x = text.find('x');
    // Built before any check because both ways of failing use it.
    const std::string why =
        OptionValue::quoted(text) +
        " is not a size (expected WIDTHxHEIGHT in pixels, each 16 to 16384, such as 540x1170)";
    // This has to come before the split: with npos, x + 1 would wrap to 0 and the whole text would
    // be read as the height.
    if (x == std::string::npos)
        throw OptionValue::Refused(why);
    try {
        o.width = OptionValue::wholeIn(text.substr(0, x), 16, 16384, "a width");
        o.height = OptionValue::wholeIn(text.substr(x + 1), 16, 16384, "a height");
    } catch (const OptionValue::Refused&) {
        // The refusal of one half is replaced by the message about the whole word, so the user
        // sees the text as typed together with the expected form.
        throw OptionValue::Refused(why);
    }
    // Reached only when both halves were accepted, so the flag is never set for a refused size.
    o.sizeGiven = true;
}

/// The data folder this run would use without --data-dir.
std::string dataDirHere() {
    // A failure to find the folder becomes text instead of an exception, so that showing the
    // default cannot stop the help from being printed. The table stores this function without
    // calling it; the folder is looked up only when someone asks for the default.
    try {
        return platform::DataDir::resolve().string();
    } catch (const std::exception&) {
        return "none (neither XDG_DATA_HOME nor HOME is an absolute path)";
    }
}

} // namespace

const std::vector<OptionSpec>& OptionTable::options() {
    using V = OptionValue;
    // Fields must be named in the order OptionSpec declares them, and a row that leaves out modes
    // belongs to both the game and the sandbox. "--autoplay" and "--level" each have two rows
    // whose modes do not overlap, which is what lets find() tell them apart. Limits stand both in
    // the help text and in the reader's arguments, such as 1 to 100000000 for "--frames", so
    // change them together. A pair of options that exclude each other is written on just one of
    // its two rows. The words of "--open" come from MenuOpener, so the option accepts exactly the
    // panels listed there.
    static const std::vector<OptionSpec> rows = {
        {.name = "--help", .shortName = "-h", .help = "Print this help and exit.", .modes = Mode::Every},
        {.name = "--version", .help = "Print the version and exit.", .modes = Mode::Every},
        {.name = "--data-dir",
         .valueName = "DIR",
         .defaultText = platform::DataDir::defaultDescription(),
         .help = "Folder of the save store, the settings file and the event log; made with mode 0700 when "
                 "missing.",
         .modes = Mode::Every,
         .read = V::path(&RunOptions::dataDir),
         .defaultHere = dataDirHere},
        {.name = "--windowed",
         .help = "Run in a window (what happens without --fullscreen or --headless).",
         .read = V::flag(&RunOptions::windowed)},
        {.name = "--fullscreen",
         .help = "Run fullscreen on the desktop (F11 or Alt+Enter switch back).",
         .read = V::flag(&RunOptions::fullscreen),
         .excludes = {"--windowed"}},
        {.name = "--size",
         .valueName = "WxH",
         .defaultText = "a window nine tenths of the display's usable height at the shape of 540x1170, "
                        "centred; headless 540x1170",
         .help = "Window size, or the picture size when headless, in pixels (each 16 to 16384); a window "
                 "larger than the display shrinks to fit at its shape.",
         .read = readSize},
        {.name = "--headless",
         .help = "Draw offscreen with no display (SDL's offscreen driver, EGL); the screen is drawn only "
                 "for a picture. It needs an end: --frames, --screenshot with --at, --autoplay or --replay.",
         .read = V::flag(&RunOptions::headless),
         .excludes = {"--windowed", "--fullscreen"}},
        {.name = "--fixed-dt",
         .help = "Step every frame by 1/60 s of game time, so the same inputs give the same result; headless "
                 "runs go as fast as they can.",
         .read = V::flag(&RunOptions::fixedDt)},
        {.name = "--seed",
         .valueName = "N",
         .defaultText = "from the system; with --fixed-dt " + std::to_string(engine::Random::fixedSeed),
         .help = "Seed of the random generator, so that a run repeats; the log names the seed of every run.",
         .read = V::whole<uint64_t>(&RunOptions::seed, 0, UINT64_MAX, "a seed")},
        {.name = "--frames",
         .valueName = "N",
         .defaultText = "no limit",
         .help = "Stop after N frames (1 to 100000000).",
         .read = V::whole<long>(&RunOptions::frames, 1, 100'000'000, "a frame count")},
        {.name = "--screenshot",
         .valueName = "FILE",
         .defaultText = "none",
         .help = "Write a PNG picture of the screen to FILE; its folder must exist and be writable.",
         .read = V::outputFile(&RunOptions::screenshot)},
        {.name = "--at",
         .valueName = "SECONDS",
         .defaultText = "the last frame",
         .help = "Game time at which the screenshot is taken (0 to 86400).",
         .read = V::seconds(&RunOptions::at, 0.0, 86400.0),
         .needs = {"--screenshot"}},
        {.name = "--show-fps",
         .help = "Show the frame-time overlay from the start (F3 switches it).",
         .read = V::flag(&RunOptions::showFps)},
        {.name = "--settings",
         .valueName = "FILE",
         .defaultText = "<data dir>/settings.json",
         .help = "Settings of the ad and analytics stand-ins (see docs/settings.example.json).",
         .read = V::path(&RunOptions::settings)},
        {.name = "--ads",
         .valueName = "MODE",
         .defaultText = "the fill of the settings file, ok without one",
         .help = "How the local ad stand-in fills its loads: ok, nofill, fail or slow.",
         .read = V::oneOf(&RunOptions::ads, {"ok", "nofill", "fail", "slow"})},
        {.name = "--level",
         .valueName = "N",
         .defaultText = "the saved level",
         .help = "The level to play (from 1; beyond the configured levels they are generated); the level "
                 "after it is saved when it is completed.",
         .modes = Mode::Game,
         .read = V::whole<int>(&RunOptions::level, 1, 1'000'000, "a level")},
        {.name = "--dev",
         .help = "Add the developer colour panel to the game (a debug build always has it); F2 opens and "
                 "closes it.",
         .modes = Mode::Game,
         .read = V::flag(&RunOptions::dev)},
        {.name = "--autoplay",
         .valueName = "N",
         .defaultText = "none",
         .help = "Play N levels (1 to 10000) from the saved state on through the real buttons: pour the "
                 "level's targets, take the choice of --choices, open and double every mystery box, close "
                 "the ads and panels; print one line per level and exit.",
         .modes = Mode::Game,
         .read = V::whole<int>(&RunOptions::autoplayLevels, 1, 10'000, "a number of levels"),
         .excludes = {"--replay"}},
        {.name = "--choices",
         .valueName = "WAY",
         .defaultText = "plain",
         .help = "What the autoplay takes on the match panel: plain (the single money), triple (the rewarded "
                 "decoration with triple money) or alternate (plain on odd levels, triple on even ones).",
         .modes = Mode::Game,
         .read = V::oneOf(&RunOptions::choices, {"plain", "triple", "alternate"}),
         .needs = {"--autoplay"}},
        {.name = "--buy-cones",
         .help =
             "On each level's menu the autoplay opens the cone shop when the gems cover the price of a "
             "page with a locked cone, swipes to the first such page, buys, waits for the draw and closes "
             "the shop (the prize is served from the next level on); it prints one line per purchase.",
         .modes = Mode::Game,
         .read = V::flag(&RunOptions::buyCones),
         .needs = {"--autoplay"}},
        {.name = "--open",
         .valueName = "PANEL",
         .defaultText = "none",
         .help = "Once the first level's menu has settled, tap its gallery or cone shop button (gallery or "
                 "shop) as a player would, such as for a picture of the panel with --screenshot and --at.",
         .modes = Mode::Game,
         .read = V::oneOf(&RunOptions::open, MenuOpener::panels()),
         .excludes = {"--autoplay", "--replay"}},
        {.name = "--record",
         .valueName = "FILE",
         .defaultText = "none",
         .help = "Write the run's seed and every input event, frame by frame, to FILE (a text file, see "
                 "docs/RECORDING.md) when it ends.",
         .modes = Mode::Game,
         .read = V::outputFile(&RunOptions::record),
         .needs = {"--fixed-dt"},
         .excludes = {"--replay"}},
        {.name = "--replay",
         .valueName = "FILE",
         .defaultText = "none",
         .help = "Play a recording of --record back in fixed steps with its seed, screen size, ad fill and "
                 "level, print the same level lines and exit after its last frame; the window's own input "
                 "is ignored.",
         .modes = Mode::Game,
         .read = V::path(&RunOptions::replay),
         .excludes = {"--seed", "--level", "--ads", "--size"}},
        {.name = "--autoplay",
         .help = "Pour a scripted plan with one and two taps, print the pour summary and exit when the stack "
                 "is complete.",
         .modes = Mode::Sandbox,
         .read = V::flag(&RunOptions::autoplay)},
        {.name = "--level",
         .valueName = "N",
         .defaultText = std::to_string(content::SandboxScene::defaultLevel),
         .help = "The configured level whose flavours and stack shape to pour.",
         .modes = Mode::Sandbox,
         .read = V::whole<int>(&RunOptions::level, 1, 1'000'000, "a level")},
        {.name = "--close-up",
         .help = "Frame the cream on the cone closely (pictures of its ridges).",
         .modes = Mode::Sandbox,
         .read = V::flag(&RunOptions::closeUp)},
    };
    return rows;
}

const std::vector<OptionTable::ModeSpec>& OptionTable::modes() {
    // One entry per single mode, never a combination, as mode() relies on finding each by
    // equality. The game's word is empty because no word chooses it.
    static const std::vector<ModeSpec> all = {
        {Mode::Game, "", "[OPTIONS]", "Play the game."},
        {Mode::Sandbox, "sandbox", "sandbox [OPTIONS]",
         "The pour sandbox: hold 1, 2, 3 or the tap buttons to pour. Options may come before or after "
         "'sandbox'."},
        {Mode::Store, "store", "[--data-dir DIR] store COMMAND...",
         "Inspect and edit the save store; '" + std::string(edition::Edition::programName()) +
             " store --help' lists its commands, types and exit statuses."},
    };
    return all;
}

const std::vector<OptionTable::Variable>& OptionTable::environment() {
    // Built at the first call rather than written as constants, since the data folder's name comes
    // from the edition.
    static const std::vector<Variable> all = {
        {"XDG_DATA_HOME", "The data folder is $XDG_DATA_HOME/" +
                              std::string(edition::Edition::dataFolderName()) +
                              " (an unset or relative value means ~/.local/share)."},
        {"SDL_VIDEODRIVER", "The display to use: x11 or wayland; offscreen needs none (--headless sets it)."},
        {"SDL_AUDIODRIVER", "The sound output: pipewire, pulseaudio or alsa; dummy runs silently."},
        {"SOFTSERVE_LOG", "The least level of the log lines on the error stream: debug, info (the default), "
                          "warning or error."},
    };
    return all;
}

const std::vector<OptionTable::ExitStatus>& OptionTable::exitStatuses() {
    static const std::vector<ExitStatus> all = {
        {0, "Done as asked."},
        {1, "The display, the renderer, a screenshot, the autoplay or the save store failed; the message "
            "names the cause."},
        {2, "A bad command line, settings file or configuration file, refused before anything is played."},
    };
    return all;
}

const OptionSpec* OptionTable::find(const std::string& name, Mode mode) {
    // The mode test is part of the match, so the search goes on past a row of the right name in
    // the wrong mode: "--level" for the sandbox skips the game's row and returns the later one,
    // and for the store it returns null. The check for an empty short name keeps an empty argument
    // from matching the many rows that have no alias.
    for (const OptionSpec& row : options())
        if ((row.name == name || (!row.shortName.empty() && row.shortName == name)) && row.in(mode))
            return &row;
    return nullptr;
}

// Tells an option used in the wrong mode from an unknown one: when find() gives null but this
// gives a row, the name exists and the row's modes say where. For a name with two rows it returns
// the earlier, so "--level" gives the game's.
const OptionSpec* OptionTable::findAny(const std::string& name) {
    for (const OptionSpec& row : options())
        if (row.name == name || (!row.shortName.empty() && row.shortName == name))
            return &row;
    return nullptr;
}

const OptionTable::ModeSpec* OptionTable::modeOfWord(const std::string& word) {
    // The game's entry has an empty word and is skipped, so an empty argument does not choose the
    // game.
    for (const ModeSpec& m : modes())
        if (!m.word.empty() && m.word == word)
            return &m;
    return nullptr;
}

const OptionTable::ModeSpec& OptionTable::mode(Mode mode) {
    const auto& all = modes();
    // The result is dereferenced without a check, so the caller must pass Game, Sandbox or Store.
    // A combination such as Run equals no entry.
    return *std::find_if(all.begin(), all.end(), [&](const ModeSpec& m) { return m.mode == mode; });
}

// Tests the bits in a fixed order, so the game comes first whatever the set; a set without any of
// the three bits gives an empty phrase.
std::string OptionTable::modesPhrase(unsigned modes) {
    std::vector<std::string> names;
    if (modes & Mode::Game)
        names.push_back("the game");
    if (modes & Mode::Sandbox)
        names.push_back("the sandbox");
    if (modes & Mode::Store)
        names.push_back("the store tool");
    std::string phrase;
    // The separator goes before each name except the first: " and " before the last, a comma
    // before those between. Game and Sandbox give "the game and the sandbox"; all three give "the
    // game, the sandbox and the store tool".
    for (size_t i = 0; i < names.size(); ++i)
        phrase += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return phrase;
}

std::string OptionTable::groupHeading(unsigned modes) {
    // The full set has its own wording because the store tool takes these options only before its
    // word, which the plain phrase would not tell.
    if (modes == Mode::Every)
        return "Options of every mode (the store tool's before 'store')";
    return "Options of " + modesPhrase(modes);
}

std::vector<unsigned> OptionTable::groups() {
    std::vector<unsigned> seen;
    // Sets are compared whole, so a row for the game alone and one for the game and the sandbox
    // fall into different groups. The present rows give 7, 3, 1, 2: every mode, game and sandbox,
    // game, sandbox. The linear search keeps that order, where a sorted set would put the single
    // modes first. A row with a new combination of modes adds a group, and with it a heading,
    // without any change here.
    for (const OptionSpec& row : options())
        if (std::find(seen.begin(), seen.end(), row.modes) == seen.end())
            seen.push_back(row.modes);
    return seen;
}

} // namespace app
