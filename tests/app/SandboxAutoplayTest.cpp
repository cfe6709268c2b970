#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "app/Main.h"
#include "platform/PngCodec.h"
#include "platform/TempDir.h"

using testing::HasSubstr;

namespace {

struct SandboxRun {
    int status;
    std::string out;
    std::string err;
};

SandboxRun sandbox(std::vector<std::string> extra, const std::string& size = "180x390") {
    static const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("softserve-autoplay-data-" + std::to_string(::getpid()));
    std::vector<std::string> args{"--data-dir", data.string(), "sandbox", "--headless",
                                  "--fixed-dt", "--autoplay",  "--size",  size};
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream out, err;
    const int status = app::Main::run(args, out, err);
    return {status, out.str(), err.str()};
}

/// The figure after `label: ` on its own line of the summary.
int figure(const std::string& summary, const std::string& label) {
    std::smatch m;
    if (!std::regex_search(summary, m, std::regex("  " + label + ": (\\d+)")))
        return -1;
    return std::stoi(m[1]);
}

} // namespace

// The whole sandbox played by itself in fixed steps: fingers on the on-screen buttons through the input
// mapping, one tap and two taps together, until the machine completes the stack; twice, to the same end,
// the second time in a landscape window, where the fingers land on the buttons between the bars.
TEST(SandboxAutoplay, CompletesTheStackWithTheSameSummaryEveryTime) {
    const testing_support::TempDir dir;
    const auto shot = dir.path() / "autoplay.png";
    const SandboxRun first = sandbox({"--screenshot", shot.string(), "--at", "2"});
    ASSERT_EQ(first.status, 0) << first.err;
    const SandboxRun second = sandbox({}, "390x180");
    ASSERT_EQ(second.status, 0) << second.err;

    const auto summaryOf = [](const std::string& out) { return out.substr(out.find("pour summary")); };
    ASSERT_NE(first.out.find("pour summary"), std::string::npos) << first.out;
    EXPECT_EQ(summaryOf(first.out), summaryOf(second.out));

    const std::string& s = second.out;
    EXPECT_THAT(s, HasSubstr("completed: yes"));
    EXPECT_EQ(figure(s, "turns"), 3) << s; // level 4 stacks three turns
    std::smatch m;
    ASSERT_TRUE(std::regex_search(s, m, std::regex("portions per slot: (\\d+) (\\d+) (\\d+)"))) << s;
    const int a = std::stoi(m[1]), b = std::stoi(m[2]), c = std::stoi(m[3]);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_GT(c, 0);
    // Every emission step reports exactly one portion, alone or alternating between two taps.
    EXPECT_EQ(a + b + c, figure(s, "particles")) << s;
    // Three turns at 250 degrees per second take 4.32 s, 50 portions a second.
    EXPECT_NEAR(figure(s, "particles"), 216, 8) << s;
    // A strand per change of the held taps: four from the plan and one when the fingers lift at the end.
    EXPECT_EQ(figure(s, "strands"), 5) << s;

    // The screenshot of the first run, taken mid-pour.
    EXPECT_THAT(first.out, HasSubstr("screenshot: "));
    const engine::RgbaImage image = platform::PngCodec::readFile(shot);
    EXPECT_EQ(image.width(), 180);
    EXPECT_EQ(image.height(), 390);
}

TEST(SandboxAutoplay, AnAutoplayCutShortByFramesFailsButKeepsItsScreenshot) {
    const testing_support::TempDir dir;
    const auto shot = dir.path() / "late.png";
    const SandboxRun r = sandbox({"--frames", "30", "--screenshot", shot.string(), "--at", "0.4"});
    // 30 frames are 0.5 s: the picture is taken. With --at past the frames the command line refuses.
    EXPECT_EQ(r.status, 1) << "an autoplay cut short by --frames has not completed its stack";
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove(shot);
    const SandboxRun late = sandbox({"--frames", "30", "--screenshot", shot.string(), "--at", "3"});
    EXPECT_EQ(late.status, 2);
    EXPECT_THAT(late.err, HasSubstr("lies after the last"));
}

TEST(SandboxAutoplay, AnUnconfiguredLevelIsABadArgument) {
    const SandboxRun r = sandbox({"--level", "100000"});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("level 100000 is not configured"));
}
