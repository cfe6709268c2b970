#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

extern "C" {
#include <libavformat/avformat.h>
}

#include "RenderFixture.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/TempDir.h"
#include "render/VideoRecorder.h"

// POSIX leaves it to the program to declare this; it hands the test's own environment to the
// spawned process.
extern char** environ;

namespace {

// All zeros means that the file could not be opened or has no video stream.
struct Probe {
    int width = 0, height = 0;
    int64_t frames = 0;
    double seconds = 0.0;
};

/// What the file's container says, counting the video packets one by one.
Probe probe(const std::filesystem::path& file) {
    Probe p;
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, file.c_str(), nullptr, nullptr) < 0)
        return p;
    avformat_find_stream_info(ctx, nullptr);
    const int v = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v >= 0) {
        p.width = ctx->streams[v]->codecpar->width;
        p.height = ctx->streams[v]->codecpar->height;
        AVPacket* pkt = av_packet_alloc();
        while (av_read_frame(ctx, pkt) >= 0) {
            // Packets of other streams are skipped, so the count can be compared with the
            // recorder's own number of frames.
            if (pkt->stream_index == v)
                ++p.frames;
            // Each packet's data must be released before the next read, or it leaks.
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
        // The duration is in units of 1 / AV_TIME_BASE second, so 3000000 gives 3.0. An unknown
        // duration is negative and becomes 0.
        p.seconds = ctx->duration > 0 ? double(ctx->duration) / AV_TIME_BASE : 0.0;
    }
    avformat_close_input(&ctx);
    return p;
}

// The order of the entries is unspecified, so compare the list directly only when a single file is
// expected.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path());
    return out;
}

class VideoRecorderTest : public rendertest::RenderTest {
protected:
    engine::Scene scene;
    // Owned by its node in `scene`; this is only a handle for changing the colour.
    engine::ui::Image* image = nullptr;
    void SetUp() override {
        RenderTest::SetUp();
        engine::Node& canvas = scene.createNode("canvas");
        canvas.addComponent<engine::ui::Canvas>();
        canvas.addComponent<engine::ui::RectTransform>().setStretch();
        engine::Node& box = scene.createNode("box", &canvas);
        box.addComponent<engine::ui::RectTransform>().setFixed({0.5f, 0.5f}, {500.f, 500.f});
        image = &box.addComponent<engine::ui::Image>();
    }
    /// Frames of 1/60 s drawn and captured, as the frame loop does; `paced` spends the real time too, as
    /// the game does, so the encoder has the time a real run gives it.
    void record(render::VideoRecorder& rec, double seconds, bool paced = false) {
        const double dt = 1.0 / 60.0;
        auto next = std::chrono::steady_clock::now();
        // Adding 0.5 rounds to the nearest frame, so a product just under 180 still gives 180
        // frames.
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            // The red level climbs over 30 frames and starts again, so neighbouring pictures
            // differ.
            image->color = engine::Color(float(i % 30) / 30.f, 0.4f, 0.8f);
            r->renderFrame(scene);
            // Capture comes between drawing and presenting, since the contents of a back buffer
            // are not guaranteed after a swap.
            rec.capture(r->drawableSize(), dt);
            r->present();
            if (paced) {
                // The deadline advances from the previous deadline, not from the current time, so
                // one late frame does not delay all that follow.
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
        }
    }
    platform::RecordingResult finished(render::VideoRecorder& rec) {
        // Waits up to 500 * 10 ms, about 5 seconds, before giving up.
        for (int i = 0; i < 500; ++i) {
            if (auto res = rec.takeFinished())
                return *res;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the recording never finished";
        return {};
    }
};

TEST_F(VideoRecorderTest, ThreeSecondsDecodeToTheScreenSizeAndNinetyFrames) {
    testing_support::TempDir dir;
    render::VideoRecorder rec;
    ASSERT_EQ(rec.start(dir.path()), "");
    EXPECT_TRUE(rec.recording());
    record(rec, 3.0, true);
    rec.stop();
    EXPECT_FALSE(rec.recording());
    const platform::RecordingResult res = finished(rec);
    ASSERT_TRUE(res.ok) << res.error;
    EXPECT_EQ(res.file.parent_path(), dir.path());
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::filesystem::path>{res.file})
        << "no temporary file is left";
    const Probe p = probe(res.file);
    const glm::ivec2 size = render::VideoRecorder::outputSize(r->drawableSize());
    EXPECT_EQ(p.width, size.x);
    EXPECT_EQ(p.height, size.y);
    // 30 pictures a second of real time; a loaded machine may drop a few rather than stall the game.
    EXPECT_EQ(res.frames + res.dropped, 90);
    // The packets in the file must match the reported frames, so dropped ones may not be counted
    // as written.
    EXPECT_EQ(p.frames, res.frames);
    EXPECT_GE(p.frames, 45);
}

TEST_F(VideoRecorderTest, StopsByItselfAtTheLimit) {
    testing_support::TempDir dir;
    render::VideoRecorder rec;
    ASSERT_EQ(rec.start(dir.path()), "");
    // Long frames of 0.5 s reach the limit after 120 of them; each leaves gaps that count as dropped.
    for (int i = 0; i < 130 && rec.recording(); ++i) {
        r->renderFrame(scene);
        rec.capture(r->drawableSize(), 0.5);
        r->present();
    }
    EXPECT_FALSE(rec.recording());
    const platform::RecordingResult res = finished(rec);
    ASSERT_TRUE(res.ok) << res.error;
    EXPECT_TRUE(res.autoStopped);
    // The last picture is the one due at 59.5 s: frame 1785 of 30 per second, 1786 counted in all.
    EXPECT_EQ(res.frames + res.dropped, 1786);
    EXPECT_LE(res.frames, 120);
    // The 120 pictures come as fast as the loop runs, so how many the three read-back buffers keep depends
    // on how busy the software renderer is (a loaded two-core machine kept 8); the rest are counted as
    // dropped above, and some are always kept.
    EXPECT_GE(res.frames, 1);
    EXPECT_EQ(rec.start(dir.path()), "") << "a new recording can start afterwards";
    rec.stop();
    EXPECT_FALSE(finished(rec).ok) << "a recording without any picture is no file";
}

TEST_F(VideoRecorderTest, OutputSizeIsEvenAndFitsTheLimit) {
    // Fitting 1920 into 1280 is a factor of 2/3, which takes 1080 to 720. The next size needs no
    // scaling, only rounding down to even numbers.
    EXPECT_EQ(render::VideoRecorder::outputSize({1080, 1920}), glm::ivec2(720, 1280));
    EXPECT_EQ(render::VideoRecorder::outputSize({541, 1171}), glm::ivec2(540, 1170));
    EXPECT_EQ(render::VideoRecorder::outputSize({64, 64}), glm::ivec2(64, 64));
}

TEST(VideoRecorderKill, RecordingKilledMidwayLeavesOnlyItsTemporaryFile) {
    testing_support::TempDir dir;
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe, so its first output tells the
    // test that it is running.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string folder = dir.path().string(), secs = "30";
    // The argument array needs writable strings, hence the named `folder` and `secs`, which
    // outlive the spawn call.
    char* argv[] = {const_cast<char*>(SOFTSERVE_RECORD_PROBE), folder.data(), secs.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
    ::close(out[1]);
    char buf[16] = {};
    // The parent has closed its own write end, so if the child exits silently this read returns 0
    // instead of blocking forever.
    ASSERT_GT(::read(out[0], buf, sizeof buf), 0) << "the probe never started recording";
    ::close(out[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(pid, SIGKILL);
    // Waiting reaps the child and ensures it is gone before the folder is listed. WIFSIGNALED then
    // proves that the kill ended it, not a normal exit.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto files = filesIn(dir.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".part");
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace
