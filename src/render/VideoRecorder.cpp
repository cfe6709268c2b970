/*
 * Paces a recording from the frame loop: capture() works out which frame number is due from the
 * time passed to it, requests that picture, and pushes pictures read back earlier to the encoder.
 * start() only prepares the name and counters; the first capture() makes the encoder. Ending a
 * recording moves the encoder into an async task, whose result takeFinished() gives out once.
 * Frame numbers carry the timing, so a dropped picture leaves a gap and does not shorten the
 * video.
 */
#include "render/VideoRecorder.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/Log.h"
#include "render/PixelReadback.h"
#include "render/RenderError.h"
#include "render/VideoEncoder.h"

namespace render {
namespace {

std::string stamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    // tm_year counts from 1900 and tm_mon from 0; zero padding makes the names sort by time.
    std::snprintf(buf, sizeof buf, "recording-%04d%02d%02d-%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

} // namespace

VideoRecorder::VideoRecorder() = default;

VideoRecorder::~VideoRecorder() {
    if (_active)
        finishNow(false);
    if (_finishing.valid())
        _finishing.wait(); // a clean exit completes the file
}

// Uses one scale for both sides and never enlarges. A 1170 x 2532 screen gives k = min(1, 0.615,
// 0.506), so 591 x 1280, and clearing the lowest bit makes that 590 x 1280. Even sides are needed
// because YUV 4:2:0 halves the colour planes in both directions.
glm::ivec2 VideoRecorder::outputSize(glm::ivec2 screen) {
    const double k =
        std::min({1.0, double(maxWidth) / std::max(1, screen.x), double(maxHeight) / std::max(1, screen.y)});
    const int w = std::max(2, int(std::lround(screen.x * k)) & ~1);
    const int h = std::max(2, int(std::lround(screen.y * k)) & ~1);
    return {w, h};
}

std::string VideoRecorder::start(const std::filesystem::path& folder) {
    // A result that is ready but not yet fetched through takeFinished() also blocks a new start,
    // so it cannot be lost.
    if (_active || (_finishing.valid() && !_finished))
        return "a recording is still being finished";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return "the recordings folder " + folder.string() + " does not exist";
    std::string name = stamp();
    std::filesystem::path base = folder / name;
    // Both endings are checked because the encoder picks one only later; a second recording in the
    // same second gets "-2".
    for (int n = 2; std::filesystem::exists(base.string() + ".mp4", ec) ||
                    std::filesystem::exists(base.string() + ".webm", ec);
         ++n)
        base = folder / (name + "-" + std::to_string(n));
    _base = base;
    _active = true;
    _elapsed = 0.0;
    _nextIndex = 0;
    _dropped = 0;
    _size = {0, 0};
    _finished.reset();
    engine::Log::info("recording the screen into " + folder.string());
    return "";
}

void VideoRecorder::capture(glm::ivec2 screen, double realDt) {
    if (!_active)
        return;
    // The picture size is first known here. A failure ends the recording and reaches the caller
    // through takeFinished().
    if (!_encoder) {
        try {
            _size = screen;
            _encoder = std::make_unique<VideoEncoder>(_base, screen, outputSize(screen), fps);
            if (!_readback)
                _readback = std::make_unique<PixelReadback>(3);
        } catch (const std::exception& e) {
            _active = false;
            _finished = platform::RecordingResult{false, {}, e.what(), 0, 0, false};
            engine::Log::error(std::string("cannot record the screen: ") + e.what());
            return;
        }
    }
    auto sink = [this](std::vector<uint8_t>&& rgba, glm::ivec2, int64_t index) {
        if (!_encoder->push(std::move(rgba), index))
            ++_dropped;
    };
    _readback->collect(sink);
    // The small addend keeps rounding in the summed time from losing a frame: 2.9999999 counts as
    // frame 3.
    const auto due = int64_t(std::floor(_elapsed * fps + 1e-6));
    // With _nextIndex 4 and due 6, frames 4 and 5 count as dropped, 6 is requested and 7 comes
    // next. When the game runs faster than 30 fps, due stays below _nextIndex on some frames and
    // nothing is requested.
    if (due >= _nextIndex) {
        _dropped += due - _nextIndex; // frame times longer than 1/30 s leave gaps
        // The encoder is fixed to the size of the first picture, so pictures of a resized screen
        // are dropped.
        if (screen != _size || !_readback->request(screen, due))
            ++_dropped;
        _nextIndex = due + 1;
    }
    // Added after the request, so the first picture is frame 0; negative times count as zero.
    _elapsed += std::max(0.0, realDt);
    if (_elapsed >= limitSeconds)
        finishNow(true);
}

void VideoRecorder::stop() {
    if (_active)
        finishNow(false);
}

void VideoRecorder::finishNow(bool autoStopped) {
    _active = false;
    if (!_encoder) {
        _finished = platform::RecordingResult{false, {}, "no picture was recorded", 0, 0, autoStopped};
        return;
    }
    // Must come before the encoder is moved away below, since the callback pushes into _encoder.
    _readback->collect(
        [this](std::vector<uint8_t>&& rgba, glm::ivec2, int64_t index) {
            if (!_encoder->push(std::move(rgba), index))
                ++_dropped;
        },
        true);
    // Copied so that the task shares no state with this object.
    const int64_t dropped = _dropped;
    // The encoder finishes its queue and the file on a thread of its own; the game goes on.
    _finishing = std::async(std::launch::async,
                            [enc = std::shared_ptr<VideoEncoder>(std::move(_encoder)), dropped, autoStopped] {
                                platform::RecordingResult r;
                                r.dropped = dropped;
                                r.autoStopped = autoStopped;
                                try {
                                    // A failure becomes part of the result, so takeFinished() can
                                    // call get() without it throwing this error.
                                    r.file = enc->finish();
                                    r.ok = true;
                                } catch (const std::exception& e) {
                                    r.error = e.what();
                                }
                                r.frames = enc->written();
                                return r;
                            });
}

std::optional<platform::RecordingResult> VideoRecorder::takeFinished() {
    // A wait of zero seconds only polls, so the frame loop is not held up. get() then empties the
    // future, which lets start() accept a new recording.
    if (!_finished && _finishing.valid() &&
        _finishing.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        _finished = _finishing.get();
        if (_finished->ok)
            engine::Log::info("recording finished: " + _finished->file.string() + " (" +
                              std::to_string(_finished->frames) + " frames, " +
                              std::to_string(_finished->dropped) + " dropped)");
    }
    if (!_finished)
        return std::nullopt;
    auto r = _finished;
    _finished.reset();
    return r;
}

} // namespace render
