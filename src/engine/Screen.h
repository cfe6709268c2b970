#pragma once

#include "engine/Vec.h"

namespace engine {

/// The size of the picture the scene is shown in, in pixels (the window's drawable size, or the
/// headless picture). The app's frame loop keeps it current; game code reads it (a tall phone screen
/// widens the camera's view) and the UI input and views lay themselves out for it.
class Screen {
public:
    /// Width in pixels.
    float width() const { return _size.x; }
    /// Height in pixels.
    float height() const { return _size.y; }
    /// Width and height in pixels.
    Vec2 size() const { return _size; }
    /// Sets the size; sizes below one pixel count as one, so ratios stay finite.
    void setSize(Vec2 size) { _size = {size.x >= 1.f ? size.x : 1.f, size.y >= 1.f ? size.y : 1.f}; }

private:
    Vec2 _size{1080.f, 1920.f};
};

} // namespace engine
