#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace app {

/// The command line of the game: picks the sub-command (store, sandbox, the game itself) and runs it.
class Main {
public:
    /// Runs the program; returns the process exit status (2 for bad arguments).
    static int run(int argc, char** argv);
    /// Runs the program with the words after the program name, printing to the given streams.
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

} // namespace app
