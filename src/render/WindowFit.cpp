/*
 * Works out a new window's size and position as plain arithmetic, without calling SDL. fit()
 * limits the height to heightShare of the usable area, scales the shape into that box through
 * within(), then centres the result. shrunkMessage() only words the outcome and does not check
 * that shrinking happened.
 */
#include "render/WindowFit.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace render {
namespace {

/// The largest size of the shape of `shape` within `box`.
glm::ivec2 within(glm::ivec2 shape, glm::ivec2 box) {
    // The tighter axis sets the scale for both, which keeps the shape: 540x1170 in a 1920x936 box
    // gives min(3.56, 0.8) = 0.8, so 432x936.
    const float scale = std::min(float(box.x) / float(shape.x), float(box.y) / float(shape.y));
    // Rounding down keeps the result inside the box; the floor of 1 stops a very narrow shape from
    // losing a side.
    return {std::max(1, int(std::floor(float(shape.x) * scale))),
            std::max(1, int(std::floor(float(shape.y) * scale)))};
}

std::string text(glm::ivec2 size) {
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

} // namespace

WindowFit::Result WindowFit::fit(glm::ivec2 asked, bool given, Area usable) {
    Result r;
    // A zero or negative side becomes 1, so within() never divides by zero.
    r.size = glm::max(asked, glm::ivec2(1));
    if (usable.size.x <= 0 || usable.size.y <= 0)
        return r;
    const glm::ivec2 box(usable.size.x, std::max(1, int(std::floor(float(usable.size.y) * heightShare))));
    if (!given) {
        // The comparison is with the whole usable area, not the box: of 1040 usable, an asked
        // height of 1000 stays, while 1041 shrinks to at most 936.
        r.size = within(r.size, box);
    } else if (r.size.x > usable.size.x || r.size.y > usable.size.y) {
        r.size = within(r.size, box);
        r.shrunk = true;
    }
    r.position = usable.origin + (usable.size - r.size) / 2;
    return r;
}

std::string WindowFit::shrunkMessage(glm::ivec2 asked, const Result& result, Area usable) {
    return "window: --size " + text(asked) + " is larger than the display's usable " + text(usable.size) +
           "; opening " + text(result.size) + ", the same shape";
}

} // namespace render
