#include "render/DisplayProbe.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include <SDL.h>

namespace render {
namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

/// SDL_VIDEODRIVER (or the hint) as the user set it, when every driver it names shows nothing.
bool askedInvisible() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked || !*asked)
        return false;
    // SDL reads a comma-separated list of drivers to try in order.
    std::istringstream in(asked);
    bool any = false;
    for (std::string name; std::getline(in, name, ',');) {
        if (name.empty())
            continue;
        if (!DisplayProbe::invisible(lower(name)))
            return false;
        any = true;
    }
    return any;
}

} // namespace

bool DisplayProbe::invisible(const std::string& driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

DisplayProbe::Result DisplayProbe::probe() {
    Result r;
    if (askedInvisible()) {
        r.outcome = Outcome::AskedInvisible;
        r.driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        return r;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return r;
    const char* driver = SDL_GetCurrentVideoDriver();
    r.driver = driver ? lower(driver) : "";
    r.outcome = r.driver.empty() || invisible(r.driver) ? Outcome::NoDisplay : Outcome::Shows;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return r;
}

} // namespace render
