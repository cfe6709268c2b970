#pragma once

#include <string>

namespace app {

/// Where the frame time goes, averaged over the last frames for the F3 overlay: simulation (the scene
/// step without mesh building and drawing), strand mesh rebuilds, uploads to the GPU, 3D drawing and
/// the UI.
class FrameTimes {
public:
    struct Sample {
        double frameMs = 0.0; ///< whole frame, wall clock
        double simMs = 0.0;
        double meshMs = 0.0;
        double uploadMs = 0.0;
        double drawMs = 0.0;
        double uiMs = 0.0;
    };

    /// Adds one frame's figures to the running averages (exponential, about 30 frames).
    void add(const Sample& s);
    const Sample& average() const { return _avg; }
    /// The overlay text: one line per figure.
    std::string text(int particles, int strands) const;

private:
    Sample _avg;
    bool _first = true;
};

} // namespace app
