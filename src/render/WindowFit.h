#pragma once

#include <string>

#include <glm/vec2.hpp>

namespace render {

/// The size and place of a new window on its display. Without a size asked for, the window takes nine
/// tenths of the display's usable height (the screen less its panels and docks) at the shape of the
/// default size, so the title bar and the tap buttons are both on screen; an asked size that is larger
/// than the usable area shrinks, at the same shape, into that same box. The window is centred on the
/// usable area either way.
class WindowFit {
public:
    /// Share of the usable height a window takes by default, leaving room for its title bar.
    static constexpr float heightShare = 0.9f;

    /// Where a display's usable area lies, in screen units.
    struct Area {
        glm::ivec2 origin{0};
        glm::ivec2 size{0};
    };
    /// The window to open.
    struct Result {
        glm::ivec2 size{0};
        glm::ivec2 position{0};
        bool shrunk = false; ///< an asked size did not fit and was made smaller
    };

    /// Fits a window of `asked` size (or, when `given` is false, of that shape) into `usable`. An empty
    /// area (the display could not be asked) keeps the asked size.
    static Result fit(glm::ivec2 asked, bool given, Area usable);
    /// The log line for a shrunk window.
    static std::string shrunkMessage(glm::ivec2 asked, const Result& result, Area usable);
};

} // namespace render
