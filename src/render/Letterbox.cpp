#include "render/Letterbox.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace render {

Letterbox::Rect Letterbox::fit(glm::ivec2 drawable) const {
    const glm::ivec2 whole = glm::max(drawable, glm::ivec2(1));
    const float aspect = float(whole.x) / float(whole.y);
    Rect r;
    r.size = whole;
    if (widest > 0.f && aspect > widest)
        r.size.x = std::clamp(int(std::lround(float(whole.y) * widest)), 1, whole.x);
    else if (tallest > 0.f && aspect < tallest)
        r.size.y = std::clamp(int(std::lround(float(whole.x) / tallest)), 1, whole.y);
    // Centred; an odd leftover pixel goes to the right or bottom bar.
    r.origin = (whole - r.size) / 2;
    return r;
}

} // namespace render
