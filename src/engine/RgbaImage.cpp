/*
 * Swaps rows in place from the outside in; with an odd height the middle row stays put.
 */
#include "engine/RgbaImage.h"

#include <algorithm>

namespace engine {

void RgbaImage::flipVertically() {
    const size_t row = size_t(_width) * 4;
    for (int y = 0; y < _height / 2; ++y)
        std::swap_ranges(_pixels.begin() + y * row, _pixels.begin() + (y + 1) * row,
                         _pixels.begin() + (_height - 1 - y) * row);
}

} // namespace engine
