#include "platform/SystemUrlOpener.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/TempDir.h"

namespace {

// The program runs on its own after open returns, so this polls for its file for about 2 s (200
// times 10 ms). If none appears the result is empty and the caller's comparison fails.
std::string readWhenThere(const std::filesystem::path& file) {
    for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The writer may still be finishing its line.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(SystemUrlOpener, HandsTheAddressOverAsOnePlainArgument) {
    testing_support::TempDir dir;
    const auto out = dir.path() / "argv.txt";
    // The stand-in opener writes its arguments one per line: a shell would have split or run parts of
    // the address, a plain argument arrives whole.
    platform::SystemUrlOpener opener(
        {"sh", "-c", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out.string() + "'", "opener"});
    // To a shell, &, ; and | would end the command and $(...) would run one.
    const std::string url = "https://example.com/a?b=1&c=$(touch${IFS}pwned);d='x'|e";
    ASSERT_TRUE(opener.open(url));
    EXPECT_EQ(readWhenThere(out), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
}

TEST(SystemUrlOpener, RefusesWhatIsNotAWebAddress) {
    struct Case {
        const char* url;
        bool accepted;
    };
    // A leading "-e" could be taken for an option by the program.
    const Case cases[] = {
        {"https://example.com/privacy", true},   {"http://example.com", true},
        {"file:///etc/passwd", false},           {"-e https://example.com", false},
        {"javascript:alert(1)", false},          {"https://exa mple.com", false},
        {"https://example.com/\nsecond", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::SystemUrlOpener::acceptable(c.url), c.accepted) << c.url;

    engine::LogCapture log;
    // This program exists and succeeds, so the false result can only come from the address check.
    platform::SystemUrlOpener opener({"true"});
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_EQ(log.count("not opening"), 1);
}

TEST(SystemUrlOpener, AMissingOpenerProgramIsAFailureNotACrash) {
    engine::LogCapture log;
    // The address below is acceptable, so the failure comes from starting the program.
    platform::SystemUrlOpener opener({"/nonexistent/opener-program"});
    EXPECT_FALSE(opener.open("https://example.com"));
    EXPECT_EQ(log.count("cannot start"), 1);
}
