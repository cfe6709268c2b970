#pragma once

namespace app {

/// The command line of the game: picks the sub-command (store, sandbox, the game itself) and runs it.
class Main {
public:
    /// Runs the program; returns the process exit status (2 for bad arguments).
    static int run(int argc, char** argv);
};

} // namespace app
