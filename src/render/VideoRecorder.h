#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/sdk/ScreenRecorder.h"

namespace render {

class PixelReadback;
class VideoEncoder;

/// Records the game's picture into `<folder>/recording-<UTC time>.mp4` (or .webm): 30 pictures per
/// second of real time, read back asynchronously and encoded on a worker thread, at most 60 s long
/// (then it stops by itself). The frame loop calls capture() right after the frame is drawn and before
/// it is shown, with the real time of the frame. Main thread (GL context) only, except the encoding.
class VideoRecorder final : public platform::ScreenRecorder {
public:
    static constexpr int fps = 30;
    static constexpr double limitSeconds = 60.0;
    /// The largest picture written; larger screens are scaled down to fit.
    static constexpr int maxWidth = 720;
    static constexpr int maxHeight = 1280;

    VideoRecorder();
    ~VideoRecorder() override;

    std::string start(const std::filesystem::path& folder) override;
    bool recording() const override { return _active; }
    void stop() override;
    std::optional<platform::RecordingResult> takeFinished() override;

    /// Takes the picture of the frame just drawn (the bound framebuffer of `screen` size) when a
    /// recording is due one, and hands finished read-backs to the encoder.
    void capture(glm::ivec2 screen, double realDt);
    /// Pictures dropped so far in this recording (read-back or encoder behind).
    int64_t dropped() const { return _dropped; }
    /// The size pictures are written at for a screen of the given size (even, within the maximum).
    static glm::ivec2 outputSize(glm::ivec2 screen);

private:
    void finishNow(bool autoStopped);

    std::unique_ptr<PixelReadback> _readback;
    std::unique_ptr<VideoEncoder> _encoder;
    std::filesystem::path _base;
    glm::ivec2 _size{0};
    double _elapsed = 0.0;
    int64_t _nextIndex = 0;
    int64_t _dropped = 0;
    bool _active = false;
    std::future<platform::RecordingResult> _finishing;
    std::optional<platform::RecordingResult> _finished;
};

} // namespace render
