#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/RunOptions.h"

namespace app {

/// Reads the command line of `softserve` (and `softserve-cn`): the run options of the game and the
/// sandbox, and the `store` sub-command whose words are handed on untouched.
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
};

} // namespace app
