/*
 * Smooths the timings of single frames for display: add() folds each sample into one running
 * average, and text() formats that average.
 */
#include "app/FrameTimes.h"

#include <cstdio>

namespace app {

void FrameTimes::add(const Sample& s) {
    if (_first) {
        _avg = s;
        _first = false;
        return;
    }
    // Each sample moves the average by a thirtieth of the gap: from 15 ms, one 45 ms frame gives
    // 16 ms.
    const double k = 1.0 / 30.0;
    auto blend = [k](double& a, double b) { a += (b - a) * k; };
    blend(_avg.frameMs, s.frameMs);
    blend(_avg.simMs, s.simMs);
    blend(_avg.meshMs, s.meshMs);
    blend(_avg.uploadMs, s.uploadMs);
    blend(_avg.drawMs, s.drawMs);
    blend(_avg.uiMs, s.uiMs);
}

std::string FrameTimes::text(int particles, int strands) const {
    char buf[320];
    // Before the first sample the average is 0, which would divide by zero.
    const double fps = _avg.frameMs > 0.0 ? 1000.0 / _avg.frameMs : 0.0;
    std::snprintf(
        buf, sizeof buf,
        "frame  %5.1f ms  %3.0f fps\nsim    %5.2f ms\nmesh   %5.2f ms\nupload %5.2f ms\ndraw   %5.2f ms\n"
        "ui     %5.2f ms\n%d particles, %d strands",
        _avg.frameMs, fps, _avg.simMs, _avg.meshMs, _avg.uploadMs, _avg.drawMs, _avg.uiMs, particles,
        strands);
    return buf;
}

} // namespace app
