#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

#include <CLI/CLI.hpp>

#include "edition/Edition.h"

namespace app {
namespace {

/// A command line that asks for something impossible; its message is printed and the exit status is 2.
class BadArgument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string inQuotes(const std::string& text) {
    return "'" + text + "'";
}

/// A whole number in [lo, hi], all of the text.
std::optional<long> wholeNumber(const std::string& text, long lo, long hi) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
        return std::nullopt;
    return value;
}

void readSize(const std::string& text, RunOptions& o) {
    const auto x = text.find('x');
    const std::string why =
        "--size: " + inQuotes(text) +
        " is not a size (expected WIDTHxHEIGHT in pixels, each 16 to 16384, such as 540x1170)";
    if (x == std::string::npos)
        throw BadArgument(why);
    const auto w = wholeNumber(text.substr(0, x), 16, 16384);
    const auto h = wholeNumber(text.substr(x + 1), 16, 16384);
    if (!w || !h)
        throw BadArgument(why);
    o.width = int(*w);
    o.height = int(*h);
    o.sizeGiven = true;
}

double readSeconds(const std::string& text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0.0 || value > 86400.0)
        throw BadArgument("--at: " + inQuotes(text) +
                          " is not a time (expected seconds of game time from 0 to 86400, such as 6 or 2.5)");
    return value;
}

CommandLine::Result failure(const std::string& program, const std::string& message) {
    CommandLine::Result r;
    r.exitCode = 2;
    r.err = program + ": " + message + "\nRun '" + program + " --help' for the command line.\n";
    return r;
}

/// `[--data-dir DIR] store WORDS...`: only the data folder may come before the sub-command; every word
/// after it belongs to the store command, which reads its own options.
CommandLine::Result parseStore(const std::vector<std::string>& before, const std::vector<std::string>& after,
                               const std::string& program) {
    RunOptions o;
    o.command = RunOptions::Command::Store;
    for (size_t i = 0; i < before.size(); ++i) {
        const std::string& a = before[i];
        if (a == "--data-dir" && i + 1 < before.size()) {
            o.dataDir = before[++i];
        } else if (a.starts_with("--data-dir=")) {
            o.dataDir = a.substr(std::string("--data-dir=").size());
        } else {
            return failure(program, inQuotes(a) +
                                        " does not go with 'store' (only --data-dir DIR may come before it)");
        }
    }
    if (!o.dataDir.empty()) {
        o.storeArgs.push_back("--data-dir");
        o.storeArgs.push_back(o.dataDir.string());
    }
    o.storeArgs.insert(o.storeArgs.end(), after.begin(), after.end());
    CommandLine::Result r;
    r.options = std::move(o);
    return r;
}

} // namespace

CommandLine::Result CommandLine::parse(const std::vector<std::string>& args, const std::string& program) {
    // `store` hands every later word to the store command untouched, so it is split off before the
    // options are read (its own --data-dir and its values such as "-0" are none of ours).
    static const std::set<std::string> takesValue{"--size", "--data-dir", "--frames",   "--screenshot",
                                                  "--at",   "--level",    "--settings", "--ads"};
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--")
            break;
        if (args[i] == "store" && (i == 0 || !takesValue.count(args[i - 1])))
            return parseStore({args.begin(), args.begin() + long(i)},
                              {args.begin() + long(i) + 1, args.end()}, program);
    }

    RunOptions o;
    std::string size, frames, at, level, dataDir, screenshot, settings;

    CLI::App cli{"softserve: pour soft-serve ice cream. Hold one, two or three flavour taps while the nozzle "
                 "circles the cone; the stack finishes itself when its last turn is laid.",
                 program};
    cli.set_version_flag("--version", std::string(program) + " " + edition::Edition::version,
                         "Print the version and exit");
    auto* windowed = cli.add_flag("--windowed", o.windowed, "Run in a window (the default)");
    auto* fullscreen = cli.add_flag("--fullscreen", o.fullscreen, "Run fullscreen (F11 or Alt+Enter switch)");
    cli.add_option("--size", size, "Window or offscreen size in pixels, WIDTHxHEIGHT (default 540x1170)")
        ->type_name("WxH");
    cli.add_option("--data-dir", dataDir, "Folder of the save store (default $XDG_DATA_HOME/softserve)")
        ->type_name("DIR");
    cli.add_option("--settings", settings,
                   "Settings file of the ad and analytics stand-ins (default "
                   "<data dir>/settings.json; see docs/settings.example.json)")
        ->type_name("FILE");
    cli.add_option("--ads", o.ads, "How the local ad stand-in fills loads: ok, nofill, fail or slow")
        ->type_name("MODE")
        ->check(CLI::IsMember({"ok", "nofill", "fail", "slow"}));
    auto* headless =
        cli.add_flag("--headless", o.headless, "Render offscreen with no display (SDL offscreen driver)");
    cli.add_flag("--fixed-dt", o.fixedDt, "Step every frame by 1/60 s of game time, as fast as possible");
    cli.add_option("--frames", frames, "Stop after N frames")->type_name("N");
    auto* shot =
        cli.add_option("--screenshot", screenshot, "Write a PNG of the screen to FILE")->type_name("FILE");
    auto* atOpt = cli.add_option("--at", at, "Game time of the screenshot (default: the last frame)")
                      ->type_name("SECONDS");
    cli.add_flag("--show-fps", o.showFps, "Show the frame-time overlay from the start (F3 switches it)");
    atOpt->needs(shot);
    windowed->excludes(fullscreen);
    headless->excludes(fullscreen);
    headless->excludes(windowed);

    auto* sandbox =
        cli.add_subcommand("sandbox", "The pour sandbox: hold 1, 2, 3 or the tap buttons to pour");
    sandbox->add_flag("--autoplay", o.autoplay,
                      "Pour a scripted plan with one and two taps, print the pour summary and exit when the "
                      "stack is complete");
    sandbox
        ->add_option("--level", level, "Configured level whose flavours and stack shape to pour (default 4)")
        ->type_name("N");
    sandbox->add_flag("--close-up", o.closeUp,
                      "Frame the cream on the cone closely (pictures of the ridges)");
    sandbox->fallthrough();
    cli.add_subcommand("store", "Inspect and edit the save store (see '" + program + " store --help')");
    cli.require_subcommand(0, 1);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
        if (!size.empty())
            readSize(size, o);
        if (!frames.empty()) {
            const auto n = wholeNumber(frames, 1, 100'000'000);
            if (!n)
                throw BadArgument("--frames: " + inQuotes(frames) +
                                  " is not a frame count (expected a whole number from 1 to 100000000)");
            o.frames = *n;
        }
        if (!at.empty())
            o.at = readSeconds(at);
        if (!level.empty()) {
            const auto n = wholeNumber(level, 1, 1'000'000);
            if (!n)
                throw BadArgument("--level: " + inQuotes(level) +
                                  " is not a level (expected a whole number from 1)");
            o.level = int(*n);
        }
        o.dataDir = dataDir;
        o.settings = settings;
        o.screenshot = screenshot;
        o.command = sandbox->parsed() ? RunOptions::Command::Sandbox : RunOptions::Command::Game;
        if (o.headless && !o.autoplay && !o.frames && !o.at)
            throw BadArgument("--headless needs an end: --frames N, --screenshot FILE --at SECONDS, or "
                              "'sandbox --autoplay'");
        if (o.fixedDt && o.frames && o.at && *o.at > double(*o.frames) * RunOptions::fixedStep + 1e-9)
            throw BadArgument("--at " + at + " lies after the last of the " + frames + " frames (" +
                              std::to_string(double(*o.frames) * RunOptions::fixedStep) +
                              " s at --fixed-dt)");
    } catch (const CLI::CallForHelp&) {
        Result r;
        r.out = cli.help();
        return r;
    } catch (const CLI::CallForAllHelp&) {
        Result r;
        r.out = cli.help("", CLI::AppFormatMode::All);
        return r;
    } catch (const CLI::CallForVersion&) {
        Result r;
        r.out = std::string(program) + " " + edition::Edition::version + "\n";
        return r;
    } catch (const CLI::ParseError& e) {
        return failure(program, e.what());
    } catch (const BadArgument& e) {
        return failure(program, e.what());
    }
    Result r;
    r.options = std::move(o);
    return r;
}

} // namespace app
