#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// How a screen recording ended.
struct RecordingResult {
    bool ok = false;            ///< the file is complete
    std::filesystem::path file; ///< the finished file (empty when not ok)
    std::string error;          ///< why not, when not ok
    int64_t frames = 0;         ///< frames written
    int64_t dropped = 0;        ///< frames dropped because the encoder was behind
    bool autoStopped = false;   ///< stopped by itself at the time limit
};

/// Records the game's picture into a video file. Started and stopped on the main thread; the file is
/// finished in the background and its result is collected with takeFinished() in a later frame.
class ScreenRecorder {
public:
    virtual ~ScreenRecorder() = default;
    /// Starts a recording into the folder; returns why it cannot, empty when it has started.
    virtual std::string start(const std::filesystem::path& folder) = 0;
    /// True from start until the recording has been asked to stop (or stopped by itself).
    virtual bool recording() const = 0;
    /// Asks the recording to finish its file.
    virtual void stop() = 0;
    /// The result of a recording that has finished, once; none while nothing has finished.
    virtual std::optional<RecordingResult> takeFinished() = 0;
};

} // namespace platform
