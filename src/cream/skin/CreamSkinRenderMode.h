#pragma once

namespace cream {

/// How a cream skin builds the rings of its tube.
enum class CreamSkinRenderMode : int {
    Default = 0, ///< circles of `sides` points
    Mesh = 1,    ///< copies of the outline of the skin's profile mesh
};

} // namespace cream
