/*
 * Turns queued RGBA pictures into a video file on one worker thread. The constructor opens the
 * encoder, writes the file header and starts the worker; push() hands pictures over under the
 * mutex, and run() takes them out one at a time through encode() and drain(). The mutex guards the
 * queue, the ending flag, the count and the error text, while the FFmpeg objects belong to the
 * worker until it is joined. finish() is the normal end: it joins, writes the trailer and renames;
 * destruction without it leaves the temporary file.
 */
#include "render/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "render/RenderError.h"

namespace render {
namespace {

std::string averr(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

} // namespace

VideoEncoder::VideoEncoder(const std::filesystem::path& base, glm::ivec2 source, glm::ivec2 output, int fps,
                           size_t queueLimit)
    : _source(source), _output(output), _limit(queueLimit) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    const char* container = "mp4";
    _extension = "mp4";
    if (!codec) {
        codec = avcodec_find_encoder_by_name("libvpx-vp9");
        container = "webm";
        _extension = "webm";
    }
    if (!codec)
        throw RenderError("no H.264 or VP9 encoder in this FFmpeg");
    _final = base.string() + "." + _extension;
    _temp = _final.string() + ".part";
    // The container is named outright because the ".part" ending tells FFmpeg nothing about the
    // format.
    int rc = avformat_alloc_output_context2(&_format, nullptr, container, _temp.c_str());
    if (rc < 0 || !_format)
        throw RenderError("cannot make a " + std::string(container) + " file: " + averr(rc));
    _codec = avcodec_alloc_context3(codec);
    _codec->width = output.x;
    _codec->height = output.y;
    // One tick is one frame, so a picture's index serves directly as its timestamp: at 30 fps,
    // index 45 is shown at 1.5 s.
    _codec->time_base = AVRational{1, fps};
    _codec->framerate = AVRational{fps, 1};
    _codec->pix_fmt = AV_PIX_FMT_YUV420P;
    _codec->gop_size = fps * 2;
    _codec->thread_count = 2;
    // Such containers keep the codec's headers in the file header; the flag must be set before
    // avcodec_open2().
    if (_format->oformat->flags & AVFMT_GLOBALHEADER)
        _codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (_extension == "mp4") {
        av_opt_set(_codec->priv_data, "preset", "veryfast", 0);
        av_opt_set(_codec->priv_data, "crf", "23", 0);
    } else {
        av_opt_set(_codec->priv_data, "deadline", "realtime", 0);
        av_opt_set(_codec->priv_data, "cpu-used", "8", 0);
        _codec->bit_rate = 2'000'000;
    }
    rc = avcodec_open2(_codec, codec, nullptr);
    if (rc < 0) {
        // The destructor does not run when a constructor throws, so what was made so far is freed
        // here.
        close();
        throw RenderError("cannot open the video encoder: " + averr(rc));
    }
    _stream = avformat_new_stream(_format, nullptr);
    avcodec_parameters_from_context(_stream->codecpar, _codec);
    // Only a wish: avformat_write_header() may choose another time base, which is why drain()
    // rescales.
    _stream->time_base = _codec->time_base;
    rc = avio_open(&_format->pb, _temp.c_str(), AVIO_FLAG_WRITE);
    if (rc >= 0)
        rc = avformat_write_header(_format, nullptr);
    if (rc < 0) {
        close();
        throw RenderError("cannot write " + _temp.string() + ": " + averr(rc));
    }
    _frame = av_frame_alloc();
    _frame->format = AV_PIX_FMT_YUV420P;
    _frame->width = output.x;
    _frame->height = output.y;
    av_frame_get_buffer(_frame, 0);
    _packet = av_packet_alloc();
    _sws = sws_getContext(source.x, source.y, AV_PIX_FMT_RGBA, output.x, output.y, AV_PIX_FMT_YUV420P,
                          SWS_BILINEAR, nullptr, nullptr, nullptr);
    // Started last, because run() uses the frame, packet and scaler made above.
    _worker = std::thread([this] { run(); });
}

VideoEncoder::~VideoEncoder() {
    {
        std::lock_guard lock(_mutex);
        _ending = true;
    }
    _wake.notify_all();
    if (_worker.joinable())
        _worker.join();
    close();
}

bool VideoEncoder::push(std::vector<uint8_t>&& rgba, int64_t index) {
    {
        std::lock_guard lock(_mutex);
        // The exact size matters: encode() reads _source.y full rows from the buffer without
        // checking again. On refusal the caller's vector is left unmoved.
        if (_ending || _queue.size() >= _limit || rgba.size() != size_t(_source.x) * size_t(_source.y) * 4)
            return false;
        _queue.push_back(Item{std::move(rgba), index});
    }
    _wake.notify_one();
    return true;
}

int64_t VideoEncoder::written() const {
    std::lock_guard lock(_mutex);
    return _written;
}

void VideoEncoder::run() {
    for (;;) {
        Item item;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _ending || !_queue.empty(); });
            // Reached with an empty queue only when ending, so pictures queued before the end are
            // still encoded.
            if (_queue.empty())
                break;
            item = std::move(_queue.front());
            _queue.pop_front();
        }
        // Runs without the lock, so push() does not wait for the encoding of a picture.
        encode(item);
    }
    drain(true);
}

void VideoEncoder::encode(const Item& item) {
    // Timestamps must rise, but gaps are fine: indices 3, 3, 5 give pictures at 3 and 5.
    if (item.index <= _lastIndex)
        return; // two pictures for one frame time: the first one stands
    _lastIndex = item.index;
    // The encoder may still hold the buffers of the previous picture; in that case the frame gets
    // new ones.
    av_frame_make_writable(_frame);
    // Rows come from the bottom: start at the last row and step backwards to turn the picture upright.
    const int stride = _source.x * 4;
    // For a 4 x 3 picture the stride is 16 bytes: reading starts at byte 32, then goes to 16 and
    // 0.
    const uint8_t* src[1] = {item.rgba.data() + size_t(stride) * size_t(_source.y - 1)};
    const int strides[1] = {-stride};
    sws_scale(_sws, src, strides, 0, _source.y, _frame->data, _frame->linesize);
    _frame->pts = item.index;
    if (avcodec_send_frame(_codec, _frame) < 0) {
        std::lock_guard lock(_mutex);
        _error = "the encoder refused a picture";
        return;
    }
    drain(false);
    std::lock_guard lock(_mutex);
    ++_written;
}

void VideoEncoder::drain(bool flush) {
    // A null frame tells the encoder that no more input comes, so it gives out the packets it held
    // back.
    if (flush)
        avcodec_send_frame(_codec, nullptr);
    // One picture may yield no packet or several; the loop ends when the encoder wants more input
    // or is fully drained.
    while (avcodec_receive_packet(_codec, _packet) == 0) {
        av_packet_rescale_ts(_packet, _codec->time_base, _stream->time_base);
        _packet->stream_index = _stream->index;
        if (av_interleaved_write_frame(_format, _packet) < 0) {
            std::lock_guard lock(_mutex);
            _error = "cannot write the video (is the disk full?)";
        }
        av_packet_unref(_packet);
    }
}

std::filesystem::path VideoEncoder::finish() {
    {
        std::lock_guard lock(_mutex);
        _ending = true;
    }
    _wake.notify_all();
    // Once the worker is joined, the FFmpeg objects can be used from this thread.
    if (_worker.joinable())
        _worker.join();
    int rc = av_write_trailer(_format);
    if (_format->pb)
        avio_closep(&_format->pb);
    std::string error;
    {
        std::lock_guard lock(_mutex);
        error = _error;
        // Replaces an earlier error too, while a trailer failure below is reported only if nothing
        // else went wrong.
        if (_written == 0)
            error = "no picture was recorded";
    }
    if (rc < 0 && error.empty())
        error = "cannot finish the video: " + averr(rc);
    // Closes the file before it is removed or renamed.
    close();
    if (!error.empty()) {
        std::error_code ec;
        std::filesystem::remove(_temp, ec);
        throw RenderError(error);
    }
    std::error_code ec;
    std::filesystem::rename(_temp, _final, ec);
    if (ec)
        throw RenderError("cannot rename " + _temp.string() + ": " + ec.message());
    return _final;
}

// Can run more than once, since each freed pointer becomes null: finish() calls it and the
// destructor calls it again. The stream is freed along with _format.
void VideoEncoder::close() {
    if (_sws)
        sws_freeContext(_sws);
    _sws = nullptr;
    av_packet_free(&_packet);
    av_frame_free(&_frame);
    avcodec_free_context(&_codec);
    if (_format) {
        if (_format->pb)
            avio_closep(&_format->pb);
        avformat_free_context(_format);
        _format = nullptr;
    }
}

} // namespace render
