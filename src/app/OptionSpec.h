#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/RunOptions.h"

namespace app {

/// One row of the option table (app::OptionTable): everything the command line, `--help` and the manual
/// page know about one option in one mode. An option whose meaning differs between modes has one row per
/// meaning (the game's `--level` and the sandbox's).
struct OptionSpec {
    /// The modes of the program, as bits; a row names those it belongs to.
    enum Mode : unsigned {
        Game = 1,    ///< plain `softserve`
        Sandbox = 2, ///< `softserve sandbox`
        Store = 4,   ///< `softserve store` (only the words before "store"; the store tool reads the rest)
        Run = Game | Sandbox,
        Every = Game | Sandbox | Store,
    };

    /// Reads the option's value (empty for a flag) into the run options. Throws OptionValue::Refused,
    /// whose message says what is wrong with the value and what was expected, for a value it cannot use.
    using Read = std::function<void(RunOptions&, const std::string&)>;

    std::string name;        ///< the long name, "--size"
    std::string shortName;   ///< a one-letter alias, "-h", or empty
    std::string valueName;   ///< the value's placeholder, "WxH"; empty for a flag
    std::string defaultText; ///< what holds without the option, for --help and the manual; empty for flags
    std::string help;        ///< what the option does, one or two sentences without the default
    unsigned modes = Run;    ///< the modes it belongs to
    Read read;               ///< empty only for --help and --version, which the command line answers itself
    std::vector<std::string> needs;    ///< options that must be given with this one
    std::vector<std::string> excludes; ///< options that must not be given with this one
    /// The default as found on this machine right now (the data folder's path), added by --help; or empty.
    std::function<std::string()> defaultHere;

    /// True for an option without a value.
    bool isFlag() const { return valueName.empty(); }
    /// True when the row belongs to the mode.
    bool in(Mode mode) const { return (modes & mode) != 0; }
    /// "--size WxH", or "--headless" for a flag.
    std::string synopsis() const { return isFlag() ? name : name + " " + valueName; }
};

} // namespace app
