#pragma once

#include <string>
#include <vector>

#include "app/OptionSpec.h"

namespace app {

/// The one table of the command line: every option with its value, default, help and modes. The parser
/// (app::CommandLine, through CLI11), `--help` and the manual page softserve(6) (app::ManualPage) are all
/// made from it, so they never disagree. Adding an option is one row in `options()` plus its field in
/// RunOptions.
class OptionTable {
public:
    /// A mode of the program as the usage lines show it.
    struct ModeSpec {
        OptionSpec::Mode mode;
        std::string word;     ///< the word that chooses it ("sandbox"); empty for the game
        std::string synopsis; ///< what follows the program name in the usage line
        std::string help;     ///< what the mode does
    };
    /// An environment variable the program reads.
    struct Variable {
        std::string name;
        std::string help;
    };
    /// An exit status of the program and when it ends with it.
    struct ExitStatus {
        int status;
        std::string meaning;
    };

    /// What the program is, one paragraph for --help and the manual page.
    static constexpr const char* description =
        "Pour soft-serve ice cream to order. Hold one, two or three flavour taps while the nozzle circles "
        "the "
        "cone to match the customer's ice cream, for stars, money and a gallery of decorated cones. It runs "
        "in a window, or with no display at all, and can play itself.";
    /// How options are read, said before the list in --help and the manual page.
    static constexpr const char* optionsNote =
        "Flags are off unless given; an option given twice keeps its last value.";

    /// Every option row, in the order of --help.
    static const std::vector<OptionSpec>& options();
    /// The modes, game first.
    static const std::vector<ModeSpec>& modes();
    /// The environment variables that matter.
    static const std::vector<Variable>& environment();
    /// The exit statuses of the game and the sandbox (the store tool has its own).
    static const std::vector<ExitStatus>& exitStatuses();

    /// The row of `name` (long or short) for the mode; null when the mode has no such option.
    static const OptionSpec* find(const std::string& name, OptionSpec::Mode mode);
    /// The first row of `name` in any mode; null for a name no mode knows.
    static const OptionSpec* findAny(const std::string& name);
    /// The mode chosen by a word of the command line ("sandbox", "store"); null for other words.
    static const ModeSpec* modeOfWord(const std::string& word);
    /// The mode's entry.
    static const ModeSpec& mode(OptionSpec::Mode mode);
    /// The modes named for a reader: "the game", "the sandbox and the store tool".
    static std::string modesPhrase(unsigned modes);
    /// The heading of the options that belong to exactly these modes, for --help and the manual.
    static std::string groupHeading(unsigned modes);
    /// The distinct sets of modes of the rows, in the order they first appear; --help and the manual list
    /// the options by these groups.
    static std::vector<unsigned> groups();
};

} // namespace app
