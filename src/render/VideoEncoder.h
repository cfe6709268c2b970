#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <glm/vec2.hpp>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace render {

/// Encodes pictures into a video file on a worker thread with FFmpeg's libraries: H.264 in MP4 when the
/// encoder is there, else VP9 in WebM. Pictures wait in a bounded queue; a picture that finds it full is
/// dropped and counted, so the game never waits for the encoder. The file is written under a
/// temporary name and renamed when complete, so a recording killed midway leaves only the temporary file.
class VideoEncoder {
public:
    /// Opens the encoder for pictures of `source` size, written at `output` size (even numbers) and
    /// `fps` frames per second into `file` (its extension is chosen here: see fileExtension()). Throws
    /// RenderError when no encoder can be opened.
    VideoEncoder(const std::filesystem::path& fileWithoutExtension, glm::ivec2 source, glm::ivec2 output,
                 int fps, size_t queueLimit = 8);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    /// Queues one picture (RGBA rows from the bottom) for frame number `index`; false when the queue
    /// was full and the picture was dropped.
    bool push(std::vector<uint8_t>&& rgba, int64_t index);
    /// Encodes what is queued, finishes the file and renames it; returns its final path, or throws
    /// RenderError. Waits for the worker.
    std::filesystem::path finish();
    /// Pictures written so far.
    int64_t written() const;
    /// The final file (valid once finish() returned).
    const std::filesystem::path& file() const { return _final; }
    /// The temporary file written to.
    const std::filesystem::path& temporaryFile() const { return _temp; }
    /// "mp4" for H.264, "webm" for VP9.
    const std::string& fileExtension() const { return _extension; }

private:
    struct Item {
        std::vector<uint8_t> rgba;
        int64_t index = 0;
    };
    void run();
    void encode(const Item& item);
    void drain(bool flush);
    void close();

    glm::ivec2 _source;
    glm::ivec2 _output;
    std::string _extension;
    std::filesystem::path _temp;
    std::filesystem::path _final;
    AVFormatContext* _format = nullptr;
    AVCodecContext* _codec = nullptr;
    AVStream* _stream = nullptr;
    AVFrame* _frame = nullptr;
    AVPacket* _packet = nullptr;
    SwsContext* _sws = nullptr;
    int64_t _lastIndex = -1;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Item> _queue;
    size_t _limit;
    bool _ending = false;
    int64_t _written = 0;
    std::string _error;
    std::thread _worker;
};

} // namespace render
