#include "app/Main.h"

#include <iostream>
#include <string>
#include <vector>

namespace app {

int Main::run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--version")) {
        std::cout << "softserve 0.1.0\n";
        return 0;
    }
    std::cerr << "softserve: nothing to run yet\n";
    return 2;
}

} // namespace app
