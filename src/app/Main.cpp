#include "app/Main.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/SandboxApp.h"
#include "app/SoundSetup.h"
#include "app/StartSeed.h"
#include "app/StoreCommand.h"
#include "edition/Edition.h"
#include "engine/Services.h"
#include "platform/SystemUrlOpener.h"
#include "render/DisplayProbe.h"

namespace app {

int Main::run(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return run(args, std::cout, std::cerr);
}

int Main::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine::Result parsed = CommandLine::parse(args, edition::Edition::programName());
    out << parsed.out;
    err << parsed.err;
    if (!parsed.options)
        return parsed.exitCode;
    const RunOptions& options = *parsed.options;
    switch (options.command) {
    case RunOptions::Command::Store:
        return StoreCommand::run(options.storeArgs, out, err);
    case RunOptions::Command::Sandbox:
    case RunOptions::Command::Game:
        if (!options.headless &&
            render::DisplayProbe::probe().outcome == render::DisplayProbe::Outcome::NoDisplay) {
            // Nothing would show: say so before anything is opened, created or played.
            err << edition::Edition::programName() << ": " << render::DisplayProbe::noDisplayMessage << "\n";
            return 2;
        }
        engine::Services::setUrlOpener(std::make_shared<platform::SystemUrlOpener>());
        try {
            if (options.command == RunOptions::Command::Game)
                return GameApp::run(options, out, err); // it seeds and sets up the sound with its store
            StartSeed::apply(options);
            const SoundSetup sound(options.dataDir);
            return SandboxApp::run(options, out, err);
        } catch (const std::exception& e) {
            // A failure of the display or the GPU mid-run ends the program with its reason, not a crash.
            err << edition::Edition::programName() << ": " << e.what() << "\n";
            return 1;
        }
    }
    return 2;
}

} // namespace app
