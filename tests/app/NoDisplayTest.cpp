// A windowed run with no display says so and stops before it does anything; a driver that shows nothing
// runs only when it was asked for by name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "platform/TempDir.h"

using testing::HasSubstr;
using testing::Not;

namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Case {
    const char* name;
    const char* env;  ///< settings of the display variables (after all of them are cleared)
    const char* args; ///< after --data-dir
    int status;
};

} // namespace

TEST(NoDisplay, AWindowedRunWithoutADisplaySaysSoAndStopsFirstThing) {
    const Case cases[] = {
        {"nothing set", "", "sandbox", 2},
        {"a display that is not there", "DISPLAY=:93", "sandbox", 2},
        {"x11 asked for without a display", "SDL_VIDEODRIVER=x11", "sandbox", 2},
        {"offscreen asked for by name", "SDL_VIDEODRIVER=offscreen", "--frames 3 sandbox", 0},
        {"dummy asked for by name", "SDL_VIDEODRIVER=dummy", "--frames 3 sandbox", 1},
        {"headless", "", "--headless --frames 3 sandbox", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::TempDir dir;
        const auto data = dir.path() / "data";
        const auto runtime = dir.path() / "runtime"; // no Wayland socket of a desktop session in here
        std::filesystem::create_directory(runtime);
        // A run that does not stop by itself (the fault: an invisible game) is ended by the timeout.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" +
                                    runtime.string() + "' SDL_AUDIODRIVER=dummy " + c.env + " timeout 30 '" +
                                    SOFTSERVE_PROGRAM + "' --data-dir '" + data.string() + "' " + c.args +
                                    " >'" + (dir.path() / "out").string() + "' 2>'" +
                                    (dir.path() / "err").string() + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        const std::string err = slurp(dir.path() / "err");
        EXPECT_EQ(WEXITSTATUS(raw), c.status) << err;
        if (c.status == 2) {
            EXPECT_THAT(err,
                        HasSubstr("softserve: no display found; run with --headless to play without one"));
            EXPECT_FALSE(std::filesystem::exists(data)) << "nothing was created before the check";
            EXPECT_THAT(err, Not(HasSubstr("render:"))) << "no window was opened";
        }
    }
}
