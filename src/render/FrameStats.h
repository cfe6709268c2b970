#pragma once

#include <cstdint>

namespace render {

/// Where the time of one rendered frame went, for the frame-time overlay and the benchmarks.
struct FrameStats {
    double uploadMs = 0.0;  ///< mesh, texture and text uploads
    double drawMs = 0.0;    ///< 3D draw submission plus waiting for the GPU to finish the frame
    double gpuWaitMs = 0.0; ///< the part of drawMs spent waiting for the GPU at the end of the frame
    double uiMs = 0.0;      ///< UI layout and draw submission
    int drawCalls = 0;
    int meshUploads = 0;
    int64_t triangles = 0;
};

} // namespace render
