#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/RunOptions.h"

namespace app {

/// Reads the command line of `softserve` (and `softserve-cn`) by the option table (app::OptionTable): the
/// mode (the game, `sandbox`, or `store`, whose words are handed on untouched) and the run options.
/// Options belong to modes, not to sides of the mode word: `softserve --level 3 sandbox` and `softserve
/// sandbox --level 3` are the same. Whatever is refused is said in the game's own words with exit status 2,
/// before anything is played: an unknown option with the nearest known one ("unknown option --levle (did
/// you mean --level?)"), an option of another mode with where it belongs, a missing or empty value, a
/// malformed value, a screenshot into a folder that is missing or cannot be written.
class CommandLine {
public:
    /// The outcome of reading the arguments: either options to run with, or an exit status with the text
    /// to print (help and version on standard output with status 0, errors on standard error with 2).
    struct Result {
        std::optional<RunOptions> options;
        int exitCode = 0;
        std::string out; ///< for standard output (help, version)
        std::string err; ///< for standard error (the reason a command line was refused)
    };

    /// Reads the words after the program name. `program` is the name used in messages.
    static Result parse(const std::vector<std::string>& args, const std::string& program);

    /// The text of --help, made from the option table: usage, every option with its default (the data
    /// folder's path on this machine included), the environment and the exit statuses.
    static std::string help(const std::string& program);
};

} // namespace app
